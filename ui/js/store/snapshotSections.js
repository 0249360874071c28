// Sections of the store snapshot that other parts of the page own: "bgm",
// "cloud", "recorder" and "share". The owner registers how to collect its
// section and how to apply a stored one:
//
//   registerSnapshotSection('bgm', { collect: () => ({ ... }), restore: (stored) => { ... } });
//
// restore gets the stored value as it was loaded (undefined when the snapshot
// had none); indexes of stored music tracks are already unique. What collect
// answers is copied with in-memory addresses (data:, blob:) emptied. Until its
// owner registers, a stored section is kept as it was loaded (with in-memory
// addresses removed) and saved back unchanged, so no stored data is lost.
import { storeRuntime } from './storeRuntime.js';
import { sectionDefaults } from './sectionDefaults.js';
import { scrubInMemoryAddresses } from './scrubAddresses.js';
import { isPlainRecord } from './values.js';

export const OWNED_SECTION_NAMES = Object.freeze(Object.keys(sectionDefaults));

const owners = new Map();
const keptSections = new Map();

function assertSectionName(name) {
  if (!OWNED_SECTION_NAMES.includes(name)) throw new Error(`unknown snapshot section: ${name}`);
}

export function registerSnapshotSection(name, { collect, restore }) {
  assertSectionName(name);
  if (typeof collect !== 'function' || typeof restore !== 'function') {
    throw new TypeError(`snapshot section ${name} needs collect and restore functions`);
  }
  owners.set(name, { collect, restore });
  // An owner that arrives after the store was loaded takes over what was kept.
  if (storeRuntime.ready && keptSections.has(name)) {
    const kept = keptSections.get(name);
    keptSections.delete(name);
    restore(kept);
  }
}

export function hasSectionOwner(name) {
  return owners.has(name);
}

export function collectSection(name) {
  assertSectionName(name);
  const owner = owners.get(name);
  // Whatever an owner collects, no in-memory address reaches the state file.
  if (owner) return scrubInMemoryAddresses(owner.collect());
  if (keptSections.has(name)) return keptSections.get(name);
  return sectionDefaults[name]();
}

export function restoreSection(name, stored) {
  assertSectionName(name);
  const owner = owners.get(name);
  if (owner) {
    owner.restore(stored);
    return;
  }
  if (isPlainRecord(stored)) keptSections.set(name, scrubInMemoryAddresses(stored));
  else keptSections.delete(name);
}
