// Interface icons in one line style: round 4.5-unit strokes on the 64 grid.
// Sidebar entries come in a dark variant and a white ("_白") variant.
import { circle, gearPath, path, rect, svgDocument } from './svg.mjs';

const DARK = '#4a5361';
const SETTINGS_DARK = '#3a3f47';
const WHITE = '#ffffff';

function stroked(color, body) {
  return `<g fill="none" stroke="${color}" stroke-width="4.5" stroke-linecap="round" stroke-linejoin="round">${body}</g>`;
}

const glyphs = {
  // A speaker with two sound waves.
  音效: (c) => stroked(c, path('M10 25h9l13-11v36L19 39h-9z') + path('M41 24a11 11 0 0 1 0 16') + path('M48 17a21 21 0 0 1 0 30')),
  // A cloud with a download arrow.
  云端下载: (c) => stroked(c, path('M20 45h-3a11 11 0 0 1-1-22 15 15 0 0 1 29-3 12 12 0 0 1 3 25h-4') + path('M32 30v24') + path('M24 46l8 8 8-8')),
  // Two beamed notes.
  背景音乐: (c) => stroked(c, path('M24 46V14l28-6v32') + circle(17, 46, 7) + circle(45, 40, 7) + path('M24 22l28-6')),
  // A person.
  个人中心: (c) => stroked(c, circle(32, 22, 10) + path('M12 54c2-11 10-17 20-17s18 6 20 17')),
  // A microphone on a stand.
  录音: (c) => stroked(c, rect(23, 8, 18, 30, { rx: 9 }) + path('M15 30a17 17 0 0 0 34 0') + path('M32 47v9') + path('M23 56h18')),
  // Two overlapping sheets.
  备份_复制: (c) => stroked(c, rect(22, 20, 30, 36, { rx: 5 }) + path('M14 44V13a5 5 0 0 1 5-5h23')),
  // A gear.
  设置: (c) => stroked(c, path(gearPath(32, 32, 25, 19, 8)) + circle(32, 32, 8)),
  // A push pin, filled when the window is pinned.
  置顶: (c) => `<g fill="${c}" stroke="${c}" stroke-width="4.5" stroke-linecap="round" stroke-linejoin="round">${path('M24 8h16l-3 16 9 10H18l9-10z')}${path('M32 34v22', { fill: 'none' })}</g>`,
  取消置顶: (c) => stroked(c, path('M24 8h16l-3 16 9 10H18l9-10z') + path('M32 34v22')),
  // A palette.
  换肤: (c) => stroked(c, path('M32 8C18 8 8 18 8 31c0 13 10 25 23 25 4 0 5-3 3-6-2-4 0-8 5-8h6c6 0 11-5 11-11C56 18 45 8 32 8z'))
    + circle(21, 27, 3.6, { fill: c }) + circle(31, 19, 3.6, { fill: c }) + circle(42, 23, 3.6, { fill: c }),
  // A keyboard, for the hotkey-mode button.
  键盘: (c) => stroked(c, rect(6, 16, 52, 32, { rx: 6 }) + path('M20 40h24'))
    + [14, 24, 34, 44, 50].map((x, i) => (i < 4 ? rect(x - 2.5, 22, 5, 5, { rx: 1.2, fill: c }) : '')).join('')
    + [19, 29, 39, 49].map((x) => rect(x - 2.5, 30, 5, 5, { rx: 1.2, fill: c })).join(''),
  // Import into a tray.
  import: (c) => stroked(c, path('M32 8v30') + path('M21 28l11 11 11-11') + path('M10 40v9a5 5 0 0 0 5 5h34a5 5 0 0 0 5-5v-9')),
  // A pencil.
  edit: (c) => stroked(c, path('M40 12l12 12-28 28H12V40z') + path('M34 18l12 12')),
};

function icon(glyph, color) {
  return svgDocument(glyphs[glyph](color));
}

const SIDEBAR = ['音效', '云端下载', '背景音乐', '个人中心', '录音', '备份_复制'];

export function lineIcons() {
  const icons = [];
  for (const base of SIDEBAR) {
    icons.push({ name: `${base}.png`, size: 48, svg: icon(base, DARK) });
    icons.push({ name: `${base}_白.png`, size: 48, svg: icon(base, WHITE) });
  }
  icons.push({ name: '设置_黑.png', size: 48, svg: icon('设置', SETTINGS_DARK) });
  icons.push({ name: '设置_白.png', size: 48, svg: icon('设置', WHITE) });
  // Header tools are white; light themes darken them with a style filter.
  icons.push({ name: '置顶.png', size: 48, svg: icon('置顶', WHITE) });
  icons.push({ name: '取消置顶.png', size: 48, svg: icon('取消置顶', WHITE) });
  icons.push({ name: '换肤.png', size: 48, svg: icon('换肤', WHITE) });
  icons.push({ name: '键盘.png', size: 48, svg: icon('键盘', WHITE) });
  // Sound-card quick buttons sit on a dark chip.
  icons.push({ name: 'import.png', size: 32, svg: icon('import', WHITE) });
  icons.push({ name: 'edit.png', size: 32, svg: icon('edit', WHITE) });
  return icons;
}

// The brand mark: a rounded tile with a speaker and waves.
export function logoIcon() {
  const body = '<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">'
    + '<stop offset="0" stop-color="#ff7a45"/><stop offset="1" stop-color="#d8342a"/></linearGradient></defs>'
    + rect(2, 2, 60, 60, { rx: 16, fill: 'url(#g)' })
    + stroked(WHITE, path('M14 27h7l11-9v28l-11-9h-7z') + path('M39 25a10 10 0 0 1 0 14') + path('M45 19a18 18 0 0 1 0 26'));
  return { name: 'logo.png', size: 64, svg: svgDocument(body) };
}
