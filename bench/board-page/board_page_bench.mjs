// Times the sounds page in the real application with a full category (126
// slots with hotkeys, pills and colours): a whole re-render of the page, one
// pointer move of an active drag (probes and class repaint only), a release
// that swaps two cards and re-renders, the grid filtered by a search text,
// and opening the category manager with 40 categories.
// Usage: node bench/board-page/board_page_bench.mjs [rounds]   (build the app first)
import { startEnvironment, waitFor } from '../../tests/e2e/lib/app.mjs';

const rounds = Number(process.argv[2] || 40);

function inPage(session, body, ...args) {
  return session.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const args = Array.from(arguments).slice(0, -1);
    Promise.all([import('./js/store/index.js'), import('./js/board/index.js'), import('./js/shell/state.js')])
      .then(([store, board, shell]) => (async (store, board, state, ...args) => { ${body} })(store, board, shell.state, ...args))
      .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error && error.stack || error) }));`, ...args)
    .then((answer) => {
      if (!answer.ok) throw new Error(answer.error);
      return answer.value;
    });
}

// Runs in the page: times `fn` `count` times; answers the sorted times (ms).
// The page's clock has a coarse grain, so each sample is the mean of a batch.
const TIMER = `
  const time = (fn, count, batch = 10) => {
    const times = [];
    let call = 0;
    for (let i = 0; i < count; i += 1) {
      const start = performance.now();
      for (let j = 0; j < batch; j += 1) fn(call++);
      times.push((performance.now() - start) / batch);
    }
    return times.sort((a, b) => a - b);
  };
`;

function stats(sorted) {
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `median ${at(0.5).toFixed(3)} ms, p90 ${at(0.9).toFixed(3)} ms, max ${sorted[sorted.length - 1].toFixed(3)} ms`;
}

const FULL_CATEGORY = `
  const list = [];
  for (let s = 0; s < 126; s += 1) {
    const slot = store.createSoundItem('');
    store.replaceSoundFields(slot, {
      name: '音效 ' + s, src: 'clip-' + s + '.mp3', sourceLabel: '本地导入', part_shortcut: 'Ctrl+' + (s % 10),
      global_shortcut: 'Ctrl+Alt+' + (s % 10), range: [0.5, 2.75], fadeInStatus: true, mystyle_speed_use: true,
      mystyle_speed: '1.2', mystyle_vol_use: true, mystyle_vol: '150', duration: 3.2, bgColor: '#224466', textColor: '#ffffff',
    });
    list.push(slot);
  }
  store.setCategoryList('host', list);
  state.category = 'host';
  state.route = 'my-sounds';
`;

const env = await startEnvironment();
try {
  const app = await env.launch();
  await waitFor(() => inPage(app, 'return store.storeRuntime.ready;'), 'the store to load');
  await inPage(app, FULL_CATEGORY);

  const render = await inPage(app, `${TIMER} return time(() => board.renderMySoundsModule(), args[0]);`, rounds);
  console.log(`render the sounds page (126 cards):        ${stats(render)}`);

  // An active drag from the first card, moving over the others in turn.
  const hover = await inPage(app, `${TIMER}
    board.renderMySoundsModule();
    const cards = [...document.querySelectorAll('#sounds-grid .sound')];
    const rect = (node) => node.getBoundingClientRect();
    const pointer = (type, node) => {
      const r = rect(node);
      return new PointerEvent(type, { bubbles: true, cancelable: true, pointerId: 7, isPrimary: true, button: 0, clientX: r.left + r.width / 2, clientY: r.top + r.height / 2 });
    };
    cards[0].dispatchEvent(pointer('pointerdown', cards[0]));
    window.dispatchEvent(pointer('pointermove', cards[1]));
    const times = time((i) => cards[1 + (i % 20)].dispatchEvent(pointer('pointermove', cards[1 + (i % 20)])), args[0], 20);
    window.dispatchEvent(pointer('pointercancel', cards[0]));
    return times;`, rounds);
  console.log(`one pointer move of an active drag:        ${stats(hover)}`);

  const release = await inPage(app, `${TIMER}
    const cards = () => [...document.querySelectorAll('#sounds-grid .sound')];
    const pointer = (type, node, dx = 0) => {
      const r = node.getBoundingClientRect();
      return new PointerEvent(type, { bubbles: true, cancelable: true, pointerId: 7, isPrimary: true, button: 0, clientX: r.left + r.width / 2 + dx, clientY: r.top + r.height / 2 });
    };
    const times = [];
    for (let i = 0; i < args[0] * 5; i += 1) {
      const [from, , to] = cards();
      from.dispatchEvent(pointer('pointerdown', from));
      window.dispatchEvent(pointer('pointermove', from, 10));
      to.dispatchEvent(pointer('pointermove', to));
      const start = performance.now();
      to.dispatchEvent(pointer('pointerup', to));
      times.push(performance.now() - start);
    }
    state.soundClickSuppressUntil = 0;
    return times.sort((a, b) => a - b);`, rounds);
  console.log(`release: swap two cards and re-render:     ${stats(release)}`);

  const search = await inPage(app, `${TIMER}
    const times = time((i) => { state.query = '音效 ' + (i % 100); board.renderSounds(); }, args[0]);
    state.query = '';
    board.renderMySoundsModule();
    return times;`, rounds);
  console.log(`search filter and grid render:             ${stats(search)}`);

  const manager = await inPage(app, `${TIMER}
    for (let c = 0; c < 34; c += 1) store.categories.push(store.cloneCategoryConfig({ id: 'bench' + c, name: '分类' + c, icon: '柯基.png', order: 10 + c }));
    const times = time(() => { board.openCategoryManage(); board.cancelCategoryManage(); }, args[0], 5);
    store.categories.splice(6);
    board.renderMySoundsModule();
    return times;`, rounds);
  console.log(`open and close the manager (40 categories): ${stats(manager)}`);
} finally {
  await env.stop();
}
