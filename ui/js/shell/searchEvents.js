// The search box's handlers: typing filters the results and the page shown.
import { state } from './state.js';
import { dom } from './dom.js';
import { uiText } from './uiText.js';
import { elementFromEventTarget, isEditorControl } from './clickTargets.js';
import { hideSearchPanel, renderSearchResults } from './search.js';
import { renderCurrentPage } from './routing.js';

export function bindSearchEvents(doc = globalThis.document) {
  const input = dom.searchInput;
  if (input) {
    input.placeholder = uiText.searchPlaceholder;
    input.addEventListener('focus', () => renderSearchResults());
    input.addEventListener('input', () => {
      state.query = input.value;
      renderSearchResults();
      renderCurrentPage();
    });
  }
  dom.searchTrigger?.addEventListener('click', () => {
    input?.focus();
    renderSearchResults();
  });
  doc.addEventListener('click', (event) => {
    const target = elementFromEventTarget(event.target);
    if (!target || target.closest('.top-search') || isEditorControl(target)) return;
    hideSearchPanel();
  });
}
