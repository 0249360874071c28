// Times the page's store saving in the real application with a large library
// (20 categories of 126 sounds): collecting and serialising the snapshot,
// the save_app_store round trip (native write with fsync included), a save
// flushed right after a change, the debounced save from a change to the
// state file on disk, and applying the stored snapshot at load.
// Usage: node bench/store-page/store_page_bench.mjs [rounds]   (build the app first)
import { readFileSync, statSync, existsSync } from 'node:fs';
import path from 'node:path';
import { startEnvironment, waitFor } from '../../tests/e2e/lib/app.mjs';

const rounds = Number(process.argv[2] || 15);

function inPage(session, body, ...args) {
  return session.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const args = Array.from(arguments).slice(0, -1);
    import('./js/store/index.js')
      .then((store) => (async (store, ...args) => { ${body} })(store, ...args))
      .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error && error.stack || error) }));`, ...args)
    .then((answer) => {
      if (!answer.ok) throw new Error(answer.error);
      return answer.value;
    });
}

function stats(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `median ${at(0.5).toFixed(1)} ms, p90 ${at(0.9).toFixed(1)} ms, min ${sorted[0].toFixed(1)} ms`;
}

// 20 categories x 126 slots of imported sounds with every field in use.
const BUILD_LIBRARY = `
  const lists = [];
  store.categories.splice(0, store.categories.length);
  for (const id of Object.keys(store.soundsByCategory)) store.dropCategoryList(id);
  for (let c = 0; c < 20; c += 1) {
    const id = 'cat' + c;
    store.categories.push(store.cloneCategoryConfig({ id, name: '分类' + c, icon: '柯基.png', order: c }, c));
    const list = [];
    for (let s = 0; s < 126; s += 1) {
      const slot = store.createSoundItem('');
      store.replaceSoundFields(slot, {
        name: '音效 ' + c + '-' + s, src: 'clip-' + c + '-' + s + '.mp3', sourceLabel: '本地导入',
        mediaPath: 'sounds/1700000000000-clip-' + c + '-' + s + '.mp3', sourceFileName: '素材/第' + c + '组',
        part_shortcut: 'Ctrl+' + (s % 10), global_shortcut: 'Ctrl+Alt+' + (s % 10), range: [0.5, 2.75],
        fadeInStatus: true, fadeInTime: 450, mystyle_speed_use: true, mystyle_speed: '1.2',
        mystyle_vol_use: true, mystyle_vol: '150', duration: 3.2, rangeMax: 3.2, bgColor: '#224466', textColor: '#ffffff',
      });
      list.push(slot);
    }
    store.setCategoryList(id, list);
  }
  store.scheduleAppStoreSave();
  await store.flushPendingSave();
`;

const env = await startEnvironment();
try {
  const app = await env.launch();
  await waitFor(async () => inPage(app, 'return store.storeRuntime.ready;'), 'the store to load');
  await inPage(app, BUILD_LIBRARY);
  const stateFile = path.join(env.configDir, 'state.json');
  console.log(`store page bench: 20 categories x 126 sounds, state file ${(statSync(stateFile).size / 1024).toFixed(1)} KiB, ${rounds} rounds, folder ${env.configDir}`);

  const page = await inPage(app, `
    const [rounds] = args;
    const collect = [], serialise = [], roundTrip = [], flushed = [];
    let length = 0;
    for (let i = 0; i < rounds; i += 1) {
      let t = performance.now();
      const snapshot = store.collectStoreSnapshot();
      collect.push(performance.now() - t);
      t = performance.now();
      length = JSON.stringify(snapshot).length;
      serialise.push(performance.now() - t);
      t = performance.now();
      await window.deskHost.invoke('save_app_store', { request: { snapshot } });
      roundTrip.push(performance.now() - t);
      store.soundsByCategory.cat7[3].name = 'flush ' + i;
      t = performance.now();
      store.scheduleAppStoreSave();
      await store.flushPendingSave();
      flushed.push(performance.now() - t);
    }
    const hydrate = [];
    const stored = JSON.parse(JSON.stringify(store.collectStoreSnapshot()));
    for (let i = 0; i < Math.min(rounds, 5); i += 1) {
      const t = performance.now();
      store.hydrateStoredSnapshot(stored);
      store.hydrateBuiltinAudioSources();
      hydrate.push(performance.now() - t);
    }
    return { collect, serialise, roundTrip, flushed, hydrate, length };`, rounds);
  console.log(`snapshot text: ${(page.length / 1024).toFixed(1)} KiB`);
  console.log(`collectStoreSnapshot:                 ${stats(page.collect)}`);
  console.log(`JSON.stringify of the snapshot:       ${stats(page.serialise)}`);
  console.log(`save_app_store round trip:            ${stats(page.roundTrip)}`);
  console.log(`change -> saved, flushed (no debounce): ${stats(page.flushed)}`);
  console.log(`applying the stored snapshot (load):  ${stats(page.hydrate)}`);

  // From a change in the page to the new text in the state file, with the
  // 600 ms debounce. The page notes when the change was made and when its
  // save_app_store call went out and came back; the state file is watched from
  // outside the application at the same time (one clock for both).
  const sent = [];
  const answered = [];
  const onDisk = [];
  for (let i = 0; i < rounds; i += 1) {
    const marker = `debounced-${i}-${Date.now()}`;
    let seenAt = 0;
    const watch = (async () => {
      let last = '';
      while (!seenAt) {
        const stat = existsSync(stateFile) ? statSync(stateFile) : null;
        const key = stat ? `${stat.ino}:${stat.mtimeMs}:${stat.size}` : '';
        if (key && key !== last) {
          last = key;
          if (readFileSync(stateFile, 'utf8').includes(marker)) seenAt = Date.now();
        }
        await new Promise((resolve) => setTimeout(resolve, 1));
      }
    })();
    const times = await inPage(app, `
      const runtime = store.storeRuntime;
      const changedAt = Date.now();
      store.soundsByCategory.cat3[5].name = args[0];
      store.scheduleAppStoreSave();
      let sentAt = 0;
      let doneAt = 0;
      while (!doneAt) {
        await new Promise((resolve) => setTimeout(resolve, 1));
        if (!sentAt && runtime.saving) sentAt = Date.now();
        if (sentAt && !runtime.saving) doneAt = Date.now();
      }
      return { changedAt, sentAt, doneAt };`, marker);
    await watch;
    sent.push(times.sentAt - times.changedAt);
    answered.push(times.doneAt - times.changedAt);
    onDisk.push(seenAt - times.changedAt);
  }
  console.log(`change -> save_app_store sent:        ${stats(sent)} (600 ms of it is the debounce)`);
  console.log(`change -> save_app_store answered:    ${stats(answered)}`);
  console.log(`change -> state file seen on disk:    ${stats(onDisk)}`);
} finally {
  await env.stop();
}
