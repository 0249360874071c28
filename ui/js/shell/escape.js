// Escaping of data text for markup.

const TEXT_ENTITIES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '\u00a0': '&nbsp;' };
const ATTRIBUTE_ENTITIES = { ...TEXT_ENTITIES, '"': '&quot;', "'": '&#39;' };

function asText(value) {
  return value === null || value === undefined ? '' : String(value);
}

// For text content: escapes what a text node would. Quotes stay as they are,
// so the result must never be placed inside an attribute value.
export function escapeHtml(value) {
  return asText(value).replace(/[&<>\u00a0]/g, (ch) => TEXT_ENTITIES[ch]);
}

// For attribute values (titles, values, data-*, ids, inline style and src):
// quotes are escaped as well, so data can never close the attribute.
export function escapeAttr(value) {
  return asText(value).replace(/[&<>"'\u00a0]/g, (ch) => ATTRIBUTE_ENTITIES[ch]);
}
