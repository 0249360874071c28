// Checks for values from records that end up in style text or file paths.

const HEX_COLOR = /^#(?:[0-9a-f]{3}|[0-9a-f]{4}|[0-9a-f]{6}|[0-9a-f]{8})$/i;
const FUNCTION_COLOR = /^(?:rgb|rgba|hsl|hsla)\(\s*[0-9.+\-%\s,/deg]*\)$/i;
const NAMED_COLOR = /^[a-z]{3,24}$/i;
const CONTROL_CHARS = /[\u0000-\u001f\u007f]/;
const IMAGE_FILE = /\.(?:png|jpe?g|gif|webp|svg|ico)$/i;

// The colour when it is a plain CSS colour (hex, rgb/hsl with numbers only, or
// a colour keyword), else the empty text: nothing else may reach a style.
export function sanitizeCssColor(value) {
  if (typeof value !== 'string') return '';
  const color = value.trim();
  if (HEX_COLOR.test(color) || FUNCTION_COLOR.test(color) || NAMED_COLOR.test(color)) return color;
  return '';
}

function isAbsoluteText(path) {
  return path.startsWith('/') || /^[A-Za-z]:\//.test(path);
}

// An icon is an image file: a bare file name of the icon folder, or an
// absolute path; a name that climbs out of the folder (".." or a separator)
// is refused.
export function isSafeIconName(name) {
  if (typeof name !== 'string') return false;
  if (name.length > 1024 || CONTROL_CHARS.test(name) || !IMAGE_FILE.test(name)) return false;
  const path = name.replace(/\\/g, '/');
  const segments = path.split('/');
  if (segments.some((segment) => segment === '..' || segment === '.')) return false;
  if (isAbsoluteText(path)) return true;
  return segments.length === 1 && name.replace(IMAGE_FILE, '').trim() !== '';
}
