// Small SVG building blocks shared by the icon sets. Every icon is drawn on a
// 64 x 64 grid.

export const GRID = 64;

export function svgDocument(body) {
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${GRID} ${GRID}" width="${GRID}" height="${GRID}">${body}</svg>`;
}

function attributes(attrs) {
  return Object.entries(attrs)
    .filter(([, value]) => value !== undefined && value !== null)
    .map(([key, value]) => ` ${key}="${value}"`)
    .join('');
}

export const circle = (cx, cy, r, attrs = {}) => `<circle cx="${cx}" cy="${cy}" r="${r}"${attributes(attrs)}/>`;
export const ellipse = (cx, cy, rx, ry, attrs = {}) => `<ellipse cx="${cx}" cy="${cy}" rx="${rx}" ry="${ry}"${attributes(attrs)}/>`;
export const rect = (x, y, width, height, attrs = {}) => `<rect x="${x}" y="${y}" width="${width}" height="${height}"${attributes(attrs)}/>`;
export const path = (d, attrs = {}) => `<path d="${d}"${attributes(attrs)}/>`;
export const line = (x1, y1, x2, y2, attrs = {}) => `<line x1="${x1}" y1="${y1}" x2="${x2}" y2="${y2}"${attributes(attrs)}/>`;
export const group = (content, attrs = {}) => `<g${attributes(attrs)}>${content}</g>`;

// Mirror of a shape drawn on the left half, for symmetric faces.
export const mirrored = (content) => `${content}<g transform="translate(64 0) scale(-1 1)">${content}</g>`;

// A gear outline: teeth around a ring, as one closed path.
export function gearPath(cx, cy, outer, inner, teeth) {
  const points = [];
  const step = (Math.PI * 2) / teeth;
  for (let i = 0; i < teeth; i += 1) {
    const a = i * step - Math.PI / 2;
    const corners = [
      [a - step * 0.5, inner],
      [a - step * 0.22, inner],
      [a - step * 0.16, outer],
      [a + step * 0.16, outer],
      [a + step * 0.22, inner],
    ];
    for (const [angle, radius] of corners) {
      points.push(`${(cx + Math.cos(angle) * radius).toFixed(2)} ${(cy + Math.sin(angle) * radius).toFixed(2)}`);
    }
  }
  return `M${points.join(' L')} Z`;
}

// A five-pointed star (or flower centre points) as one path.
export function starPath(cx, cy, outer, inner, points = 5) {
  const coords = [];
  for (let i = 0; i < points * 2; i += 1) {
    const radius = i % 2 === 0 ? outer : inner;
    const angle = (Math.PI / points) * i - Math.PI / 2;
    coords.push(`${(cx + Math.cos(angle) * radius).toFixed(2)} ${(cy + Math.sin(angle) * radius).toFixed(2)}`);
  }
  return `M${coords.join(' L')} Z`;
}
