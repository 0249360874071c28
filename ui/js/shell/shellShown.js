// Runs a notice once the application shell is visible: the start-up keeps it
// hidden while the store loads, and a toast shown then would go unseen.
export function afterShellShown(fn) {
  const doc = globalThis.document;
  const wrapper = doc?.getElementById('app-wrapper');
  const View = doc?.defaultView;
  if (!wrapper || !wrapper.classList.contains('hidden') || typeof View?.MutationObserver !== 'function') {
    fn();
    return;
  }
  const observer = new View.MutationObserver(() => {
    if (wrapper.classList.contains('hidden')) return;
    observer.disconnect();
    fn();
  });
  observer.observe(wrapper, { attributes: true, attributeFilter: ['class'] });
}
