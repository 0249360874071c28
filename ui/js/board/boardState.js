// Runtime state of the sound board; nothing here is stored.

export const boardState = {
  // The last drag log lines, oldest first.
  dragDebugEntries: [],
  // The slot the next file chosen in the sound file input goes into.
  importTargetCategory: null,
  importTargetIndex: null,
};

// The one context menu of the page. The sound menu is this module's; the
// cloud and download lists show their own entries in the same element.
export const contextMenuState = {
  open: false,
  menuKind: 'sound',
  categoryId: null,
  soundIndex: null,
  itemId: null,
};
