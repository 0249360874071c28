// Loads the page skeleton with a fake page interface and the store modules.
import { installPageDom, importUi } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';

export const ROOTS = Object.freeze({
  appDataDir: '/home/u/.config/pellow-desk',
  mediaRoot: '/home/u/.config/pellow-desk/media/',
  builtinMusicRoot: '/opt/pellow/localsoundslib/music',
  builtinIconsRoot: '/opt/pellow/icons',
});

// snapshot: what load_app_store answers (null = first start); answers and
// failures as for the fake host.
export async function loadStore({ snapshot = null, answers = {}, failures = {}, bridge = true } = {}) {
  const host = createFakeDeskHost({
    answers: { load_app_store: { snapshot, ...ROOTS }, ...answers },
    failures,
  });
  installPageDom({ deskHost: bridge ? host : undefined });
  const store = await importUi('store/index.js');
  const { state } = await importUi('shell/state.js');
  const { pageHooks, replacePageHooksForTest } = await importUi('shell/pageHooks.js');
  // The store alone: the music list and the cloud library above it are empty.
  replacePageHooksForTest({
    listBgmTracks: () => [],
    reconcileCloudDownloadsFromReferences: () => false,
    resolveCloudIdOriginUrl: () => '',
  });
  return { host, store, state, pageHooks, replacePageHooksForTest };
}

export function invocations(host, command) {
  return host.log.filter((entry) => entry.kind === 'invoke' && entry.command === command);
}

export function savedSnapshots(host) {
  return invocations(host, 'save_app_store').map((entry) => entry.args.request.snapshot);
}

// A stored slot record with the fields a save writes; overrides replace them.
export function storedSlot(index, name, overrides = {}) {
  return {
    index,
    name,
    src: name ? `localsoundslib/music/${name}.mp3` : '',
    audioUrl: '',
    originAudioUrl: '',
    mediaPath: '',
    type: 'sound',
    part_shortcut: '',
    global_shortcut: '',
    range: false,
    fadeInStatus: false,
    fadeInTime: 300,
    mystyle_speed_use: false,
    mystyle_speed: '1.0',
    mystyle_vol_use: false,
    mystyle_vol: '100',
    sourceLabel: name ? '默认音效' : '未设置',
    sourceFileName: '',
    duration: name ? 3 : 0,
    rangeMax: name ? 3 : 0,
    demo: false,
    demoSeed: 1,
    bgColor: '',
    textColor: '',
    ...overrides,
  };
}

export function allIndexes(store) {
  return Object.values(store.soundsByCategory).flat().map((slot) => slot.index);
}

// Lets pending promise callbacks run (also under mocked timers).
export async function flushMicrotasks(rounds = 10) {
  for (let i = 0; i < rounds; i += 1) await Promise.resolve();
}
