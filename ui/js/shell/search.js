// The global search box in the header and its result panel.
import { state } from './state.js';
import { dom } from './dom.js';
import { uiText } from './uiText.js';
import { pageHooks } from './pageHooks.js';
import { escapeAttr, escapeHtml } from './escape.js';
import { getCategoryTitle } from './categoryTitle.js';
import { searchPlaceholderFor, searchQuickEntries } from './searchEntries.js';

const CLOUD_HIT_LIMIT = 6;
const DOWNLOAD_HIT_LIMIT = 6;
const SOUND_HITS_PER_CATEGORY = 8;

function searchBox() {
  return globalThis.document?.getElementById('top-search') ?? null;
}

export function setSearchPlaceholder(routeId) {
  if (dom.searchInput) dom.searchInput.placeholder = searchPlaceholderFor(routeId);
}

export function hideSearchPanel() {
  dom.searchPanel?.classList.add('hidden');
}

export function clearSearch() {
  state.query = '';
  if (dom.searchInput) dom.searchInput.value = '';
  if (dom.searchPanel) {
    dom.searchPanel.classList.add('hidden');
    dom.searchPanel.innerHTML = '';
  }
  searchBox()?.classList.remove('has-value');
}

function matchesQuery(parts, query) {
  return parts.filter((part) => part !== null && part !== undefined).join(' ').toLowerCase().includes(query);
}

function tagsOf(record) {
  return Array.isArray(record?.tags) ? record.tags.map(String) : [];
}

export function collectSearchHits(query) {
  const quick = searchQuickEntries.filter((entry) => `${entry.title} ${entry.detail}`.toLowerCase().includes(query));
  const cloud = (pageHooks.listCloudItems() || [])
    .filter((item) => matchesQuery([item.name, item.note, ...tagsOf(item)], query))
    .slice(0, CLOUD_HIT_LIMIT);
  const downloads = (pageHooks.listDownloadEntries() || [])
    .filter((entry) => matchesQuery([entry.name, entry.note, ...tagsOf(entry)], query))
    .slice(0, DOWNLOAD_HIT_LIMIT);
  const soundGroups = [];
  for (const category of pageHooks.getCategories() || []) {
    const slots = (pageHooks.getVisibleSounds(category.id) || [])
      .filter((slot) => slot && slot.name)
      .slice(0, SOUND_HITS_PER_CATEGORY);
    if (slots.length) soundGroups.push({ category, slots });
  }
  return { quick, cloud, downloads, soundGroups };
}

function groupMarkup(title, itemsMarkup) {
  return `<div class="search-group"><div class="search-group-title">${escapeHtml(title)}</div>${itemsMarkup}</div>`;
}

function itemMarkup(attributes, title, detail) {
  return `<button type="button" class="search-item" ${attributes}>`
    + `<span class="search-item-title">${escapeHtml(title)}</span>`
    + `<small class="search-item-detail">${escapeHtml(detail)}</small></button>`;
}

function quickEntryMarkup(entry) {
  let attributes = `data-search-route="${escapeAttr(entry.route)}"`;
  if (entry.section && entry.route === 'settings') attributes += ` data-search-settings="${escapeAttr(entry.section)}"`;
  if (entry.section && entry.route === 'user-center') attributes += ` data-search-user-center="${escapeAttr(entry.section)}"`;
  return itemMarkup(attributes, entry.title, entry.detail);
}

function cloudHitMarkup(item) {
  const tags = tagsOf(item);
  const detail = tags.length
    ? `${pageHooks.getCloudCategoryTitle(item.categoryId) || ''} / ${tags.join(' · ')}`
    : '云端音效';
  return itemMarkup(`data-search-cloud="${escapeAttr(item.id)}"`, item.name, detail);
}

function downloadHitMarkup(entry) {
  const detail = entry.lastCategoryId ? `最近设置到 ${getCategoryTitle(entry.lastCategoryId)}` : '尚未设置到本地';
  return itemMarkup(`data-search-download="${escapeAttr(entry.id)}"`, entry.name, detail);
}

function soundHitMarkup(categoryId, slot) {
  const attributes = `data-search-category="${escapeAttr(categoryId)}" data-search-index="${escapeAttr(slot.index)}"`;
  return itemMarkup(attributes, slot.name, slot.src || uiText.tileMeta);
}

export function searchPanelMarkup(hits) {
  const groups = [];
  if (hits.quick.length) groups.push(groupMarkup('快捷入口', hits.quick.map(quickEntryMarkup).join('')));
  if (hits.cloud.length) groups.push(groupMarkup('云端音效', hits.cloud.map(cloudHitMarkup).join('')));
  if (hits.downloads.length) groups.push(groupMarkup('下载音效', hits.downloads.map(downloadHitMarkup).join('')));
  for (const { category, slots } of hits.soundGroups) {
    groups.push(groupMarkup(category.name, slots.map((slot) => soundHitMarkup(category.id, slot)).join('')));
  }
  return groups.length ? groups.join('') : groupMarkup(uiText.noSearchResult, '');
}

export function renderSearchResults() {
  const panel = dom.searchPanel;
  if (!panel) return;
  const query = String(state.query || '').trim().toLowerCase();
  if (!query) {
    panel.classList.add('hidden');
    panel.innerHTML = '';
    searchBox()?.classList.remove('has-value');
    return;
  }
  searchBox()?.classList.add('has-value');
  panel.innerHTML = searchPanelMarkup(collectSearchHits(query));
  panel.classList.toggle('hidden', Boolean(state.miniMode));
}
