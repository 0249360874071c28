// Texts of the update flow: release notes, error messages, the automatic
// check's schedule.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPageDom, importUi } from '../helpers/pageDom.mjs';

installPageDom();
const {
  formatUpdateNotes, normalizeAppUpdateError, OLD_CORE_TEXT, READ_ONLY_MAC_TEXT, READ_ONLY_OTHER_TEXT,
} = await importUi('update/updateText.js');
const { getClientPlatformId } = await importUi('update/clientPlatform.js');

test('release notes are trimmed to their first six non-empty lines', () => {
  const ten = Array.from({ length: 10 }, (_, i) => ` 第${i + 1}行 `).join('\r\n\r\n');
  const cases = [
    ['', '本次更新包含若干体验优化与问题修复。'],
    [null, '本次更新包含若干体验优化与问题修复。'],
    ['  \n ', '本次更新包含若干体验优化与问题修复。'],
    ['一\n\n\n二', '一\n二'],
    [ten, '第1行\n第2行\n第3行\n第4行\n第5行\n第6行'],
  ];
  for (const [notes, expected] of cases) assert.equal(formatUpdateNotes(notes), expected, JSON.stringify(notes));
});

test('update errors become messages the user can act on', () => {
  const cases = [
    ['', ''],
    // English from the native side or the engine never reaches the user.
    [' plain failure ', '检查更新失败'],
    [new Error('network down'), '检查更新失败：网络连接失败，请检查网络后重试'],
    ['Failed to check for updates: no endpoint answered a release manifest: Could not resolve host: updates.pellow.invalid',
      '检查更新失败：网络连接失败，请检查网络后重试'],
    [{ code: 7 }, '检查更新失败'],
    ['签名校验失败，更新包可能已损坏', '检查更新失败：签名校验失败，更新包可能已损坏'],
    ['command  INSTALL_APP_UPDATE not found', OLD_CORE_TEXT],
    ['Command check_for_app_update\nnot found', OLD_CORE_TEXT],
    ['Command other_command not found', '检查更新失败：当前运行的桌面核心版本较旧，请完全退出应用后重新启动'],
    ['Read-only file system (os error 30)', READ_ONLY_OTHER_TEXT],
    ['应用正从只读磁盘镜像运行', READ_ONLY_OTHER_TEXT],
  ];
  for (const [error, expected] of cases) assert.equal(normalizeAppUpdateError(error), expected, String(error));
  assert.equal(normalizeAppUpdateError('Failed to install update: HTTP 503', '更新安装失败'), '更新安装失败：服务器暂时无法访问，请稍后重试');
});

test('a read-only location on macOS asks to move the application', () => {
  const original = globalThis.navigator;
  globalThis.navigator = { platform: 'MacIntel', userAgent: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)' };
  try {
    assert.equal(normalizeAppUpdateError('OS ERROR 30'), READ_ONLY_MAC_TEXT);
  } finally {
    globalThis.navigator = original;
  }
});

test('the client platform is read from the navigator', () => {
  const cases = [
    [{ platform: 'MacIntel', userAgent: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit' }, 'macos'],
    [{ platform: 'Win32', userAgent: 'Mozilla/5.0 (Windows NT 10.0; Win64; x64)' }, 'windows'],
    [{ platform: 'Linux x86_64', userAgent: 'Mozilla/5.0 (X11; Linux x86_64)' }, 'other'],
  ];
  for (const [nav, expected] of cases) assert.equal(getClientPlatformId(nav), expected, nav.platform);
});

test('the native release date text is read with its offset; other texts are not dates', async () => {
  const { parseReleaseDateText } = await importUi('update/releaseDate.js');
  const cases = [
    ['2025-03-01 8:30:00.0 +00:00:00', '2025-03-01T08:30:00.000Z'],
    ['2025-03-01 18:05:09.25 +08:00:00', '2025-03-01T10:05:09.250Z'],
    ['2024-12-31 23:59:59.5 -05:30:00', '2025-01-01T05:29:59.500Z'],
    ['2025-03-01 0:00:00.123456789 +00:00:30', '2025-02-28T23:59:30.123Z'],
  ];
  for (const [text, iso] of cases) assert.equal(parseReleaseDateText(text)?.toISOString(), iso, text);
  for (const text of ['', null, '2025-03-01', '2025-03-01T08:30:00Z', '2025-13-01 8:30:00.0 +00:00:00x']) {
    assert.equal(parseReleaseDateText(text), null, String(text));
  }
});
