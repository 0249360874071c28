// The export's actions: choosing the folder and writing the bundle (native
// writer, or the plain bundle through a download without the native side).
import { hasNativeInvoke, invokeNative } from '../shell/bridge.js';
import { pageHooks, scheduleAppStoreSave } from '../shell/pageHooks.js';
import { showToast } from '../shell/toasts.js';
import { nextUiFrame } from '../shell/uiFrame.js';
import { shareState, resetShareExportFeedback, setExportBanner } from './shareState.js';
import { createShareExportName, getShareExportFileName, getShareExportPath } from './exportNames.js';
import { buildShareBundlePackage, buildShareBundle } from './exportBuild.js';
import { userFacingText } from '../shell/userMessages.js';

const render = () => pageHooks.renderSharePage();

// Command failures arrive as their error text; page failures as errors.
export function failureText(error, fallback) {
  return userFacingText(error, fallback);
}

export async function chooseShareExportDirectory() {
  if (!hasNativeInvoke()) {
    setExportBanner('当前环境不支持原生目录选择。', 'error');
    shareState.exportCompleted = false;
    render();
    return;
  }
  try {
    const answer = await invokeNative('pick_export_directory');
    const chosen = typeof answer === 'string' ? answer.trim() : '';
    if (!chosen) return;
    shareState.exportDirectory = chosen;
    resetShareExportFeedback();
    scheduleAppStoreSave();
    render();
  } catch (error) {
    console.error('pick_export_directory failed', error);
    setExportBanner(failureText(error, '打开目录选择器失败。'), 'error');
    shareState.exportCompleted = false;
    render();
  }
}

async function writeNativeBundle(fileName) {
  if (!shareState.exportDirectory.trim()) {
    setExportBanner('请先选择导出目录。', 'error');
    shareState.exportCompleted = false;
    render();
    return;
  }
  shareState.exporting = true;
  resetShareExportFeedback();
  render();
  try {
    const { manifest, attachments } = await buildShareBundlePackage(render);
    setExportBanner('正在写出备份包，请稍候…', '');
    render();
    await nextUiFrame();
    const answer = await invokeNative('save_share_bundle_package', {
      request: {
        directory: shareState.exportDirectory,
        fileName,
        manifestJson: JSON.stringify(manifest),
        attachments: attachments.map(({ id, kind, sourcePath, fileName: name, mimeType }) => ({
          id, kind, sourcePath, fileName: name, mimeType,
        })),
      },
    });
    const written = typeof answer?.filePath === 'string' && answer.filePath ? answer.filePath : getShareExportPath();
    setExportBanner(`导出完成：${written}`, 'success');
    shareState.exportCompleted = true;
    showToast('导出完成，备份包已保存。');
  } catch (error) {
    console.error('save_share_bundle failed', error);
    setExportBanner(failureText(error, '导出失败，请稍后重试。'), 'error');
    shareState.exportCompleted = false;
    showToast('导出失败，请重试。');
  } finally {
    shareState.exporting = false;
    render();
  }
}

function downloadPlainBundle(fileName) {
  try {
    const text = JSON.stringify(buildShareBundle(), null, 2);
    const blob = new Blob([text], { type: 'application/json' });
    const address = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = address;
    link.download = fileName;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(address), 1000);
    setExportBanner('导出完成，文件已通过下载机制生成。', 'success');
    shareState.exportCompleted = true;
    showToast('导出完成，文件已生成。');
  } catch (error) {
    setExportBanner(failureText(error, '导出失败，请稍后重试。'), 'error');
    shareState.exportCompleted = false;
  }
  render();
}

export async function triggerBundleDownload() {
  if (shareState.exportCompleted || shareState.exporting) {
    render();
    return;
  }
  shareState.exportName = createShareExportName();
  const fileName = getShareExportFileName();
  if (hasNativeInvoke()) await writeNativeBundle(fileName);
  else downloadPlainBundle(fileName);
}
