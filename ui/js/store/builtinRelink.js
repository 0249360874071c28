// Re-links every built-in slot and track to its clip once the built-in music
// folder is known.
import { pageHooks } from '../shell/pageHooks.js';
import { allSlots } from './library.js';
import { hydrateBuiltinAudioItem } from './builtinAudio.js';

export function hydrateBuiltinAudioSources() {
  for (const slot of allSlots()) hydrateBuiltinAudioItem(slot);
  const tracks = pageHooks.listBgmTracks();
  if (Array.isArray(tracks)) tracks.forEach(hydrateBuiltinAudioItem);
}
