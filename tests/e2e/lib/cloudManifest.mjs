// Scrambles a cloud manifest the way the shipped manifest file is scrambled:
// XOR with the configured manifest key, then Base64.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const { manifestKey } = JSON.parse(readFileSync(path.join(repoRoot, 'pellow.conf.json'), 'utf8')).cloud;

export function scramble(text) {
  const bytes = Buffer.from(text, 'utf8');
  const key = Buffer.from(manifestKey, 'utf8');
  for (let i = 0; i < bytes.length; i += 1) bytes[i] ^= key[i % key.length];
  return bytes.toString('base64');
}
