import { pageHooks } from './pageHooks.js';

export function getCategoryTitle(id) {
  const category = pageHooks.getCategories().find((entry) => entry?.id === id);
  return category ? category.name : id;
}
