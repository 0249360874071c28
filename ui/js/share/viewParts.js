// Markup pieces shared by the backup page's views.
import { escapeHtml, escapeAttr } from '../shell/escape.js';

export function renderShareSteps(labels, current) {
  const items = labels.map((label, position) => {
    const active = position === current ? ' active' : '';
    return `<div class="share-step${active}"><span class="share-step-no">${position + 1}</span>`
      + `<span class="share-step-label">${escapeHtml(label)}</span></div>`;
  });
  return `<div class="share-steps">${items.join('')}</div>`;
}

export function renderShareCard(title, body) {
  return `<div class="share-card"><div class="share-card-title">${title}</div>${body}</div>`;
}

export function renderShareButton(action, label, { disabled = false, primary = false } = {}) {
  const className = primary ? 'share-btn share-btn-primary' : 'share-btn';
  return `<button type="button" class="${className}" data-share-action="${escapeAttr(action)}"${disabled ? ' disabled' : ''}>`
    + `${escapeHtml(label)}</button>`;
}

export function renderShortcutRadios(name, include, yesLabel, noLabel) {
  const radio = (value, label, checked) => `<label class="share-radio"><input type="radio" name="${escapeAttr(name)}" `
    + `value="${value}"${checked ? ' checked' : ''}><span>${escapeHtml(label)}</span></label>`;
  return `<div class="share-radios">${radio('yes', yesLabel, include)}${radio('no', noLabel, !include)}</div>`;
}

export function renderShareActions(buttons) {
  return `<div class="share-actions">${buttons.join('')}</div>`;
}

// Line breaks of the text are kept by the style sheet (pre-line).
export function renderShareBanner(text, type) {
  if (!text) return '';
  const tone = type === 'error' ? 'error' : 'success';
  return `<div class="share-banner share-banner-${tone}">${escapeHtml(text)}</div>`;
}

// The last step of either flow: the summary lines, the feedback and the
// buttons "上一步" and confirm, both held while the run goes on.
export function renderShareConfirmStep({ title, lines, feedback, action, label, running, done }) {
  const body = lines.map((line) => `<div class="share-line">${escapeHtml(line)}</div>`).join('') + feedback;
  return renderShareCard(title, body)
    + renderShareActions([
      renderShareButton('prev-step', '上一步', { disabled: running }),
      renderShareButton(action, label, { primary: true, disabled: running || done }),
    ]);
}
