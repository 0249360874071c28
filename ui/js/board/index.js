// Entry of the sound board: the category bar and grid with pointer dragging,
// the context menu and slot operations, the recycle bin and the category
// manager, plugged into the shell through the page hooks.
import { installPageHooks } from '../shell/pageHooks.js';
import { soundState } from '../playback/playbackState.js';
import { boardState } from './boardState.js';
import { renderMySoundsModule } from './gridRender.js';
import { hideSoundContextMenu } from './contextMenu.js';
import { getVisibleSounds } from './slotFilter.js';
import { addRecycleClickRoutes } from './recycleView.js';

installPageHooks('board', {
  renderMySoundsModule,
  closeSoundContextMenu: hideSoundContextMenu,
  getVisibleSounds,
  getMenuStatus: () => ({ dragLines: boardState.dragDebugEntries.slice(), playerError: soundState.playbackError }),
});

addRecycleClickRoutes();

export { renderMySoundsModule, renderCategories, renderSounds } from './gridRender.js';
export { paintSoundDragState } from './dragPaint.js';
export { soundShortcutText } from './slotPills.js';
export { getVisibleSounds } from './slotFilter.js';
export { reorderSoundWithinCategory } from './slotReorder.js';
export { moveSoundToCategory } from './slotMove.js';
export { pushSoundDragDebug } from './dragLog.js';
export { resolveSoundDropTarget, resolveSoundCategoryDropTarget } from './dropProbes.js';
export {
  playSoundByIndex,
  pasteSoundToTarget,
  removeSoundButton,
  appendEmptyButton,
} from './slotOperations.js';
export { openSoundContextMenu, buildSoundContextMenu, hideSoundContextMenu } from './contextMenu.js';
export { requestSoundImport, importSoundFile } from './soundImport.js';
export {
  getFilteredRecycleItems,
  restoreRecycleItemById,
  purgeRecycleItemById,
} from './recycleRestore.js';
export {
  tempCategories,
  openCategoryManage,
  renderCategoryManage,
  closeCategoryManage,
  cancelCategoryManage,
  saveCategoryManage,
  moveCategoryUp,
  moveCategoryDown,
  moveCategoryToTop,
  toggleCategoryVisible,
  updateCategoryName,
  updateCategoryColor,
  updateCategoryIcon,
  deleteCategory,
  addNewCategory,
  showMoreIcons,
} from './categoryManager.js';
export { boardState, contextMenuState } from './boardState.js';
