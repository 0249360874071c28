// The web view writes only a console call's first argument, as text, to the
// application log: an error or a record logged there reads "[object Object]"
// and every cause after the tag is lost. In the web view, each call's
// arguments are joined into one line of text first.
import { errorDetail } from './userMessages.js';

const METHODS = ['error', 'warn', 'info', 'log', 'debug'];

export function consoleLine(args) {
  return args.map((value) => (typeof value === 'string' ? value : errorDetail(value) || String(value))).join(' ');
}

export function installConsoleText(target = globalThis.console) {
  if (!target || target.__textLines) return;
  for (const method of METHODS) {
    const original = target[method];
    if (typeof original !== 'function') continue;
    target[method] = (...args) => original.call(target, consoleLine(args));
  }
  Object.defineProperty(target, '__textLines', { value: true });
}
