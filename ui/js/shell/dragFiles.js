// Reading files out of an in-page drag and drop.

const FILE_DRAG_TYPES = new Set(['Files', 'public.file-url', 'application/x-moz-file']);

export function hasDraggedFiles(transfer) {
  if (!transfer) return false;
  if (transfer.files && transfer.files.length > 0) return true;
  if (Array.from(transfer.items || []).some((item) => item?.kind === 'file')) return true;
  return Array.from(transfer.types || []).some((type) => FILE_DRAG_TYPES.has(type));
}

export function extractDraggedFiles(transfer) {
  if (!transfer) return [];
  if (transfer.files && transfer.files.length > 0) return Array.from(transfer.files);
  return Array.from(transfer.items || [])
    .filter((item) => item?.kind === 'file')
    .map((item) => item.getAsFile())
    .filter(Boolean);
}
