// Reordering the playlist by dragging rows: only the row marks are painted
// while dragging; the table is redrawn at the drop.
import { bgmState } from './bgmState.js';
import { reorderBgmTracks } from './playlist.js';
import { paintBgmDragState } from './pageRender.js';
import { renderBgmPageIfShown } from './pageRefresh.js';

function rowOf(event) {
  const row = event.target?.closest?.('tr[data-index]');
  return row ? { row, index: Number(row.dataset.index) } : null;
}

function clearDrag() {
  Object.assign(bgmState, { dragId: null, dragOverId: null, dragOverDirection: '' });
}

// "bottom" when the pointer is below the row's vertical middle.
export function dropDirectionOf(row, clientY) {
  const rect = row.getBoundingClientRect();
  return clientY > rect.top + rect.height / 2 ? 'bottom' : 'top';
}

export function bindBgmRowDrag(body) {
  body.addEventListener('dragstart', (event) => {
    const hit = rowOf(event);
    if (!hit) return;
    bgmState.dragId = hit.index;
    if (event.dataTransfer) {
      event.dataTransfer.effectAllowed = 'move';
      // WebKit starts no drag without data.
      event.dataTransfer.setData('text/plain', String(hit.index));
    }
    paintBgmDragState();
  });
  body.addEventListener('dragover', (event) => {
    if (bgmState.dragId === null) return;
    const hit = rowOf(event);
    if (!hit) return;
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'move';
    const direction = dropDirectionOf(hit.row, event.clientY);
    if (bgmState.dragOverId === hit.index && bgmState.dragOverDirection === direction) return;
    bgmState.dragOverId = hit.index;
    bgmState.dragOverDirection = direction;
    paintBgmDragState();
  });
  body.addEventListener('drop', (event) => {
    if (bgmState.dragId === null) return;
    const hit = rowOf(event);
    if (!hit) return;
    event.preventDefault();
    reorderBgmTracks(bgmState.dragId, hit.index, bgmState.dragOverDirection || 'bottom');
    clearDrag();
    renderBgmPageIfShown();
  });
  body.addEventListener('dragend', () => {
    clearDrag();
    renderBgmPageIfShown();
  });
}
