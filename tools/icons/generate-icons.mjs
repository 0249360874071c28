#!/usr/bin/env node
// Draws the page's icons as SVG and renders them to PNG under ui/icons/.
// Needs rsvg-convert (Debian package librsvg2-bin). Run from anywhere:
//   node tools/icons/generate-icons.mjs [--svg-dir DIR]
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { lineIcons, logoIcon } from './lineIcons.mjs';
import { categoryIcons } from './categoryIcons.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const outDir = join(root, 'ui', 'icons');

export function allIcons() {
  return [...lineIcons(), logoIcon(), ...categoryIcons()];
}

function main() {
  const svgDirFlag = process.argv.indexOf('--svg-dir');
  const keepSvg = svgDirFlag !== -1 ? resolve(process.argv[svgDirFlag + 1]) : '';
  const workDir = keepSvg || mkdtempSync(join(tmpdir(), 'pellow-icons-'));
  mkdirSync(workDir, { recursive: true });
  mkdirSync(outDir, { recursive: true });
  const icons = allIcons();
  for (const icon of icons) {
    const svgFile = join(workDir, icon.name.replace(/\.png$/, '.svg'));
    writeFileSync(svgFile, icon.svg);
    execFileSync('rsvg-convert', ['-w', String(icon.size), '-h', String(icon.size), '-o', join(outDir, icon.name), svgFile]);
  }
  if (!keepSvg) rmSync(workDir, { recursive: true, force: true });
  console.log(`wrote ${icons.length} icons to ${outDir}`);
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
