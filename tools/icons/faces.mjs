// Animal faces for the category icons: flat fills with one dark outline, the
// face centred on a pastel disc. Dogs and cats share one construction so the
// breeds read as one family.
import { circle, ellipse, group, line, mirrored, path, starPath } from './svg.mjs';

export const OUTLINE = '#4a3b35';
const LINE = { stroke: OUTLINE, 'stroke-width': 2.2, 'stroke-linejoin': 'round' };
const THIN = { stroke: OUTLINE, 'stroke-width': 1.6, 'stroke-linecap': 'round', fill: 'none' };

export function disc(color) {
  return circle(32, 32, 30, { fill: color });
}

// A small round "+" badge for the "more" entries.
export function plusBadge(color = '#36b37e') {
  return circle(50, 50, 9, { fill: color, ...LINE })
    + path('M50 45.5v9M45.5 50h9', { stroke: '#ffffff', 'stroke-width': 2.6, 'stroke-linecap': 'round' });
}

function dogEars(style, color) {
  const fill = { fill: color, ...LINE };
  switch (style) {
    case 'pointy':
      return mirrored(path('M18 31 L19 12 L30 21 Z', fill));
    case 'bigPointy':
      return mirrored(path('M17 32 L14 7 L31 20 Z', fill));
    case 'bat':
      return mirrored(path('M18 30 C12 21 13 9 19 9 C25 9 29 17 30 23 Z', fill));
    default:
      return '';
  }
}

function hangingEars(style, color) {
  const fill = { fill: color, ...LINE };
  if (style === 'floppy') return mirrored(ellipse(16.5, 34, 6.5, 12, { ...fill, transform: 'rotate(16 16.5 34)' }));
  if (style === 'long') return mirrored(ellipse(15.5, 39, 6, 15, { ...fill, transform: 'rotate(10 15.5 39)' }));
  if (style === 'semi') return mirrored(path('M18 30 L21 13 L31 20 Z', fill) + path('M21 13 L18 21 L25 18 Z', { fill: OUTLINE, opacity: 0.35 }));
  return '';
}

function dogEyes(color = '#2b2220') {
  return mirrored(circle(26, 34.5, 2.9, { fill: color }) + circle(26.9, 33.6, 0.95, { fill: '#ffffff' }));
}

// opts: fur, ear (colour), earStyle, muzzle, lowerFace (mask colour), blaze,
// mane, tongue, eyes
export function dogFace(opts) {
  const ear = opts.ear || opts.fur;
  let body = '';
  if (opts.mane) body += path(starPath(32, 36, 25, 20, 14), { fill: opts.mane, ...LINE });
  body += dogEars(opts.earStyle, ear);
  body += ellipse(32, 36, 16, 15, { fill: opts.fur, ...LINE });
  body += '<clipPath id="head"><ellipse cx="32" cy="36" rx="16" ry="15"/></clipPath>';
  let inside = '';
  if (opts.lowerFace) inside += path('M14 38 C19 31 25 31 29 29 L32 35 L35 29 C39 31 45 31 50 38 L50 56 L14 56 Z', { fill: opts.lowerFace });
  if (opts.blaze) inside += path('M29.5 20 Q32 18.5 34.5 20 L35 36 L29 36 Z', { fill: opts.blaze });
  body += group(inside, { 'clip-path': 'url(#head)' });
  body += hangingEars(opts.earStyle, ear);
  body += ellipse(32, 44, 8.5, 6.3, { fill: opts.muzzle || '#f6e6cf', stroke: OUTLINE, 'stroke-width': 1.4 });
  body += dogEyes(opts.eyes);
  body += ellipse(32, 40.8, 3.6, 2.6, { fill: '#2b2220' });
  if (opts.tongue) body += path('M29.6 47.2 q2.4 4.4 4.8 0 z', { fill: '#ef7b8a', stroke: OUTLINE, 'stroke-width': 1.2 });
  body += path('M32 43.4v2.8M32 46.2q-2.8 2.4-5 0.6M32 46.2q2.8 2.4 5 0.6', THIN);
  return body;
}

function catEyes(iris, pupil = '#231c1a') {
  return mirrored(ellipse(25.5, 36.5, 3, 3.5, { fill: iris, stroke: OUTLINE, 'stroke-width': 1 })
    + ellipse(25.5, 36.7, 1.05, 2.6, { fill: pupil })
    + circle(26.3, 35.3, 0.8, { fill: '#ffffff' }));
}

function whiskers(color = OUTLINE) {
  const attrs = { stroke: color, 'stroke-width': 1.2, 'stroke-linecap': 'round' };
  return mirrored(line(22, 43, 11, 41, attrs) + line(22, 45.2, 11, 46.5, attrs));
}

// opts: fur, earInner, big (sphynx ears), eyes, pattern(head-clipped markup),
// earColor, cheeks, whiskerColor
export function catFace(opts) {
  const earColor = opts.earColor || opts.fur;
  const outer = opts.big ? 'M14 35 L11 6 L31 21 Z' : 'M16 33 L17 11 L31 23 Z';
  const inner = opts.big ? 'M17 29 L15 12 L27 22 Z' : 'M19.5 28 L20 16 L27 23 Z';
  let body = mirrored(path(outer, { fill: earColor, ...LINE }) + path(inner, { fill: opts.earInner || '#f3a7b5' }));
  if (opts.cheeks) body += mirrored(ellipse(17, 42, 6, 6.5, { fill: opts.cheeks, ...LINE }));
  body += ellipse(32, 37, 17, 14.5, { fill: opts.fur, ...LINE });
  body += '<clipPath id="head"><ellipse cx="32" cy="37" rx="17" ry="14.5"/></clipPath>';
  if (opts.pattern) body += group(opts.pattern, { 'clip-path': 'url(#head)' });
  body += ellipse(32, 37, 17, 14.5, { fill: 'none', ...LINE });
  body += catEyes(opts.eyes || '#8cc63f');
  body += path('M29.8 42 h4.4 l-2.2 2.5 z', { fill: '#e9899a' });
  body += path('M32 44.5q-2 2.6-4.4 1.3M32 44.5q2 2.6 4.4 1.3', THIN);
  body += whiskers(opts.whiskerColor);
  return body;
}
