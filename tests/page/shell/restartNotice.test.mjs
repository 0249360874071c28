// A page loaded again after its process ended tells the user once and takes
// the marker out of its address.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi, toastTexts } from '../helpers/pageDom.mjs';

installPageDom();
const { announcePageRestart, PAGE_RESTARTED_TEXT } = await importUi('shell/restartNotice.js');

function fakeLocation(search) {
  const replaced = [];
  const loc = { search, pathname: '/index.html', hash: '' };
  const history = { state: null, replaceState: (_state, _title, url) => replaced.push(url) };
  return { loc, history, replaced };
}

test('the marker shows the notice once and is removed from the address', () => {
  const { loc, history, replaced } = fakeLocation('?restarted=web-process');
  assert.equal(announcePageRestart(loc, history), true);
  assert.deepEqual(replaced, ['/index.html']);
  assert.deepEqual(toastTexts(document), [PAGE_RESTARTED_TEXT]);
});

test('an ordinary load or another query shows nothing', () => {
  for (const search of ['', '?restarted=other', '?x=restarted=web-process']) {
    const { loc, history, replaced } = fakeLocation(search);
    assert.equal(announcePageRestart(loc, history), false, search);
    assert.deepEqual(replaced, []);
  }
  assert.equal(toastTexts(document).length, 1);
});
