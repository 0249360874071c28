// Random-suffixed ids of exported attachments, recordings and new categories.
export function randomHex6() {
  return Math.floor(Math.random() * 0x1000000).toString(16).padStart(6, '0');
}

export function timedId(prefix) {
  return `${prefix}${Date.now()}-${randomHex6()}`;
}
