// What the user reads about a failure. The native side, the web view and the
// network answer in English ("Load failed", "Could not resolve host: ...");
// the user reads Chinese: the page's own sentence, with a short Chinese cause
// when one is known, while the technical text goes to the console.

const CJK = /[\u3400-\u9fff\uff00-\uffef\u3000-\u303f]/;
// Three English words in a row: a sentence of the engine or the system, even
// inside a Chinese text ("打开失败: No such file or directory").
const ENGLISH_SENTENCE = /[A-Za-z]{2,}[\s:,]+[A-Za-z]{2,}[\s:,]+[A-Za-z]{2,}/;

// First match wins: the more telling patterns come first.
const KNOWN_CAUSES = [
  [/command\s+\S+\s+not\s+found/i, '当前运行的桌面核心版本较旧，请完全退出应用后重新启动'],
  [/resolve host|name or service not known|could not connect|couldn't connect|connection (refused|reset|closed)|network|timed? ?out|timeout|load failed|failed to fetch|unreachable|no endpoint answered|ssl|tls|certificate/i,
    '网络连接失败，请检查网络后重试'],
  [/\bhttp\s*\d{3}\b|status:?\s*\d{3}\b|server error|bad gateway|service unavailable/i, '服务器暂时无法访问，请稍后重试'],
  [/device\b.*\b(not found|gone|lost|unavailable)/i, '设备已断开或不存在'],
  [/no space|os error 28\b|quota/i, '磁盘空间不足'],
  [/read-only|os error 30\b/i, '当前位置不可写'],
  [/permission denied|os error 13\b|access denied/i, '没有访问权限'],
  [/notallowederror/i, '系统拒绝了这次操作'],
  [/no such file|os error 2\)|enoent|file not found/i, '文件不存在或已被移动'],
  [/decod|notsupportederror|not supported|unsupported|format|corrupt|invalid data|media_err/i, '文件格式不受支持或已损坏'],
  [/abort/i, '操作已中断'],
];

function isErrorLike(value) {
  return typeof value?.message === 'string' && value.message !== '' && typeof value.name === 'string';
}

function errorLine(error) {
  return error.name && error.name !== 'Error' ? `${error.name}: ${error.message}` : error.message;
}

// Errors inside a logged object keep their text (JSON would make them "{}").
function jsonReplacer(key, value) {
  if (isErrorLike(value)) return errorLine(value);
  if (typeof value === 'bigint') return String(value);
  return value;
}

const MOST_DETAIL_CHARS = 2000;

/**
 * The technical text of a failure (or of any logged value) for the console:
 * a string as it is, an error's name and message, an event's type, an
 * object's JSON; never "[object Object]".
 */
export function errorDetail(error) {
  if (error === null || error === undefined) return '';
  if (typeof error === 'string') return error;
  if (typeof error !== 'object' && typeof error !== 'function') return String(error);
  if (isErrorLike(error)) return errorLine(error);
  if (typeof error.type === 'string' && 'target' in error) return `event ${error.type}`;
  try {
    const json = JSON.stringify(error, jsonReplacer);
    if (json && json !== '{}') return json.length > MOST_DETAIL_CHARS ? `${json.slice(0, MOST_DETAIL_CHARS)}…` : json;
  } catch {
    // a cyclic object: its kind below
  }
  return error.constructor?.name || 'unknown value';
}

/** True when the text is already written for the user (Chinese, no English sentence). */
export function isUserText(text) {
  const value = String(text ?? '').trim();
  return CJK.test(value) && !ENGLISH_SENTENCE.test(value);
}

/**
 * A short Chinese cause for a failure: the failure's own text when it is
 * Chinese already, a known cause, or `otherwise`.
 */
export function failureCause(error, otherwise = '') {
  const detail = errorDetail(error).trim();
  if (!detail) return otherwise;
  if (isUserText(detail)) return detail;
  const known = KNOWN_CAUSES.find(([pattern]) => pattern.test(detail));
  return known ? known[1] : otherwise;
}

/**
 * The sentence shown for a failure: `headline` with the failure's Chinese
 * cause ("下载失败：网络连接失败，…"), or the headline alone when no cause is
 * known.
 */
export function failureText(error, headline) {
  const cause = failureCause(error);
  const head = String(headline).replace(/[。.！!]+$/, '');
  return cause ? `${head}：${cause}` : String(headline);
}

/**
 * The failure's own text when it is written for the user already (the
 * native side answers some failures in Chinese), else `failureText`.
 */
export function userFacingText(error, headline) {
  const detail = errorDetail(error).trim();
  return detail && isUserText(detail) ? detail : failureText(error, headline);
}

/** Logs the technical cause under `tag` and answers the sentence for the user. */
export function reportFailure(tag, error, headline) {
  console.error(tag, errorDetail(error));
  return failureText(error, headline);
}
