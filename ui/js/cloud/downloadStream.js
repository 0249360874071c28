// Fetching a cloud download's body with a stall watchdog and a size cap: the
// body is refused as soon as it would pass the cap, so no more than the cap
// is ever held.
import { DOWNLOAD_SIZE_CAP, downloadStallMs } from './downloadLimits.js';

const MIB = 1024 * 1024;

function tooLarge() {
  return new Error(`文件超过 ${DOWNLOAD_SIZE_CAP / MIB} MB 上限，已停止下载。`);
}

function stalled(ms) {
  return new Error(`连接已中断：${Math.max(1, Math.round(ms / 1000))} 秒未收到数据，请重试。`);
}

// A timer that fails the download when it is not fed for the stall limit.
function startWatchdog(controller) {
  const ms = downloadStallMs();
  let timer = 0;
  let fired = null;
  let rejectStall;
  const stall = new Promise((_, reject) => { rejectStall = reject; });
  stall.catch(() => {});
  const feed = () => {
    clearTimeout(timer);
    timer = setTimeout(() => {
      fired = stalled(ms);
      rejectStall(fired);
      controller.abort(fired);
    }, ms);
  };
  feed();
  return {
    feed,
    stall,
    stop: () => clearTimeout(timer),
    failure: () => fired,
  };
}

function declaredLength(response) {
  const value = Number.parseInt(response.headers.get('Content-Length') ?? '', 10);
  return Number.isFinite(value) && value >= 0 ? value : null;
}

// onProgress(received, expected) runs after each chunk. Answers the chunks.
async function readChunks(response, watchdog, onProgress) {
  const expected = declaredLength(response);
  if (expected !== null && expected > DOWNLOAD_SIZE_CAP) throw tooLarge();
  if (!response.body || typeof response.body.getReader !== 'function') throw new Error('服务器没有返回文件内容');
  const reader = response.body.getReader();
  const chunks = [];
  let received = 0;
  try {
    for (;;) {
      const { done, value } = await Promise.race([reader.read(), watchdog.stall]);
      if (done) break;
      watchdog.feed();
      if (received + value.length > DOWNLOAD_SIZE_CAP) throw tooLarge();
      chunks.push(value);
      received += value.length;
      onProgress(received, expected);
    }
  } catch (error) {
    chunks.length = 0;
    reader.cancel().catch(() => {});
    throw error;
  }
  return chunks;
}

export async function fetchCappedBody(address, onProgress = () => {}) {
  const controller = new AbortController();
  const watchdog = startWatchdog(controller);
  try {
    const response = await Promise.race([fetch(address, { signal: controller.signal }), watchdog.stall]);
    if (!response.ok) throw new Error(`HTTP error! status: ${response.status}`);
    watchdog.feed();
    return await readChunks(response, watchdog, onProgress);
  } catch (error) {
    // An abort by the watchdog surfaces as the stall, not as "aborted".
    throw watchdog.failure() ?? error;
  } finally {
    watchdog.stop();
    if (!controller.signal.aborted) controller.abort();
  }
}
