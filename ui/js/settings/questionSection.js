// Content of the user-centre section "question": the common questions.
import { escapeHtml } from '../shell/escape.js';
import { COMMON_FAQ_ITEMS } from '../shell/faq.js';

export function renderQuestionSection(items = COMMON_FAQ_ITEMS) {
  const entries = items.map((item) => '<div class="settings-box settings-faq-item">'
    + `<h4 class="settings-box-title">${escapeHtml(item.title)}</h4>`
    + `<p class="settings-box-desc">${escapeHtml(item.detail)}</p></div>`).join('');
  return `<div class="settings-box settings-faq-box"><div class="settings-box-title">常见问题</div>${entries}</div>`;
}
