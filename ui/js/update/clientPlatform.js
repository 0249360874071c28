// Which desktop system the page runs on: "windows", "macos" or "other".
export function getClientPlatformId(nav = globalThis.navigator) {
  const text = `${nav?.userAgentData?.platform || ''} ${nav?.platform || ''} ${nav?.userAgent || ''}`.toLowerCase();
  if (/windows|win32|win64/.test(text)) return 'windows';
  if (text.includes('mac')) return 'macos';
  return 'other';
}

export function isWindowsClient() {
  return getClientPlatformId() === 'windows';
}

export function isMacClient() {
  return getClientPlatformId() === 'macos';
}
