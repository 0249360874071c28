// The real page with the music page shown, and a scripted music service
// behind the fake page interface: each search or download call waits for the
// test to answer it, so states in between can be looked at.
import { startBgmPage, drain, toastTexts, trackNames, invocations } from '../bgm/bgmHarness.mjs';

export async function startMusicSearchPage() {
  const page = await startBgmPage();
  const { host } = page;
  const pending = [];
  const original = host.invoke.bind(host);
  host.invoke = (command, args) => {
    if (command !== 'search_music' && command !== 'download_music') return original(command, args);
    host.log.push({ kind: 'invoke', command, args });
    return new Promise((resolve, reject) => pending.push({ command, args, resolve, reject }));
  };
  const musicSearch = await import('../../../ui/js/musicSearch/index.js');
  return { ...page, musicSearch, pending };
}

// Waits until a call of `command` is pending and takes it.
export async function nextCall(pending, command, timeoutMs = 4000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const at = pending.findIndex((call) => call.command === command);
    if (at >= 0) return pending.splice(at, 1)[0];
    if (Date.now() > deadline) throw new Error(`no ${command} call`);
    await new Promise((resolve) => { setTimeout(resolve, 20); });
  }
}

export { drain, toastTexts, trackNames, invocations };
