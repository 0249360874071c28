// Drives the application's own file chooser (a GTK dialog) as a person does:
// waits for the window with the given title, then types a path into its
// location field or closes it.
import { waitFor, delay } from './app.mjs';

function chooserIds(env, title) {
  try {
    return env.x11('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]).trim().split('\n').filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
}

export async function waitForChooser(env, title, timeoutMs = 15000) {
  let id = '';
  await waitFor(() => {
    id = chooserIds(env, title).pop() || '';
    return id !== '';
  }, `the chooser "${title}" to open`, timeoutMs);
  env.x11('xdotool', ['windowactivate', '--sync', id]);
  return id;
}

export async function waitForChooserClosed(env, title, timeoutMs = 15000) {
  await waitFor(() => chooserIds(env, title).length === 0, `the chooser "${title}" to close`, timeoutMs);
}

// Ctrl+L opens the location field and the path is typed into it; Enter
// (confirmChooser) then chooses it.
export async function typeIntoChooser(env, title, chosenPath) {
  const id = await waitForChooser(env, title);
  // Keys go to the focused window, as a person's do (events sent to a
  // window directly are ignored by GTK).
  await delay(300);
  env.x11('xdotool', ['windowactivate', '--sync', id]);
  env.x11('xdotool', ['key', '--clearmodifiers', 'ctrl+l']);
  await delay(300);
  env.x11('xdotool', ['type', '--delay', '20', chosenPath]);
  await delay(300);
  // The field completes a unique entry inline, as a selection: Delete takes
  // it away again.
  env.x11('xdotool', ['key', 'Delete']);
  await delay(100);
}

export async function confirmChooser(env, title) {
  env.x11('xdotool', ['key', 'Return']);
  await waitForChooserClosed(env, title);
}

export async function chooseInChooser(env, title, chosenPath) {
  await typeIntoChooser(env, title, chosenPath);
  await confirmChooser(env, title);
}

export async function cancelChooser(env, title) {
  const id = await waitForChooser(env, title);
  env.x11('xdotool', ['windowactivate', '--sync', id]);
  env.x11('xdotool', ['key', 'Escape']);
  await waitForChooserClosed(env, title);
}
