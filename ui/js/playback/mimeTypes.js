// MIME types of the audio files the players read from disk, by extension.
const MIME_BY_EXTENSION = Object.freeze({
  mp3: 'audio/mpeg',
  wav: 'audio/wav',
  ogg: 'audio/ogg',
  m4a: 'audio/mp4',
  aac: 'audio/mp4',
  flac: 'audio/flac',
  webm: 'audio/webm',
});

// The text after the last "." decides; anything unknown is taken as MP3,
// which is what the library mostly holds.
export function detectAudioMimeType(path) {
  const text = String(path ?? '');
  const dot = text.lastIndexOf('.');
  const extension = dot >= 0 ? text.slice(dot + 1).toLowerCase() : '';
  return Object.hasOwn(MIME_BY_EXTENSION, extension) ? MIME_BY_EXTENSION[extension] : 'audio/mpeg';
}
