// The page interface, injected into the application's own pages only.
(() => {
  if (location.protocol !== 'pellow:' || window.deskHost) return;
  const messageHandlers = window.webkit && window.webkit.messageHandlers;
  if (!messageHandlers || !messageHandlers.deskInvoke) return;

  const listeners = new Map();
  const dropHandlers = new Set();
  const closeHandlers = new Set();

  const unpack = (text) => {
    const answer = JSON.parse(text);
    if (answer.ok) return answer.value;
    throw answer.error;
  };

  const invoke = (cmd, args = {}) =>
    Promise.resolve()
      .then(() => messageHandlers.deskInvoke.postMessage({ cmd: String(cmd), args: JSON.stringify(args ?? {}) }))
      .then(unpack);

  const listen = (event, handler) => {
    if (!listeners.has(event)) listeners.set(event, new Set());
    const entry = (payload) => handler({ event, payload });
    listeners.get(event).add(entry);
    return Promise.resolve(() => listeners.get(event)?.delete(entry));
  };

  const windowOp = (op) => {
    messageHandlers.deskWindow.postMessage(JSON.stringify({ op }));
    return Promise.resolve();
  };

  // The loopback media server's base address, filled in by the shell; media
  // elements stream local files from it (they cannot play custom schemes).
  const mediaBase = /*MEDIA_BASE*/'';
  // Where the page sends a file's bytes to be stored in the media folder.
  const mediaUpload = /*MEDIA_UPLOAD*/'';

  const host = {
    invoke,
    listen,
    convertFileSrc: (path) => `pellow-file://localhost/${encodeURIComponent(String(path))}`,
    mediaFileSrc: (path) => (mediaBase && path ? `${mediaBase}${encodeURIComponent(String(path))}` : ''),
    mediaUploadUrl: mediaUpload,
    window: {
      startDragging: () => windowOp('startDragging'),
      minimize: () => windowOp('minimize'),
      toggleMaximize: () => windowOp('toggleMaximize'),
      close: () => windowOp('close'),
      // Cancels the native deadline of a window-system close while the page
      // asks the user whether to close with unsaved changes.
      keepOpen: () => windowOp('keepOpen'),
      // A close asked for by the window system (not by the page): the handlers
      // finish their work and close the window themselves.
      onCloseRequested: (handler) => {
        closeHandlers.add(handler);
        return Promise.resolve(() => closeHandlers.delete(handler));
      },
      onDragDropEvent: (handler) => {
        const entry = (payload) => handler({ payload });
        dropHandlers.add(entry);
        return Promise.resolve(() => dropHandlers.delete(entry));
      },
    },
    // Called by the native side with one event record built by its JSON writer.
    __dispatch: (record) => {
      if (record.event === '__close-requested') {
        if (!closeHandlers.size) windowOp('close');
        for (const fn of [...closeHandlers]) {
          Promise.resolve()
            .then(() => fn())
            .catch((error) => {
              console.error('close handler failed', error);
              windowOp('close');
            });
        }
        return;
      }
      const targets = record.event === '__drag-drop' ? dropHandlers : listeners.get(record.event);
      if (!targets) return;
      for (const fn of [...targets]) {
        try {
          fn(record.payload);
        } catch (error) {
          console.error('native event handler failed', record.event, error);
        }
      }
    },
  };
  Object.defineProperty(window, 'deskHost', { value: Object.freeze(host), writable: false, configurable: false });
})();
