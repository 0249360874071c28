// What kills of the real application leave behind, and what the next
// start-up clears:
// (a) `kill -9` at a random moment of a media import, 30 times (the
//     application started again after each kill), then one more start: the
//     media files no stored record refers to, before and after that start,
//     and where they went;
// (b) one `kill -9` during an update download from a local update server:
//     the size of the `.pellow-update-*` folders in the installation folder
//     after the kill and after the next start.
// Usage: node bench/leftovers/kill_bench.mjs [kills]   (build the app first)
import path from 'node:path';
import { createServer } from 'node:http';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { setTimeout as delay } from 'node:timers/promises';
import { MB, makeFile, inStorePage } from '../media-upload/benchFiles.mjs';
import { startEnvironment, waitFor, invoke, appBinary } from '../../tests/e2e/lib/app.mjs';
import { appProcessId } from '../../tests/e2e/lib/processes.mjs';
import { makeTempDir } from '../playback-page/audioRig.mjs';

const updatePart = process.argv[2] === 'update-part';
const kills = updatePart ? 0 : Number(process.argv[2] || 30);
const MEDIA_FOLDERS = ['sounds', 'bgm', 'recordings', 'cloud'];


function filesUnder(dir) {
  if (!existsSync(dir)) return [];
  const out = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) out.push(...filesUnder(full));
    else out.push(full);
  }
  return out;
}

function bytesUnder(dir) {
  return filesUnder(dir).reduce((sum, file) => sum + statSync(file).size, 0);
}

function mediaPathsOf(value, into) {
  if (Array.isArray(value)) for (const item of value) mediaPathsOf(item, into);
  else if (value && typeof value === 'object') {
    for (const [key, member] of Object.entries(value)) {
      if (key === 'mediaPath' && typeof member === 'string') into.add(member.replaceAll('\\', '/'));
      else mediaPathsOf(member, into);
    }
  }
  return into;
}

// The media paths the state file and its backup refer to.
function referenced(dataDir) {
  const paths = new Set();
  for (const name of ['state.json', 'state.backup.json']) {
    try {
      mediaPathsOf(JSON.parse(readFileSync(path.join(dataDir, name), 'utf8')), paths);
    } catch {
      // missing or cut off
    }
  }
  return paths;
}

// Files of the media folders no record refers to, and every other file of
// the data folder that is neither a state file, a log nor put aside.
function survey(dataDir) {
  const refs = referenced(dataDir);
  const unreferenced = [];
  for (const folder of MEDIA_FOLDERS) {
    for (const file of filesUnder(path.join(dataDir, 'media', folder))) {
      const relative = path.relative(path.join(dataDir, 'media'), file).split(path.sep).join('/');
      if (!refs.has(relative)) unreferenced.push(relative);
    }
  }
  const aside = filesUnder(path.join(dataDir, 'unused-media')).map((file) => path.relative(dataDir, file));
  const media = path.join(dataDir, 'media');
  const stray = filesUnder(dataDir)
    .filter((file) => !file.startsWith(media + path.sep) && !file.startsWith(path.join(dataDir, 'unused-media') + path.sep))
    .map((file) => path.relative(dataDir, file))
    .filter((name) => !/^state(\.backup)?\.json$/.test(name) && !name.startsWith('logs'));
  return { unreferenced, aside, stray };
}


async function launchReady(env) {
  const session = await env.launch();
  await waitFor(() => inStorePage(session, 'return store.storeRuntime.ready;'), 'the store to load');
  return session;
}

// Starts importing `file` into an empty slot; answers at once.
async function startImport(session, file) {
  await inStorePage(session, `
    // The slots fill up over the kills: the first is emptied when none is left.
    const slots = store.soundsByCategory.host;
    const slot = slots.find((s) => !s.name) ?? Object.assign(slots[0], { name: '', mediaPath: '' });
    board.boardState.importTargetCategory = 'host';
    board.boardState.importTargetIndex = slot.index;`);
  await session.findElement({ id: 'sound-file-input' }).sendKeys(file);
}

async function killApp(env) {
  const pid = appProcessId(env);
  if (pid) process.kill(pid, 'SIGKILL');
  await waitFor(async () => appProcessId(env) === null, 'the application to go', 10000);
}

async function importKills(dir) {
  const env = await startEnvironment();
  const dataDir = env.configDir;
  try {
    const files = [makeFile(path.join(dir, 'twenty.mp3'), 20 * MB), makeFile(path.join(dir, 'two.mp3'), 2 * MB)];
    let session = await launchReady(env);
    // One import timed whole, to spread the kills over its length.
    const began = Date.now();
    await startImport(session, files[0]);
    await waitFor(() => inStorePage(session, 'return store.soundsByCategory.host.some((s) => s.mediaPath);'), 'a first import', 60000);
    const importMs = Date.now() - began;
    // Each start after a kill already puts aside what the kills before left.
    const leftByKills = new Set();
    for (let k = 0; k < kills; k += 1) {
      await startImport(session, files[k % files.length]);
      await delay(Math.random() * importMs * 1.3);
      await killApp(env);
      for (const file of survey(dataDir).unreferenced) leftByKills.add(file);
      await env.quit(session);
      session = await launchReady(env);
    }
    await killApp(env);
    await env.quit(session);
    const before = survey(dataDir);
    const lastStart = Date.now();
    session = await launchReady(env);
    // The clearing runs on a thread of its own at start; give it time.
    await delay(3000);
    const after = survey(dataDir);
    console.log(`(a) ${kills} kills of an import (one import ${importMs} ms; kills at random moments up to 1.3 times that)`);
    console.log(`  media files no record refers to, left by the kills (seen after any kill): ${leftByKills.size}`);
    console.log(`  media files no record refers to before the last start: ${before.unreferenced.length}; after it: ${after.unreferenced.length}`);
    for (const file of after.unreferenced) {
      const stat = statSync(path.join(dataDir, 'media', file));
      console.log(`    still there: ${file}, ${stat.size} bytes, changed ${((lastStart - stat.mtimeMs) / 1000).toFixed(1)} s before the last start`);
    }
    console.log(`  put aside in unused-media/ over all starts: ${after.aside.length} files (${bytesUnder(path.join(dataDir, 'unused-media'))} bytes)`);
    console.log(`  other files in the data folder before / after the last start: ${before.stray.length ? before.stray.join(', ') : 'none'} / ${after.stray.length ? after.stray.join(', ') : 'none'}`);
    await env.quit(session);
  } finally {
    await env.stop();
  }
}

function platformKey() {
  return process.arch === 'arm64' ? 'linux-aarch64' : 'linux-x86_64';
}

// A release whose archive trickles out, so that the download is still
// running when the application is killed.
async function startUpdateServer(dir) {
  const keys = path.join(dir, 'keys');
  mkdirSync(keys);
  execFileSync('minisign', ['-G', '-W', '-p', path.join(keys, 'key.pub'), '-s', path.join(keys, 'key.sec')], { stdio: 'ignore' });
  const archive = makeFile(path.join(dir, 'update.tar.gz'), 64 * MB);
  execFileSync('minisign', ['-S', '-W', '-s', path.join(keys, 'key.sec'), '-m', archive], { stdio: 'ignore' });
  const signature = readFileSync(`${archive}.minisig`).toString('base64');
  const body = readFileSync(archive);
  let base = '';
  const server = createServer(async (req, res) => {
    if (req.url === '/latest.json') {
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify({ version: '99.0.0', platforms: { [platformKey()]: { url: `${base}/update.tar.gz`, signature } } }));
      return;
    }
    if (req.url === '/update.tar.gz') {
      res.writeHead(200, { 'Content-Type': 'application/gzip', 'Content-Length': body.length });
      for (let at = 0; at < body.length && !res.destroyed; at += MB) {
        res.write(body.subarray(at, at + MB));
        await delay(100);
      }
      res.end();
      return;
    }
    res.writeHead(404);
    res.end();
  });
  await new Promise((resolve) => { server.listen(0, '127.0.0.1', resolve); });
  base = `http://127.0.0.1:${server.address().port}`;
  return { server, endpoint: `${base}/latest.json`, pubkey: readFileSync(path.join(keys, 'key.pub')).toString('base64') };
}

function workFolders(installDir) {
  return readdirSync(installDir).filter((name) => name.startsWith('.pellow-update-'));
}

function workBytes(installDir) {
  return workFolders(installDir).reduce((sum, name) => sum + bytesUnder(path.join(installDir, name)), 0);
}

// The installation folder is the executable's own: (b) runs in a process of
// its own on a private copy of the application.
function updateKillOnCopy(dir) {
  const installDir = path.join(dir, 'install');
  mkdirSync(installDir);
  const binary = path.join(installDir, path.basename(appBinary));
  copyFileSync(appBinary, binary);
  execFileSync('chmod', ['755', binary]);
  execFileSync(process.execPath, [fileURLToPath(import.meta.url), 'update-part'], {
    stdio: 'inherit',
    env: { ...process.env, PELLOW_BINARY: binary },
  });
}

async function updateKill(dir) {
  const installDir = path.dirname(appBinary);
  const update = await startUpdateServer(dir);
  const env = await startEnvironment({ env: { PELLOW_UPDATE_ENDPOINT: update.endpoint, PELLOW_UPDATE_PUBKEY: update.pubkey } });
  try {
    let session = await env.launch();
    invoke(session, 'install_app_update').catch(() => {});
    await waitFor(async () => workBytes(installDir) > 8 * MB, 'the download to be under way', 60000);
    await killApp(env);
    const afterKill = { folders: workFolders(installDir).length, bytes: workBytes(installDir) };
    await env.quit(session);
    session = await env.launch();
    await delay(3000);
    const afterStart = { folders: workFolders(installDir).length, bytes: workBytes(installDir) };
    console.log('(b) one kill during an update download');
    console.log(`  .pellow-update-* after the kill: ${afterKill.folders} folder(s), ${afterKill.bytes} bytes`);
    console.log(`  .pellow-update-* after the next start: ${afterStart.folders} folder(s), ${afterStart.bytes} bytes`);
    await env.quit(session);
  } finally {
    await env.stop();
    update.server.closeAllConnections?.();
    update.server.close();
  }
}

const dir = makeTempDir('pellow-kill-bench-');
if (updatePart) {
  await updateKill(dir);
} else {
  await importKills(dir);
  updateKillOnCopy(dir);
}
