// Who holds a combination, and releasing it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi } from '../helpers/pageDom.mjs';
import { installLibrary, fillLibrary, slot, track } from './fixtures.mjs';

installPageDom();
const { state } = await importUi('shell/state.js');
const hotkeys = await importUi('hotkeys/index.js');
const {
  findAppShortcutConflict, findAnyShortcutConflict, resolveShortcutConflictRef, releaseShortcutConflict,
  buildDefaultAppShortcuts, getConfiguredAppShortcutList, APP_SHORTCUT_ITEMS,
} = hotkeys;

await installLibrary();

function setUp() {
  state.appShortcuts = { ...buildDefaultAppShortcuts(), bgm_next: 'ctrl+shift+n', sound_toggle: 'F9', bgm_prev: 'F9' };
  return fillLibrary({
    categories: {
      host: [slot(1, '', { global: 'Ctrl+E' }), slot(2, '掌声', { part: 'Q', global: 'Ctrl+Shift+N' })],
      game: [slot(41, '枪声', { part: 'W', global: 'Alt+1' }), slot(42, '', { part: 'Z' })],
    },
    playlist: [track(300, '', { part: 'T' }), track(301, '片头', { part: 'X', global: 'Ctrl+E' })],
  });
}

test('the eleven actions are listed in order with their normalised bindings', () => {
  setUp();
  const rows = getConfiguredAppShortcutList();
  assert.deepEqual(rows.map((row) => row.id), [
    'sound_toggle', 'bgm_toggle', 'bgm_duck_toggle', 'sound_volume_up', 'sound_volume_down',
    'bgm_volume_up', 'bgm_volume_down', 'bgm_prev', 'bgm_next', 'window_minimize_toggle', 'shortcut_master_toggle',
  ]);
  assert.equal(rows.find((row) => row.id === 'bgm_next').shortcut, 'Ctrl+Shift+N');
  assert.equal(rows.find((row) => row.id === 'bgm_toggle').shortcut, '');
  assert.equal(APP_SHORTCUT_ITEMS[9].title, '最小化窗口切换');
  assert.ok(Object.values(buildDefaultAppShortcuts()).every((value) => value === ''));
});

test('conflicts are found in the documented order', () => {
  setUp();
  const cases = [
    ['app: first action in table order', () => findAppShortcutConflict('f9'), { scope: '快捷键设置', name: '我的音效暂停/停止', actionId: 'sound_toggle' }],
    ['app: the excluded action is skipped', () => findAppShortcutConflict('F9', 'sound_toggle'), { scope: '快捷键设置', name: '背景音乐上一曲', actionId: 'bgm_prev' }],
    ['app: nothing bound', () => findAppShortcutConflict('Ctrl+E'), null],
    ['app: empty text', () => findAppShortcutConflict(''), null],
    ['any: an action wins over a slot', () => findAnyShortcutConflict('Shift+Ctrl+N'), { scope: '快捷键设置', name: '背景音乐下一曲', actionId: 'bgm_next' }],
    ['any: then a named slot, either field', () => findAnyShortcutConflict('Ctrl+Shift+N', 'bgm_next'), { scope: '我的音效', name: '掌声' }],
    ['any: local field counts', () => findAnyShortcutConflict('w'), { scope: '我的音效', name: '枪声' }],
    ['any: empty slots do not count', () => findAnyShortcutConflict('Z'), null],
    ['any: a named track', () => findAnyShortcutConflict('Ctrl+E'), { scope: '背景音乐', name: '片头' }],
    ['any: an unnamed track does not count', () => findAnyShortcutConflict('T'), null],
    ['any: unbound', () => findAnyShortcutConflict('Ctrl+Alt+Delete'), null],
    ['ref: same field of another slot, named or not', () => resolveShortcutConflictRef('Ctrl+E', 'global_shortcut', 2)?.item.index, 1],
    ['ref: the edited slot itself is skipped', () => resolveShortcutConflictRef('Ctrl+E', 'global_shortcut', 1)?.item.index, 301],
    ['ref: only the same field is compared', () => resolveShortcutConflictRef('Q', 'global_shortcut', 99), null],
    ['ref: an unnamed slot reports an empty name', () => {
      const ref = resolveShortcutConflictRef('Z', 'part_shortcut', 1);
      return [ref.item.index, ref.name, ref.scope];
    }, [42, '', '我的音效']],
    ['ref: tracks after slots', () => resolveShortcutConflictRef('T', 'part_shortcut', 1)?.scope, '背景音乐'],
    ['ref: empty shortcut', () => resolveShortcutConflictRef('', 'part_shortcut', 1), null],
  ];
  for (const [name, run, expected] of cases) assert.deepEqual(run(), expected, name);
});

test('releasing unbinds the combination everywhere but the excluded action', () => {
  const library = setUp();
  releaseShortcutConflict('ctrl+e', 'bgm_prev');
  assert.equal(library.soundsByCategory.host[0].global_shortcut, '');
  assert.equal(library.bgmState.playlist[1].global_shortcut, '');
  assert.equal(library.bgmState.playlist[1].part_shortcut, 'X');

  releaseShortcutConflict('F9', 'bgm_prev');
  assert.equal(state.appShortcuts.sound_toggle, '');
  assert.equal(state.appShortcuts.bgm_prev, 'F9');

  releaseShortcutConflict('Ctrl+Shift+N');
  assert.equal(state.appShortcuts.bgm_next, '');
  assert.equal(library.soundsByCategory.host[1].global_shortcut, '');
  assert.equal(library.soundsByCategory.host[1].part_shortcut, 'Q');

  const before = JSON.stringify([state.appShortcuts, library]);
  releaseShortcutConflict('');
  assert.equal(JSON.stringify([state.appShortcuts, library]), before);
});
