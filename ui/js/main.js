// Entry of the page: starts it (page.js) once.
import { startPage } from './page.js';

export const pageReady = startPage();
