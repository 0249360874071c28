// What both cloud-download benchmarks set up: a resource folder whose
// manifest lists the given ids, and an application whose earlier downloads
// of them failed, pointed at the local server, so that a click on the row's
// download button ("重试") fetches from there.
import { mkdirSync, mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { scramble } from '../../tests/e2e/lib/cloudManifest.mjs';
import { startEnvironment, waitFor, delay } from '../../tests/e2e/lib/app.mjs';

// ids: the cloud items, each served at `${base}${id}.mp3`. env: more of the
// application's environment. Answers { env, app, status(id), removeResources }.
export async function launchWithFailedDownloads(ids, base, env = {}) {
  const resources = mkdtempSync(path.join(tmpdir(), 'pellow-bench-cloud-'));
  writeFileSync(path.join(resources, 'manifest.encrypted'), scramble(JSON.stringify({
    categories: [{ category: '测试', items: ids.map((id) => ({ id, name: id, file: `${id}.mp3` })) }],
  })));
  const removeResources = () => rmSync(resources, { recursive: true, force: true });
  const environment = await startEnvironment({ env: { PELLOW_RESOURCE_DIR: resources, ...env } });
  mkdirSync(environment.configDir, { recursive: true });
  // The manifest's addresses lie on the real content server: entries that
  // failed before point the downloads at the local one.
  const downloads = ids.map((id) => ({ id: `download-${id}`, sourceCloudId: id, name: id, audioUrl: `${base}${id}.mp3`, originAudioUrl: `${base}${id}.mp3`, downloadStatus: 'failed' }));
  const snapshot = { version: 1, state: { route: 'cloud-sounds' }, cloud: { downloads, downloadedIds: [] } };
  writeFileSync(path.join(environment.configDir, 'state.json'), JSON.stringify({ format: 'pellow-desk-store', version: 1, snapshot }));
  const app = await environment.launch();
  const status = (id) => app.executeAsyncScript(`const done = arguments[arguments.length - 1];
    import('./js/cloud/cloudState.js').then((m) => done(m.findDownloadByCloudId(arguments[0])?.downloadStatus ?? ''));`, id);
  await waitFor(async () => (await app.executeScript('return document.querySelectorAll("#cloud-wrap [data-cloud-row]").length')) === ids.length, 'the rows', 20000);
  await delay(1000);
  return { env: environment, app, status, removeResources };
}
