// The content of one section of the settings page or the user centre; the
// sections owned by other subsystems come through the page hooks.
import { renderUpdateSection } from '../update/updateSection.js';
import { renderBaseSection } from './baseSection.js';
import { renderQuestionSection } from './questionSection.js';
import { renderDuckingSection } from '../playback/duckingSection.js';
import { renderAudioOutputSection } from '../playback/channelSection.js';
import { renderRecycleBinSection } from '../board/recycleView.js';
import { renderAppShortcutSection } from '../hotkeys/settingsSection.js';

const SECTION_RENDERERS = {
  base: renderBaseSection,
  channel: () => renderAudioOutputSection(),
  // The ducking section re-normalises its settings (without saving) itself.
  ducking: () => renderDuckingSection(),
  notice: () => renderAppShortcutSection(),
  question: renderQuestionSection,
  recyclebin: () => renderRecycleBinSection(),
};

export function renderCenterSectionContent(sectionId) {
  const render = SECTION_RENDERERS[sectionId] || renderUpdateSection;
  return render();
}
