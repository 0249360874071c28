// The page skeleton with the real subsystems, the board's handlers bound, and
// the real players on stand-in media elements, watched for what they start.
import { installPageDom, importUi } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';
import { watchRealPlayers } from '../helpers/realPlayers.mjs';

export const MEDIA_ROOT = '/home/u/.config/pellow-desk/media';

// The drag log's console lines, kept here instead of filling the test output.
export const consoleLines = [];

export async function loadBoard({ answers = {}, failures = {}, bridge = true } = {}) {
  const host = createFakeDeskHost({
    answers: { load_app_store: { snapshot: null, mediaRoot: MEDIA_ROOT }, ...answers },
    failures,
  });
  console.info = (...args) => { consoleLines.push(args); };
  const jsdom = installPageDom({ deskHost: bridge ? host : undefined });
  const { collectDomElements } = await importUi('shell/dom.js');
  collectDomElements();
  await importUi('subsystems.js');
  const { pageHooks, replacePageHooksForTest } = await importUi('shell/pageHooks.js');
  const { bindSidebarEvents } = await importUi('shell/bodyClicks.js');
  const { state } = await importUi('shell/state.js');
  const store = await importUi('store/index.js');
  const board = await importUi('board/index.js');
  await store.hydrateAppStore();
  const players = await watchRealPlayers(jsdom.window);
  // Indices of the slots the sound player started, in order.
  const played = [];
  players.forEachSoundElement((element) => element.addEventListener('play', () => played.push(players.currentItems.sound?.index)));
  const saves = [];
  replacePageHooksForTest({
    scheduleAppStoreSave: () => { saves.push(true); },
  });
  bindSidebarEvents();
  (await importUi('board/gridEvents.js')).bindSoundEvents();
  (await importUi('board/categoryManager.js')).bindCategoryManageEvents();
  return { host, jsdom, window: jsdom.window, document: jsdom.window.document, pageHooks, replacePageHooksForTest, state, store, board, players, played, saves };
}

// Fills a category with a list of named slots (an empty name = empty slot)
// and pads it with empty slots up to `length`.
export function fillCategory(store, categoryId, names, length = 40) {
  const list = names.map((name) => {
    const slot = store.createEmptySlot();
    slot.name = name;
    slot.src = name ? `${name}.mp3` : '';
    return slot;
  });
  while (list.length < length) list.push(store.createEmptySlot());
  store.setCategoryList(categoryId, list);
  return list;
}

export function names(list) {
  return list.map((slot) => slot.name);
}
