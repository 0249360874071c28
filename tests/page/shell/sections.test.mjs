import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi } from '../helpers/pageDom.mjs';

installPageDom();
const sections = await importUi('shell/sections.js');
const { settingsState, userCenterState } = await importUi('shell/state.js');

test('section names fall back to the first section of their table', () => {
  const cases = [
    [sections.normalizeSettingsSectionName, 'ducking', 'ducking'],
    [sections.normalizeSettingsSectionName, 'recyclebin', 'base'],
    [sections.normalizeSettingsSectionName, undefined, 'base'],
    [sections.normalizeUserCenterSectionName, 'recyclebin', 'recyclebin'],
    [sections.normalizeUserCenterSectionName, 'removed-section', 'question'],
    [sections.normalizeUserCenterSectionName, '', 'question'],
  ];
  for (const [normalize, input, expected] of cases) assert.equal(normalize(input), expected, `${normalize.name}(${input})`);
});

test('section meta lookups write the normalised name back', () => {
  settingsState.activeName = 'nonsense';
  assert.equal(sections.getSettingsSectionMeta().title, '基础设置');
  assert.equal(settingsState.activeName, 'base');
  userCenterState.activeName = 'gone';
  assert.equal(sections.getUserCenterSectionMeta().title, '常见问题');
  assert.equal(userCenterState.activeName, 'question');
  userCenterState.activeName = 'recyclebin';
  assert.equal(sections.getUserCenterSectionMeta().desc, '音效、背景音乐和录音恢复');
});
