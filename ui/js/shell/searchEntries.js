// Fixed tables of the global search box.
import { uiText } from './uiText.js';

const ROUTE_PLACEHOLDERS = {
  settings: uiText.searchSettings,
  'cloud-sounds': '搜索云端音效',
  'download-sounds': '搜索下载音效',
  'user-center': '搜索个人中心入口',
  'bg-music': '搜索背景音乐',
  'my-recorder': '搜索录音',
  'sounds-share': '搜索备份流程',
};

export function searchPlaceholderFor(routeId) {
  return ROUTE_PLACEHOLDERS[routeId] || uiText.searchPlaceholder;
}

export const searchQuickEntries = Object.freeze([
  { title: '云端音效', detail: '浏览分类、试听并下载', route: 'cloud-sounds' },
  { title: '下载音效', detail: '管理下载列表并设置到分类', route: 'download-sounds' },
  { title: '个人中心', detail: '常见问题、回收站', route: 'user-center' },
  { title: '备份与分享', detail: '导入导出 .pellow 包', route: 'sounds-share' },
  { title: '设置中心', detail: '基础设置、输出通道、闪避和快捷键', route: 'settings', section: 'base' },
  { title: '基础设置', detail: '音效播放行为、音量步长与初始化', route: 'settings', section: 'base' },
  { title: '输出通道设置', detail: '刷新输出通道并切换当前激活设备', route: 'settings', section: 'channel' },
  { title: '闪避/压音', detail: '设置压音速度、目标音量和自动闪避', route: 'settings', section: 'ducking' },
  { title: '快捷键设置', detail: '配置功能快捷键和总开关', route: 'settings', section: 'notice' },
  { title: '检查更新', detail: '查看当前版本并检测可用更新', route: 'settings', section: 'update' },
  { title: '常见问题', detail: '查看快捷键、录音、导入导出的使用说明', route: 'user-center', section: 'question' },
  { title: '回收站', detail: '恢复已删除的音效、录音和背景音乐', route: 'user-center', section: 'recyclebin' },
]);
