// Route, sidebar, theme and section tables of the shell.
import { uiText } from './uiText.js';

export const routeMeta = Object.freeze({
  'my-sounds': 'page-my-sounds',
  'cloud-sounds': 'page-cloud',
  'download-sounds': 'page-download-sounds',
  'bg-music': 'page-bg-music',
  'user-center': 'page-user-center',
  'my-recorder': 'page-recorder',
  'sounds-share': 'page-share',
  settings: 'page-settings',
});

export function isKnownRoute(routeId) {
  return typeof routeId === 'string' && Object.hasOwn(routeMeta, routeId);
}

export function normalizeRoute(routeId) {
  return isKnownRoute(routeId) ? routeId : 'my-sounds';
}

export const sidebarMenus = Object.freeze([
  { id: 'my-sounds', title: uiText.mySounds, iconBase: '音效' },
  { id: 'cloud-sounds', title: uiText.cloudSounds, iconBase: '云端下载' },
  { id: 'bg-music', title: uiText.bgMusic, iconBase: '背景音乐' },
  { id: 'user-center', title: uiText.userCenter, iconBase: '个人中心' },
  { id: 'my-recorder', title: uiText.recorder, iconBase: '录音' },
  { id: 'sounds-share', title: uiText.share, iconBase: '备份_复制' },
]);

export const themeOptions = Object.freeze([
  { id: 'theme1', title: '淡雅白' },
  { id: 'theme3', title: '炫酷黑' },
  { id: 'theme5', title: 'Pellow绿' },
  { id: 'theme6', title: '活力蓝' },
]);

export const settingsSections = Object.freeze([
  { id: 'base', title: '基础设置', desc: '音效播放行为、快捷键音量步长与初始化入口' },
  { id: 'channel', title: '输出通道设置', desc: '选择音效播放时使用的输出通道' },
  { id: 'ducking', title: '闪避/压音', desc: '控制压音速度、目标音量和自动闪避规则' },
  { id: 'notice', title: '快捷键设置', desc: '' },
  { id: 'update', title: '检查更新', desc: '查看当前版本并检测可用更新' },
]);

export const userCenterSections = Object.freeze([
  { id: 'question', title: '常见问题', desc: '快捷键、导入导出与录音问题' },
  { id: 'recyclebin', title: '回收站', desc: '音效、背景音乐和录音恢复' },
]);

export const settingsSectionIds = new Set(settingsSections.map((section) => section.id));
export const userCenterSectionIds = new Set(userCenterSections.map((section) => section.id));
