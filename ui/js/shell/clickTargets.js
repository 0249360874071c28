// Small tests on click targets shared by the shell's handlers.

// The element an event happened on (a text node gives its parent).
export function elementFromEventTarget(target) {
  if (!target) return null;
  if (typeof target.closest === 'function') return target;
  return target.parentElement ?? null;
}

// Clicks on the editor's own controls leave the floating menus alone.
export function isEditorControl(element) {
  if (!element) return false;
  if (element.closest('.editor-btn')) return true;
  const button = element.closest('button');
  return Boolean(button && button.id.includes('editor'));
}
