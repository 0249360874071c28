// Choosing the audio output. The web view has no working per-element choice,
// so the native side asks the sound server to keep every stream of the web
// view (media elements and audio contexts alike) on the chosen output; the
// page learns whether that is possible from the device listing.
import { invokeNative } from '../shell/bridge.js';

export const outputRoutingState = {
  // The sound server answered the last listing.
  available: false,
  // The id last routed to by the native side, or null before the first.
  routedId: null,
};

export function normalizeAudioOutputDeviceId(id) {
  const text = typeof id === 'string' ? id.trim() : '';
  return text || 'default';
}

export function supportsAudioOutputRouting() {
  return outputRoutingState.available;
}

// The outputs of the sound server as {available, devices: [{id, description}]};
// null without the native side.
export async function listSoundServerOutputs() {
  outputRoutingState.available = false;
  const answer = await invokeNative('list_audio_output_devices');
  outputRoutingState.available = Boolean(answer?.available);
  return answer;
}

// Routes all of the page's sound; throws the native refusal.
export async function routeAllAudioTo(id) {
  const deviceId = normalizeAudioOutputDeviceId(id);
  await invokeNative('set_audio_output_device', { deviceId });
  outputRoutingState.routedId = deviceId;
}

// An element or a context plays wherever the page's sound is routed: true
// once the routing to `id` is in force; false without output selection.
async function routeTarget(target, id) {
  if (!target || !supportsAudioOutputRouting()) return false;
  const deviceId = normalizeAudioOutputDeviceId(id);
  if (outputRoutingState.routedId !== deviceId) await routeAllAudioTo(deviceId);
  return true;
}

export function applyAudioOutputToElement(element, id) {
  return routeTarget(element, id);
}

export function applyAudioOutputToContext(context, id) {
  return routeTarget(context, id);
}
