// Writing the drawer's fields into the item.
import { state } from '../shell/state.js';
import { pageHooks, scheduleAppStoreSave } from '../shell/pageHooks.js';
import { replaceSoundFields } from '../store/soundFields.js';
import { bgmState } from '../bgm/bgmState.js';
import { editorElement, getEditorCurrentSound, isEditingTrack, sameIndex } from './editorState.js';
import { getEditorCutPayload } from './cutDraft.js';
import { readEditorStyleFields, syncEditorStyleControls } from './styleControls.js';
import { resolveEditorColors } from './colorTracking.js';
import { validateEditorShortcuts } from './shortcutValidation.js';
import { refreshEditorMeta } from './meta.js';
import { syncCurrentSoundAfterEditorSave } from './afterSave.js';
import { closeEditor } from './drawerOpen.js';
import { bumpBackupHint } from '../board/backupHint.js';
import { syncBgmCurrent } from '../bgm/player.js';

function positive(value) {
  const number = Number(value);
  return Number.isFinite(number) && number > 0 ? number : 0;
}

function editedFields(sound, shortcuts) {
  const length = positive(sound.duration) || positive(sound.rangeMax);
  return {
    name: String(editorElement('edit-name')?.value ?? '').trim(),
    src: sound.src,
    audioUrl: sound.audioUrl,
    originAudioUrl: sound.originAudioUrl,
    mediaPath: sound.mediaPath,
    filePath: sound.filePath,
    sourceFileName: sound.sourceFileName,
    part_shortcut: shortcuts.part_shortcut,
    global_shortcut: shortcuts.global_shortcut,
    range: getEditorCutPayload(sound),
    ...readEditorStyleFields(),
    sourceLabel: sound.sourceLabel || '本地音效',
    duration: length,
    rangeMax: length,
    ...resolveEditorColors(),
  };
}

function afterTrackSaved(track) {
  if (!track.audioUrl && track.src) track.audioUrl = track.src;
  if (sameIndex(bgmState.currentId, track.index)) syncBgmCurrent(track, Boolean(bgmState.isPlaying));
  bumpBackupHint(1);
  if (state.route === 'bg-music') pageHooks.renderBgMusicPage();
}

function afterSoundSaved(sound) {
  syncCurrentSoundAfterEditorSave(sound);
  bumpBackupHint(1);
  pageHooks.renderMySoundsModule();
}

export function saveEditor() {
  const sound = getEditorCurrentSound();
  if (!sound) return false;
  const shortcuts = validateEditorShortcuts();
  if (!shortcuts) {
    refreshEditorMeta(sound);
    return false;
  }
  syncEditorStyleControls();
  replaceSoundFields(sound, editedFields(sound, shortcuts));
  if (isEditingTrack()) afterTrackSaved(sound);
  else afterSoundSaved(sound);
  scheduleAppStoreSave();
  closeEditor();
  return true;
}
