// The page's modules import each other without a cycle: in a cycle, a module
// can run before what it imports exists, and the order of the imports decides
// what works. Walks the real graph from the entry.
import test from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const jsRoot = fileURLToPath(new URL('../../../ui/js/', import.meta.url));

// import ... from '...', import '...', export ... from '...', import('...').
const IMPORT_FORMS = [
  /\bimport\s*(?:[\w$*{}\s,]+?\s*from\s*)?['"]([^'"]+)['"]/g,
  /\bexport\s*(?:\*(?:\s*as\s+[\w$]+)?|\{[^}]*\})\s*from\s*['"]([^'"]+)['"]/g,
  /\bimport\s*\(\s*['"]([^'"]+)['"]\s*\)/g,
];

function withoutComments(source) {
  return source.replace(/\/\*[\s\S]*?\*\//g, '').replace(/^\s*\/\/.*$/gm, '');
}

function importsOf(source, file) {
  const code = withoutComments(source);
  const found = new Set();
  for (const form of IMPORT_FORMS) {
    for (const match of code.matchAll(form)) {
      if (match[1].startsWith('.')) found.add(path.resolve(path.dirname(file), match[1]));
    }
  }
  return [...found];
}

function buildGraph(entry) {
  const graph = new Map();
  const pending = [entry];
  while (pending.length) {
    const file = pending.pop();
    if (graph.has(file)) continue;
    const edges = importsOf(readFileSync(file, 'utf8'), file);
    graph.set(file, edges);
    pending.push(...edges);
  }
  return graph;
}

// Depth-first search; answers every cycle found as a list of files, the first
// repeated at the end.
function findCycles(graph) {
  const cycles = [];
  const done = new Set();
  const stack = [];
  const onStack = new Set();
  const visit = (file) => {
    stack.push(file);
    onStack.add(file);
    for (const next of graph.get(file) || []) {
      if (onStack.has(next)) cycles.push([...stack.slice(stack.indexOf(next)), next]);
      else if (!done.has(next)) visit(next);
    }
    stack.pop();
    onStack.delete(file);
    done.add(file);
  };
  for (const file of graph.keys()) if (!done.has(file)) visit(file);
  return cycles;
}

const relative = (file) => path.relative(jsRoot, file);

test('the walk reads every import form', () => {
  const file = path.join(jsRoot, 'a/b.js');
  const source = `import { x } from './x.js';
import './side.js';
import * as all from '../all.js';
export { y } from './y.js';
export * from "./z.js";
export * as named from './w.js';
const lazy = () => import('./lazy.js');
// import { gone } from './comment.js';
import { outside } from 'node:fs';`;
  assert.deepEqual(importsOf(source, file).map(relative).sort(), [
    'a/lazy.js', 'a/side.js', 'a/w.js', 'a/x.js', 'a/y.js', 'a/z.js', 'all.js',
  ]);
  const graph = new Map([['a', ['b']], ['b', ['c']], ['c', ['a']], ['d', ['d']]]);
  assert.deepEqual(findCycles(graph), [['a', 'b', 'c', 'a'], ['d', 'd']]);
});

test('no module of the page takes part in an import cycle', () => {
  const graph = buildGraph(path.join(jsRoot, 'main.js'));
  assert.ok(graph.size > 200, `the walk reached only ${graph.size} modules`);
  const cycles = findCycles(graph).map((cycle) => cycle.map(relative).join(' -> '));
  assert.deepEqual(cycles, [], `import cycles:\n${cycles.join('\n')}`);
});
