// A stand-in for the page interface the native shell injects as
// window.deskHost; it records every call in one ordered log.
export function createFakeDeskHost({ answers = {}, failures = {}, listenFailures = [] } = {}) {
  const log = [];
  const listeners = new Map();
  const windowLog = [];
  const host = {
    log,
    listeners,
    windowLog,
    invoke(command, args) {
      log.push({ kind: 'invoke', command, args });
      if (Object.hasOwn(failures, command)) return Promise.reject(failures[command]);
      const answer = answers[command];
      return Promise.resolve(typeof answer === 'function' ? answer(args) : answer ?? null);
    },
    listen(event, handler) {
      log.push({ kind: 'listen', event });
      if (listenFailures.includes(event)) return Promise.reject(new Error(`listen refused: ${event}`));
      listeners.set(event, handler);
      return Promise.resolve(() => listeners.delete(event));
    },
    convertFileSrc(path) {
      return `asset://localhost/${encodeURIComponent(path)}`;
    },
    window: {
      startDragging: () => { windowLog.push('startDragging'); return Promise.resolve(); },
      minimize: () => { windowLog.push('minimize'); return Promise.resolve(); },
      toggleMaximize: () => { windowLog.push('toggleMaximize'); return Promise.resolve(); },
      close: () => { windowLog.push('close'); return Promise.resolve(); },
      keepOpen: () => { windowLog.push('keepOpen'); return Promise.resolve(); },
      onDragDropEvent: (handler) => { windowLog.push('onDragDropEvent'); listeners.set('drag-drop', handler); return Promise.resolve(() => {}); },
    },
  };
  return host;
}
