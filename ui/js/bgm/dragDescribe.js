// Short descriptions of drag targets, transfers, files and paths for the
// music page's drop trace.

export function describeDragEventTarget(target) {
  if (target && target.nodeType === 1) {
    let text = String(target.tagName || '').toLowerCase();
    if (target.id) text += `#${target.id}`;
    const classes = Array.from(target.classList || []).slice(0, 2);
    if (classes.length) text += `.${classes.join('.')}`;
    return text;
  }
  return target?.nodeName || 'unknown';
}

export function describeDraggedFiles(files) {
  const list = Array.from(files || []);
  if (!list.length) return '0';
  return list.slice(0, 3).map((file) => `${file?.name || 'unnamed'}:${file?.type || '<empty>'}`).join(', ');
}

function lastSegment(path) {
  const text = String(path ?? '');
  if (!text) return 'unknown';
  const segments = text.replace(/\\/g, '/').split('/').filter(Boolean);
  return segments.length ? segments[segments.length - 1] : text;
}

export function describeDraggedPaths(paths) {
  const list = Array.from(paths || []);
  if (!list.length) return '0';
  return list.slice(0, 3).map(lastSegment).join(', ');
}

export function describeDataTransfer(transfer) {
  if (!transfer) return 'none';
  const types = Array.from(transfer.types || []);
  const items = Array.from(transfer.items || []).slice(0, 4)
    .map((item) => `${item?.kind || '?'}${item?.type ? `:${item.type}` : ''}`);
  const fileCount = transfer.files ? transfer.files.length : 0;
  return `types=${types.length ? types.join(',') : '-'}; items=${items.length ? items.join(',') : '-'}; files=${fileCount}`;
}
