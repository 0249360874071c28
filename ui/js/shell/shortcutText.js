// The one text form of every hotkey: modifiers Ctrl, Alt, Shift, Super (each
// once, in that order) followed by the other keys, joined by "+". The same
// text is stored, compared, shown and sent to the native registry.

export const MODIFIER_ORDER = Object.freeze(['Ctrl', 'Alt', 'Shift', 'Super']);
const MODIFIERS = new Set(MODIFIER_ORDER);

const TOKEN_ALIASES = [
  [['CONTROL', 'CTRL', 'COMMANDORCONTROL', 'COMMANDORCTRL', 'CMDORCTRL', 'CMDORCONTROL'], 'Ctrl'],
  [['ALT', 'OPTION'], 'Alt'],
  [['SHIFT'], 'Shift'],
  [['SUPER', 'META', 'COMMAND', 'CMD', 'WIN', 'WINDOWS'], 'Super'],
  [['SPACE', 'SPACEBAR'], 'Space'],
  [['ARROWUP', 'UP'], 'Up'],
  [['ARROWDOWN', 'DOWN'], 'Down'],
  [['ARROWLEFT', 'LEFT'], 'Left'],
  [['ARROWRIGHT', 'RIGHT'], 'Right'],
];
const ALIAS_BY_UPPER = new Map(TOKEN_ALIASES.flatMap(([names, canonical]) => names.map((name) => [name, canonical])));

// Keys that only modify another key (or are no key at all: dead keys and
// input-method keys). Pressed alone they give no shortcut; the AltGr and
// Super keys are reported under several names depending on the web view.
const NON_SHORTCUT_KEYS = new Set([
  'Control', 'Shift', 'Alt', 'Meta', 'AltGraph', 'Super', 'Hyper', 'OS', 'Win',
  'Fn', 'FnLock', 'Symbol', 'SymbolLock', 'CapsLock', 'NumLock',
  'Dead', 'Unidentified', 'Process', 'Compose',
]);

function characters(text) {
  return [...text];
}

export function normalizeShortcutToken(token) {
  const text = String(token ?? '').trim();
  if (!text) return '';
  const upper = text.toUpperCase();
  const alias = ALIAS_BY_UPPER.get(upper);
  if (alias) return alias;
  let match = /^KEY([A-Z])$/.exec(upper);
  if (match) return match[1];
  match = /^DIGIT([0-9])$/.exec(upper);
  if (match) return match[1];
  match = /^NUMPAD([0-9])$/.exec(upper);
  if (match) return `Num${match[1]}`;
  if (/^F[0-9]{1,2}$/.test(upper)) return upper;
  if (characters(text).length === 1) {
    // A character whose upper case is longer (ß -> SS) stays as typed: it
    // would otherwise turn into a different key name.
    return characters(upper).length === 1 ? upper : text;
  }
  return text;
}

export function normalizeShortcutText(value) {
  if (value === null || value === undefined || value === '') return '';
  const tokens = String(value).split('+').map(normalizeShortcutToken).filter(Boolean);
  if (!tokens.length) return '';
  const modifiers = MODIFIER_ORDER.filter((modifier) => tokens.includes(modifier));
  const keys = tokens.filter((token) => !MODIFIERS.has(token));
  return [...modifiers, ...keys].join('+');
}

export function shortcutEquals(a, b) {
  const left = normalizeShortcutText(a);
  return left !== '' && left === normalizeShortcutText(b);
}

// True for a text made of modifiers only ("Ctrl+Shift"): no key service can
// bind it and no key press matches it.
export function isModifierOnlyShortcut(shortcut) {
  const text = normalizeShortcutText(shortcut);
  return text !== '' && text.split('+').every((token) => MODIFIERS.has(token));
}

function keyName(key) {
  if (key === ' ') return 'Space';
  if (characters(key).length === 1) return key.toUpperCase();
  if (key.startsWith('Arrow')) return key.slice('Arrow'.length);
  return key;
}

// The shortcut a key press stands for; empty for a modifier or another
// non-key pressed alone, and never a text of modifiers only.
export function normalizeShortcutKey(event) {
  const key = typeof event?.key === 'string' ? event.key : '';
  if (!key || NON_SHORTCUT_KEYS.has(key)) return '';
  const parts = [];
  if (event.ctrlKey) parts.push('Ctrl');
  if (event.altKey) parts.push('Alt');
  if (event.shiftKey) parts.push('Shift');
  if (event.metaKey) parts.push('Super');
  parts.push(keyName(key));
  const shortcut = normalizeShortcutText(parts.join('+'));
  // "+" separates tokens, so the plus key leaves its modifiers alone.
  return isModifierOnlyShortcut(shortcut) ? '' : shortcut;
}
