// Importing an audio file into a slot: the file goes into the media folder
// and the slot plays it from there; its hotkeys, cut and style stay.
import { state } from '../shell/state.js';
import { dom } from '../shell/dom.js';
import { pageHooks, scheduleAppStoreSave } from '../shell/pageHooks.js';
import { saveMediaAsset, importMediaFile } from '../store/mediaAssets.js';
import { chooseMediaFiles, isPickedPathFile } from '../store/mediaPick.js';
import { showToast } from '../shell/toasts.js';
import { startProgressToast, percentText } from '../shell/progressToast.js';
import { localFileAddress } from '../store/mediaPaths.js';
import { replaceSoundFields } from '../store/soundFields.js';
import { boardState } from './boardState.js';
import { findSlotInCategory, sameIndex } from './slotLookup.js';
import { getEditorCurrentSound } from '../editor/editorState.js';
import { bumpBackupHint } from './backupHint.js';
import { renderMySoundsModule } from './gridRender.js';
import { loadSoundDuration } from '../playback/soundDuration.js';

// "a.b.mp3" gives "a.b"; a name that would be left empty stays whole.
export function fileNameWithoutExtension(fileName) {
  const name = String(fileName ?? '');
  const stripped = name.replace(/\.[^.]*$/, '');
  return stripped || name;
}

const SOUND_CHOOSER_TITLE = '选择音效文件';
const SOUND_ACCEPT = 'audio/*,.mp3,.wav,.ogg,.m4a,.flac,.aac,.webm';

// The native chooser when the shell has one (the file is then copied by
// path), else the page's file input.
export function requestSoundImport(categoryId, soundIndex) {
  boardState.importTargetCategory = categoryId;
  boardState.importTargetIndex = Number(soundIndex);
  const input = dom.soundFileInput;
  const choosing = chooseMediaFiles({ title: SOUND_CHOOSER_TITLE, accept: input?.accept || SOUND_ACCEPT });
  if (!choosing) {
    input?.click();
    return;
  }
  choosing.then((files) => {
    if (files?.length) startSoundImport(files[0]);
  });
}

function inMemoryAddress(file) {
  try {
    return globalThis.URL.createObjectURL(file);
  } catch {
    return '';
  }
}

// The slot's own content with the imported file as its sound.
export function importedSlotPayload(slot, file, saved) {
  const filePath = saved?.filePath || '';
  return {
    ...slot,
    name: fileNameWithoutExtension(file.name),
    src: String(file.name ?? ''),
    mediaPath: saved?.mediaPath || '',
    filePath,
    // Without a saved copy the chosen file plays from memory, for this run only.
    audioUrl: filePath ? localFileAddress(filePath) : inMemoryAddress(file),
    // The content no longer comes from the cloud; an old remote address would
    // otherwise be played and exported in place of the imported file.
    originAudioUrl: '',
    sourceLabel: '本地导入',
  };
}

function measureInBackground(slot) {
  Promise.resolve()
    .then(() => loadSoundDuration(slot))
    .then(() => {
      scheduleAppStoreSave();
      if (state.editorOpen && sameIndex(getEditorCurrentSound()?.index, slot.index)) {
        pageHooks.refreshEditorForSound(slot);
      }
    })
    .catch((error) => console.error('measure imported sound failed', error));
}

// A long save shows how far it got. A chosen path is copied by the native
// side, which reports no steps; its toast names the file only.
async function saveWithProgress(file) {
  const name = String(file.name ?? '');
  const progress = startProgressToast((sent, total) => `正在导入「${name}」… ${percentText(sent, total)}`.trim());
  const saved = isPickedPathFile(file)
    ? await importMediaFile('sound', file.path)
    : await saveMediaAsset('sound', file, file.name, { onProgress: (sent, total) => progress.update(sent, total) });
  progress.finish(saved ? `已导入「${name}」` : '');
  return saved;
}

// Imports into the remembered slot; the target is read before the first wait,
// so the caller may clear it as soon as this has started.
export async function importSoundFile(file) {
  const categoryId = boardState.importTargetCategory;
  const soundIndex = boardState.importTargetIndex;
  if (!file || categoryId === null || soundIndex === null) return null;
  if (!findSlotInCategory(categoryId, soundIndex)) return null;
  const saved = await saveWithProgress(file);
  // A chosen path that could not be copied has nothing the slot could play.
  if (!saved && isPickedPathFile(file)) {
    showToast(`音效导入失败：${String(file.name ?? '')}`);
    return null;
  }
  // The slot may have gone while the file was being saved.
  const slot = findSlotInCategory(categoryId, soundIndex);
  if (!slot) return null;
  replaceSoundFields(slot, importedSlotPayload(slot, file, saved));
  bumpBackupHint(1);
  scheduleAppStoreSave();
  renderMySoundsModule();
  measureInBackground(slot);
  return slot;
}

// The target is cleared as soon as the import has started.
function startSoundImport(file) {
  const running = importSoundFile(file);
  boardState.importTargetCategory = null;
  boardState.importTargetIndex = null;
  running.catch((error) => console.error('import sound file failed', error));
}

export function bindSoundFileInput() {
  const input = dom.soundFileInput;
  if (!input) return;
  input.addEventListener('change', () => {
    const file = input.files?.[0];
    if (!file) return;
    startSoundImport(file);
    input.value = '';
  });
}
