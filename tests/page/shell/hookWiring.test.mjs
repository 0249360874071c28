// Every late-bound hook of the shell is installed by exactly one subsystem of
// the real module graph: a hook left at its default is a dead control.
import test from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { installPageDom, importUi } from '../helpers/pageDom.mjs';
import { createFakeDeskHost } from '../helpers/fakeDeskHost.mjs';

installPageDom({ deskHost: createFakeDeskHost() });
await importUi('subsystems.js');
const { pageHooks, pageHookOwner, uninstalledPageHooks, installPageHooks } = await importUi('shell/pageHooks.js');

test('every page hook is installed by a subsystem', () => {
  assert.deepEqual(uninstalledPageHooks(), []);
});

test('a hook cannot be installed a second time, nor by another subsystem', () => {
  assert.throws(() => installPageHooks('store', { scheduleAppStoreSave: () => {} }), /installed twice/);
  assert.throws(() => installPageHooks('board', { scheduleAppStoreSave: () => {} }), /belongs to store, not board/);
});

function pageSources(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) return pageSources(full);
    return entry.name.endsWith('.js') ? [full] : [];
  });
}

// A hook that no module calls any more is a leftover in the table.
test('every page hook is called by some module and names its owner', () => {
  const jsRoot = new URL('../../../ui/js/', import.meta.url).pathname;
  const sources = pageSources(jsRoot)
    .filter((file) => !file.endsWith(path.join('shell', 'pageHooks.js')))
    .map((file) => readFileSync(file, 'utf8'))
    .join('\n');
  // Called as pageHooks.name(...), named in a table ('name'), or through the
  // wrapper pageHooks.js exports under the same name.
  const calledIn = (name) => new RegExp(`pageHooks\\.${name}\\b|'${name}'|import \\{[^}]*\\b${name}\\b[^}]*\\} from '[./]*(shell/)?pageHooks\\.js'`).test(sources);
  const uncalled = Object.keys(pageHooks).filter((name) => !calledIn(name));
  assert.deepEqual(uncalled, []);
  assert.ok(Object.keys(pageHooks).every((name) => pageHookOwner(name)), 'every hook names its owner');
});
