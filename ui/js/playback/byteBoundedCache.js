// A map of made addresses that keeps at most a number of bytes: the least
// recently used entries go first, never one that is in use right now. An
// entry larger than the whole bound is kept only until the next one comes.
export class ByteBoundedCache {
  constructor({ maxBytes, isInUse = () => false, onEvict = () => {} }) {
    this.maxBytes = maxBytes;
    this.isInUse = isInUse;
    this.onEvict = onEvict;
    this.entries = new Map();
    this.bytes = 0;
  }

  get size() {
    return this.entries.size;
  }

  has(key) {
    return this.entries.has(key);
  }

  get(key) {
    const entry = this.entries.get(key);
    if (!entry) return undefined;
    this.entries.delete(key);
    this.entries.set(key, entry);
    return entry.value;
  }

  set(key, value, bytes) {
    this.delete(key);
    this.entries.set(key, { value, bytes });
    this.bytes += bytes;
    this.trim(key);
    return this;
  }

  delete(key) {
    const entry = this.entries.get(key);
    if (!entry) return false;
    this.entries.delete(key);
    this.bytes -= entry.bytes;
    return true;
  }

  trim(keep) {
    for (const [key, entry] of [...this.entries]) {
      if (this.bytes <= this.maxBytes) return;
      if (key === keep || this.isInUse(entry.value)) continue;
      this.delete(key);
      this.onEvict(entry.value, key);
    }
  }
}
