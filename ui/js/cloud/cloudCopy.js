// "复制" of a cloud sound: a clipboard payload the sounds page can paste.
import { state } from '../shell/state.js';
import { scheduleAppStoreSave } from '../shell/pageHooks.js';
import { renderControls } from '../shell/controls.js';
import { getCloudItemById, findDownloadByCloudId } from './cloudState.js';
import { setCloudStatus, quoted } from './cloudStatus.js';

export function buildCloudClipboardPayload(item, entry) {
  const address = entry ? entry.originAudioUrl || entry.audioUrl || item.audioUrl : item.audioUrl;
  return {
    sourceType: 'sound',
    name: item.name,
    src: entry?.src || `cloud://${item.id}`,
    audioUrl: address,
    originAudioUrl: address,
    mediaPath: entry?.mediaPath || '',
    filePath: entry?.filePath || '',
    sourceLabel: entry ? '云端音效(已下载)' : '云端音效',
    duration: item.duration,
    rangeMax: item.duration,
  };
}

export function copyCloudItem(cloudId) {
  const item = getCloudItemById(cloudId);
  if (!item) return false;
  state.clipboard = buildCloudClipboardPayload(item, findDownloadByCloudId(cloudId));
  scheduleAppStoreSave();
  renderControls();
  setCloudStatus(`已复制 ${quoted(item.name)}，可在我的音效中粘贴。`);
  return true;
}
