// Helpers for driving bundle imports in the real application: bundles are
// written by the application's own native writer, loaded through the page's
// file input and imported by the page's run.
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { invoke } from './lib/app.mjs';

// Runs `body` in the page with the share and store modules; answers its value.
export async function inPage(session, body, ...args) {
  const answer = await session.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const args = Array.from(arguments).slice(0, -1);
    Promise.all([import('./js/share/index.js'), import('./js/store/index.js')])
      .then(([share, store]) => (async (share, store, ...args) => { ${body} })(share, store, ...args))
      .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error && error.stack || error) }));`, ...args);
  if (!answer.ok) throw new Error(answer.error);
  return answer.value;
}

// A sound item whose audio travels in the bundle as attachment `attachmentId`.
export function localItem(name, attachmentId) {
  return { name, src: `${name}.mp3`, type: 'sound', sourceKind: 'local', local: { attachmentId, kind: 'sound', originalFileName: `${name}.mp3` } };
}

export function soundEntry(id, title, items) {
  return { id, title, type: 'sound', count: items.length, items };
}

/**
 * Writes a bundle with the native writer. files: attachment id -> bytes
 * (written to `folder` first, then streamed into the bundle).
 */
export async function writeBundle(session, folder, fileName, entries, files) {
  const attachments = Object.entries(files).map(([id, bytes]) => {
    const sourcePath = path.join(folder, `${id}.mp3`);
    writeFileSync(sourcePath, bytes);
    return { id, kind: 'sound', sourcePath, fileName: `${id}.mp3`, mimeType: 'audio/mpeg' };
  });
  const manifestJson = JSON.stringify({ app: 'pellow_desk', format: 'pellow-bundle-manifest-v2', version: 2, includeShortcuts: true, entries });
  const written = await invoke(session, 'save_share_bundle_package', { request: { directory: folder, fileName, manifestJson, attachments } });
  if (!written.ok) throw new Error(written.error);
  return written.value.filePath;
}

// Opens the import flow and loads the file through the page's file input.
export async function loadBundle(session, filePath) {
  await inPage(session, `share.openShareMode('import');`);
  await session.executeScript('document.getElementById("share-package-input").classList.remove("hidden")');
  await session.findElement({ id: 'share-package-input' }).sendKeys(filePath);
  await session.executeScript('document.getElementById("share-package-input").classList.add("hidden")');
  await session.wait(() => inPage(session, 'return share.shareState.importBundle !== null || /失败|不符合|缺少|Error/i.test(share.shareState.message);'), 60000);
  return inPage(session, 'return share.shareState.message;');
}

// Runs the import with the loaded choices; answers the final message.
export async function runImport(session, modes = {}) {
  return inPage(session, `
    Object.assign(share.shareState.importModes, args[0]);
    share.shareState.step = 2;
    await share.applyImportedBundle();
    return share.shareState.message;`, modes);
}

export const slotNames = (session, categoryId) => inPage(session, `
  return store.getCategoryList(args[0]).filter((slot) => slot.name).map((slot) => slot.name);`, categoryId);
