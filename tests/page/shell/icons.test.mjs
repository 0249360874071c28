import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { installPageDom, importUi, uiRoot } from '../helpers/pageDom.mjs';

installPageDom();
const { sidebarMenus } = await importUi('shell/tables.js');
const iconsDir = new URL('icons/', uiRoot);

// Names other page modules use: the default categories, a new category's
// icon and the whole picker list.
const CATEGORY_ICON_OPTIONS = [
  '圣诞树', '圣诞小熊', '圣诞麋鹿', '圣诞梅', '圣诞冰淇淋', '圣诞礼物', '力量球', '棒球', '秒表', '跑步机',
  '短裤', '射箭', '排球_1', '兵乒球', '曲棍球', '无毛猫', '暹罗猫', '黑猫', '三花猫', '白猫', '奶牛猫', '蓝猫',
  '更多猫宠', '橘猫', '布偶猫', '金毛', '腊肠犬', '田园犬', '柯基', '哈士奇', '法斗', '边牧', '藏獒', '更多犬种',
  '柴犬', '羊', '可达鸭', '荷兰猪', '仓鼠', '蛋白粉',
].map((name) => `${name}.png`);

function pngSize(file) {
  const bytes = readFileSync(new URL(file, iconsDir));
  assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], `${file} is a PNG`);
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20), bytes.length];
}

test('every icon the page names is a square PNG of a few kilobytes', () => {
  const names = [
    ...sidebarMenus.flatMap((entry) => [`${entry.iconBase}.png`, `${entry.iconBase}_白.png`]),
    '设置_白.png', '设置_黑.png', '置顶.png', '取消置顶.png', '换肤.png', '键盘.png',
    'logo.png', 'import.png', 'edit.png',
    ...CATEGORY_ICON_OPTIONS,
  ];
  const present = new Set(readdirSync(iconsDir));
  for (const name of names) {
    assert.ok(present.has(name), `missing icon ${name}`);
    const [width, height, size] = pngSize(name);
    assert.equal(width, height, name);
    assert.ok(width >= 32 && width <= 128, `${name} is ${width}px`);
    assert.ok(size < 12 * 1024, `${name} is ${size} bytes`);
  }
});
