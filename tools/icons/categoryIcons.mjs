// The forty category icons offered by the category manager: animals, winter
// holiday things, sports and a few others, all flat with one outline colour.
import { circle, ellipse, group, line, mirrored, path, rect, starPath, svgDocument } from './svg.mjs';
import { OUTLINE, catFace, disc, dogFace, plusBadge } from './faces.mjs';

const LINE = { stroke: OUTLINE, 'stroke-width': 2.2, 'stroke-linejoin': 'round', 'stroke-linecap': 'round' };
const fillLine = (fill) => ({ fill, ...LINE });

const BG = {
  dog: '#fde6c8',
  cat: '#e6e1fa',
  holiday: '#d9f1e0',
  sport: '#d8e8fb',
  other: '#fff1bf',
};

const holiday = {
  圣诞树: () => disc(BG.holiday)
    + rect(28.5, 46, 7, 9, fillLine('#9a6236'))
    + path('M32 19 L47 47 H17 Z', fillLine('#3a9d5d'))
    + path('M32 15 L44 36 H20 Z', fillLine('#46b06a'))
    + path('M32 11 L40 26 H24 Z', fillLine('#56c07a'))
    + circle(27, 40, 2.2, { fill: '#e6463d' }) + circle(38, 42, 2.2, { fill: '#ffc53d' }) + circle(33, 30, 2, { fill: '#e6463d' })
    + path(starPath(32, 10, 6, 2.6), fillLine('#ffcf33')),
  圣诞小熊: () => disc(BG.holiday)
    + mirrored(circle(18, 25, 6, fillLine('#b07a4f')) + circle(18, 25, 2.8, { fill: '#e8c09a' }))
    + ellipse(32, 38, 16, 14.5, fillLine('#b07a4f'))
    + ellipse(32, 44, 7.5, 5.8, { fill: '#ecd0b0', stroke: OUTLINE, 'stroke-width': 1.4 })
    + mirrored(circle(26, 36.5, 2.5, { fill: '#2b2220' }))
    + ellipse(32, 41.5, 3, 2.2, { fill: '#2b2220' })
    + path('M32 43.5v2M32 45.5q-2 2-4 .5M32 45.5q2 2 4 .5', { stroke: OUTLINE, 'stroke-width': 1.5, fill: 'none', 'stroke-linecap': 'round' })
    + path('M18 27 C20 13 36 6 46 14 L48 24 Z', fillLine('#e0483e'))
    + rect(16, 24, 32, 6, { rx: 3, ...fillLine('#ffffff') })
    + circle(48, 14, 4, fillLine('#ffffff')),
  圣诞麋鹿: () => disc(BG.holiday)
    + mirrored(path('M24 22 C20 14 16 12 12 8 M19 15 L12 16 M21 18 L17 22', { stroke: '#7a4b2a', 'stroke-width': 3.2, fill: 'none', 'stroke-linecap': 'round' }))
    + mirrored(ellipse(17, 30, 6, 3.5, { ...fillLine('#a9704a'), transform: 'rotate(-25 17 30)' }))
    + ellipse(32, 37, 13, 16, fillLine('#a9704a'))
    + ellipse(32, 46, 8, 6, { fill: '#d9ab84', stroke: OUTLINE, 'stroke-width': 1.4 })
    + mirrored(circle(27, 34, 2.4, { fill: '#2b2220' }) + circle(27.8, 33.3, 0.8, { fill: '#ffffff' }))
    + circle(32, 43, 4, fillLine('#e6463d')) + circle(30.8, 41.8, 1.1, { fill: '#ff9d95' }),
  圣诞梅: () => disc(BG.holiday)
    + path('M10 54 C20 48 26 44 30 36', { stroke: '#7a4b2a', 'stroke-width': 3.2, fill: 'none', 'stroke-linecap': 'round' })
    + [0, 72, 144, 216, 288].map((a) => circle(32 + 10 * Math.cos((a - 90) * Math.PI / 180), 30 + 10 * Math.sin((a - 90) * Math.PI / 180), 8, fillLine('#f38bb1'))).join('')
    + circle(32, 30, 5.5, fillLine('#ffd54a'))
    + mirrored(circle(29.5, 28.5, 0.9, { fill: '#c8742a' }))
    + circle(32, 33, 0.9, { fill: '#c8742a' }),
  圣诞冰淇淋: () => disc(BG.holiday)
    + path('M21 34 L32 58 L43 34 Z', fillLine('#e3a95c'))
    + path('M25 40 L37 50 M29 36 L40 45 M39 38 L28 48', { stroke: '#b97a35', 'stroke-width': 1.6, fill: 'none' })
    + circle(32, 27, 11, fillLine('#ffffff'))
    + path('M21 31 Q24 26 28 31 Q32 26 36 31 Q40 26 43 31 L43 35 H21 Z', fillLine('#e0483e'))
    + mirrored(ellipse(26, 16, 5, 2.6, { ...fillLine('#3a9d5d'), transform: 'rotate(-20 26 16)' }))
    + circle(32, 16, 3.6, fillLine('#e6463d')),
  圣诞礼物: () => disc(BG.holiday)
    + rect(13, 28, 38, 28, { rx: 3, ...fillLine('#e0483e') })
    + rect(11, 21, 42, 9, { rx: 3, ...fillLine('#ef5d52') })
    + rect(28.5, 21, 7, 35, fillLine('#2f9e5b'))
    + mirrored(path('M32 21 C26 9 15 12 20 19 C22 22 28 21 32 21 Z', fillLine('#2f9e5b'))),
};

const sport = {
  力量球: () => disc(BG.sport)
    + circle(32, 34, 20, fillLine('#4b5563'))
    + path('M14 28 Q32 22 50 28 M14 40 Q32 46 50 40', { stroke: '#f59e42', 'stroke-width': 3.4, fill: 'none' })
    + rect(24, 9, 16, 7, { rx: 3.5, ...fillLine('#f59e42') })
    + ellipse(25, 30, 3, 4, { fill: '#ffffff', opacity: 0.28 }),
  棒球: () => disc(BG.sport)
    + circle(32, 32, 20, fillLine('#ffffff'))
    + path('M20 16 Q28 32 20 48 M44 16 Q36 32 44 48', { stroke: '#e0483e', 'stroke-width': 2, fill: 'none' })
    + [20, 26, 32, 38, 44].map((y) => {
      const dx = 3 - Math.abs(y - 32) / 6;
      return line(21 + dx, y, 25 + dx, y - 1.5, { stroke: '#e0483e', 'stroke-width': 1.6 })
        + line(43 - dx, y, 39 - dx, y - 1.5, { stroke: '#e0483e', 'stroke-width': 1.6 });
    }).join(''),
  秒表: () => disc(BG.sport)
    + rect(27, 7, 10, 6, { rx: 2, ...fillLine('#4b5563') })
    + line(32, 13, 32, 16, { stroke: OUTLINE, 'stroke-width': 3 })
    + line(46, 19, 49, 16, { stroke: OUTLINE, 'stroke-width': 3, 'stroke-linecap': 'round' })
    + circle(32, 36, 19, fillLine('#2f7de1'))
    + circle(32, 36, 14.5, fillLine('#ffffff'))
    + path('M32 36 V26 M32 36 L39 40', { stroke: OUTLINE, 'stroke-width': 2.6, 'stroke-linecap': 'round' })
    + circle(32, 36, 2, { fill: '#e0483e' }),
  跑步机: () => disc(BG.sport)
    + path('M12 50 L50 44', { stroke: OUTLINE, 'stroke-width': 2.2 })
    + rect(9, 44, 44, 8, { rx: 4, ...fillLine('#4b5563'), transform: 'rotate(-8 31 48)' })
    + path('M46 44 L42 18', { stroke: OUTLINE, 'stroke-width': 4, 'stroke-linecap': 'round' })
    + rect(34, 12, 16, 9, { rx: 2.5, ...fillLine('#2f7de1') })
    + path('M40 24 H28', { stroke: OUTLINE, 'stroke-width': 3.2, 'stroke-linecap': 'round' })
    + circle(15, 48, 1.6, { fill: '#ffffff' }) + circle(47, 43.5, 1.6, { fill: '#ffffff' }),
  短裤: () => disc(BG.sport)
    + path('M14 16 H50 L54 48 H36 L32 30 L28 48 H10 Z', fillLine('#2f7de1'))
    + rect(14, 16, 36, 6, fillLine('#1f5fb8'))
    + path('M15.5 26 L12 46 M48.5 26 L52 46', { stroke: '#ffffff', 'stroke-width': 2.6, 'stroke-linecap': 'round' })
    + path('M30 22 l2 4 l2 -4', { stroke: '#ffffff', 'stroke-width': 1.6, fill: 'none' }),
  射箭: () => disc(BG.sport)
    + circle(28, 36, 19, fillLine('#ffffff'))
    + circle(28, 36, 14, { fill: '#e0483e' })
    + circle(28, 36, 9, { fill: '#ffffff' })
    + circle(28, 36, 4.5, { fill: '#e0483e' })
    + circle(28, 36, 19, { fill: 'none', ...LINE })
    + line(28, 36, 52, 12, { stroke: OUTLINE, 'stroke-width': 2.6, 'stroke-linecap': 'round' })
    + path('M52 12 L46 12 M52 12 L52 18 M49 15 L43 15 M49 15 L49 21', { stroke: '#f59e42', 'stroke-width': 2.6, 'stroke-linecap': 'round' }),
  排球_1: () => disc(BG.sport)
    + circle(32, 32, 20, fillLine('#ffffff'))
    + path('M32 12 C26 22 26 32 32 32 C38 32 48 26 51 38', { fill: 'none', stroke: '#2f7de1', 'stroke-width': 3 })
    + path('M32 32 C30 40 22 47 14 44', { fill: 'none', stroke: '#f5b800', 'stroke-width': 3 })
    + path('M15 22 C22 24 28 28 32 32', { fill: 'none', stroke: '#2f7de1', 'stroke-width': 3 })
    + circle(32, 32, 20, { fill: 'none', ...LINE }),
  兵乒球: () => disc(BG.sport)
    + rect(35, 38, 8, 18, { rx: 3, ...fillLine('#9a6236'), transform: 'rotate(-40 39 47)' })
    + circle(27, 29, 15, fillLine('#e0483e'))
    + ellipse(23, 24, 4, 6, { fill: '#ffffff', opacity: 0.22, transform: 'rotate(-35 23 24)' })
    + circle(49, 17, 5.5, fillLine('#ffffff')),
  曲棍球: () => disc(BG.sport)
    + path('M40 8 L25 46 Q23 52 17 52 H10', { fill: 'none', stroke: OUTLINE, 'stroke-width': 8.5, 'stroke-linecap': 'round', 'stroke-linejoin': 'round' })
    + path('M40 8 L25 46 Q23 52 17 52 H10', { fill: 'none', stroke: '#f59e42', 'stroke-width': 4.5, 'stroke-linecap': 'round', 'stroke-linejoin': 'round' })
    + ellipse(45, 48, 9, 4, fillLine('#2b2b33'))
    + ellipse(45, 46.6, 9, 3, { fill: '#4b5563' }),
};

const cat = {
  无毛猫: () => disc(BG.cat) + catFace({
    fur: '#ebbcaa', big: true, earInner: '#f6a3a8', eyes: '#b7d447',
    pattern: path('M26 27 q6 -3 12 0 M27 30.5 q5 -2.4 10 0', { stroke: '#c98f7c', 'stroke-width': 1.6, fill: 'none', 'stroke-linecap': 'round' }),
  }),
  暹罗猫: () => disc(BG.cat) + catFace({
    fur: '#f1e4cf', earColor: '#6b4a3a', earInner: '#8c6352', eyes: '#6cb4f0',
    pattern: ellipse(32, 43, 11, 9, { fill: '#6b4a3a', opacity: 0.85 }),
  }),
  黑猫: () => disc(BG.cat) + catFace({ fur: '#2f2f38', earInner: '#5b4a55', eyes: '#d8e24a', whiskerColor: '#b9b9c4' }),
  三花猫: () => disc(BG.cat) + catFace({
    fur: '#ffffff', eyes: '#8cc63f', earColor: '#f29a3f',
    pattern: path('M14 22 H30 C28 30 22 33 14 33 Z', { fill: '#f29a3f' }) + path('M36 22 H50 V36 C44 34 38 30 36 22 Z', { fill: '#3a3236' }),
  }),
  白猫: () => disc(BG.cat) + catFace({ fur: '#ffffff', eyes: '#6cb4f0', earInner: '#f7b6c2' }),
  奶牛猫: () => disc(BG.cat) + catFace({
    fur: '#ffffff', earColor: '#2f2f38', earInner: '#5b4a55', eyes: '#d8e24a',
    pattern: path('M14 22 H50 V34 C44 34 38 29 32 36 C26 29 20 34 14 34 Z', { fill: '#2f2f38' }),
  }),
  蓝猫: () => disc(BG.cat) + catFace({ fur: '#8394aa', earInner: '#c7a0ae', eyes: '#eba033', cheeks: '#8394aa' }),
  更多猫宠: () => disc(BG.cat) + catFace({
    fur: '#b9b3ad', eyes: '#8cc63f',
    pattern: path('M28 24 l1 5 M32 23 v6 M36 24 l-1 5', { stroke: '#7f7770', 'stroke-width': 2.2, 'stroke-linecap': 'round', fill: 'none' }),
  }) + plusBadge('#7c6cf0'),
  橘猫: () => disc(BG.cat) + catFace({
    fur: '#f3a447', eyes: '#8cc63f',
    pattern: path('M28 24 l1 5 M32 23 v6 M36 24 l-1 5 M15 36 h5 M15 40 h4 M49 36 h-5 M49 40 h-4', { stroke: '#c9701f', 'stroke-width': 2.2, 'stroke-linecap': 'round', fill: 'none' }),
  }),
  布偶猫: () => disc(BG.cat) + catFace({
    fur: '#f5ecdd', earColor: '#a08070', earInner: '#c9a99a', eyes: '#5aa7ee', cheeks: '#f5ecdd',
    pattern: path('M20 22 C26 26 30 30 32 36 C34 30 38 26 44 22 V20 H20 Z', { fill: '#a08070', opacity: 0.75 }),
  }),
};

const dog = {
  金毛: () => disc(BG.dog) + dogFace({ fur: '#e7ab4a', ear: '#cf8a2e', earStyle: 'floppy', muzzle: '#f6d9a8', tongue: true }),
  腊肠犬: () => disc(BG.dog) + dogFace({ fur: '#9a5b34', ear: '#7a4426', earStyle: 'long', muzzle: '#c98a5c' }),
  田园犬: () => disc(BG.dog) + dogFace({ fur: '#e8c27a', earStyle: 'pointy', muzzle: '#f8e7c4' }),
  柯基: () => disc(BG.dog) + dogFace({ fur: '#ea8c3f', earStyle: 'bigPointy', muzzle: '#ffffff', blaze: '#ffffff', tongue: true }),
  哈士奇: () => disc(BG.dog) + dogFace({ fur: '#7f8a99', earStyle: 'pointy', muzzle: '#ffffff', lowerFace: '#ffffff', eyes: '#3b8fd9' }),
  法斗: () => disc(BG.dog) + dogFace({ fur: '#dcb891', earStyle: 'bat', muzzle: '#8a6a52' }),
  边牧: () => disc(BG.dog) + dogFace({ fur: '#2f2f38', earStyle: 'semi', muzzle: '#ffffff', blaze: '#ffffff' }),
  藏獒: () => disc(BG.dog) + dogFace({ fur: '#6b4228', mane: '#4a2c1a', earStyle: 'floppy', ear: '#4a2c1a', muzzle: '#b27a4f' }),
  更多犬种: () => disc(BG.dog) + dogFace({ fur: '#cfa57a', earStyle: 'floppy', ear: '#a9784c', muzzle: '#f3e0c6' }) + plusBadge('#e58a2c'),
  柴犬: () => disc(BG.dog) + dogFace({ fur: '#e59a50', earStyle: 'pointy', muzzle: '#fbefdc', lowerFace: '#fbefdc' }),
};

const other = {
  羊: () => disc(BG.other)
    + mirrored(ellipse(15, 32, 7, 3.8, { ...fillLine('#e9cfb4'), transform: 'rotate(20 15 32)' }))
    + ellipse(32, 38, 12, 14, fillLine('#f1dcc4'))
    + [[22, 22], [28, 17], [36, 17], [42, 22], [32, 22], [25, 27], [39, 27]].map(([x, y]) => circle(x, y, 6.5, fillLine('#ffffff'))).join('')
    + [[22, 22], [28, 17], [36, 17], [42, 22], [32, 22], [25, 27], [39, 27]].map(([x, y]) => circle(x, y, 5.4, { fill: '#ffffff' })).join('')
    + mirrored(circle(27, 36, 2.4, { fill: '#2b2220' }))
    + path('M29 45 q3 2.5 6 0', { stroke: OUTLINE, 'stroke-width': 1.6, fill: 'none', 'stroke-linecap': 'round' })
    + ellipse(32, 42, 2.6, 1.6, { fill: '#d98a8a' }),
  可达鸭: () => disc(BG.other)
    + path('M28 12 q2 -6 5 0 M33 12 q3 -5 5 1 M24 14 q0 -5 4 -1', { stroke: OUTLINE, 'stroke-width': 2, fill: 'none', 'stroke-linecap': 'round' })
    + ellipse(32, 32, 17, 18, fillLine('#ffd43b'))
    + mirrored(circle(25, 28, 5, fillLine('#ffffff')) + circle(25, 28, 1.4, { fill: '#2b2220' }))
    + path('M18 40 Q32 33 46 40 Q44 50 32 50 Q20 50 18 40 Z', fillLine('#fff0b8'))
    + path('M22 42 Q32 39 42 42', { stroke: OUTLINE, 'stroke-width': 1.4, fill: 'none' }),
  荷兰猪: () => disc(BG.other)
    + mirrored(ellipse(16, 26, 5, 4, fillLine('#b8773f')))
    + ellipse(32, 36, 19, 16, fillLine('#ffffff'))
    + '<clipPath id="head"><ellipse cx="32" cy="36" rx="19" ry="16"/></clipPath>'
    + group(path('M10 20 H31 C29 30 24 38 10 40 Z', { fill: '#c8843f' }) + path('M38 20 H56 V44 C48 40 41 32 38 20 Z', { fill: '#8a5a2b' }), { 'clip-path': 'url(#head)' })
    + ellipse(32, 36, 19, 16, { fill: 'none', ...LINE })
    + mirrored(circle(24.5, 34, 2.6, { fill: '#2b2220' }) + circle(25.3, 33.2, 0.8, { fill: '#ffffff' }))
    + ellipse(32, 41, 3, 2.2, { fill: '#e9899a' })
    + path('M32 43v2M32 45q-2 2-4 .6M32 45q2 2 4 .6', { stroke: OUTLINE, 'stroke-width': 1.4, fill: 'none', 'stroke-linecap': 'round' }),
  仓鼠: () => disc(BG.other)
    + mirrored(circle(17, 21, 6, fillLine('#e7a85a')) + circle(17, 21, 3, { fill: '#f3a7b5' }))
    + ellipse(32, 36, 18, 17, fillLine('#e7a85a'))
    + path('M14 40 C16 34 24 34 32 38 C40 34 48 34 50 40 C48 50 40 53 32 53 C24 53 16 50 14 40 Z', { fill: '#fff4e3', stroke: OUTLINE, 'stroke-width': 1.4 })
    + mirrored(circle(25.5, 32, 2.7, { fill: '#2b2220' }) + circle(26.3, 31.2, 0.85, { fill: '#ffffff' }))
    + ellipse(32, 38, 2.4, 1.7, { fill: '#e9899a' })
    + mirrored(ellipse(19, 42, 3, 2, { fill: '#f7a9a0', opacity: 0.7 })),
  蛋白粉: () => disc(BG.other)
    + rect(17, 18, 30, 38, { rx: 6, ...fillLine('#3a3f47') })
    + rect(15, 10, 34, 10, { rx: 3, ...fillLine('#e0483e') })
    + rect(17, 28, 30, 16, fillLine('#ffffff'))
    + path('M34 30 L27 37.5 H32 L30 42.5 L37 35 H32 Z', { fill: '#f5b800', stroke: OUTLINE, 'stroke-width': 1.2, 'stroke-linejoin': 'round' }),
};

// Picker order of the category manager.
const ORDER = [
  ['圣诞树', holiday], ['圣诞小熊', holiday], ['圣诞麋鹿', holiday], ['圣诞梅', holiday], ['圣诞冰淇淋', holiday], ['圣诞礼物', holiday],
  ['力量球', sport], ['棒球', sport], ['秒表', sport], ['跑步机', sport], ['短裤', sport], ['射箭', sport], ['排球_1', sport], ['兵乒球', sport], ['曲棍球', sport],
  ['无毛猫', cat], ['暹罗猫', cat], ['黑猫', cat], ['三花猫', cat], ['白猫', cat], ['奶牛猫', cat], ['蓝猫', cat], ['更多猫宠', cat], ['橘猫', cat], ['布偶猫', cat],
  ['金毛', dog], ['腊肠犬', dog], ['田园犬', dog], ['柯基', dog], ['哈士奇', dog], ['法斗', dog], ['边牧', dog], ['藏獒', dog], ['更多犬种', dog], ['柴犬', dog],
  ['羊', other], ['可达鸭', other], ['荷兰猪', other], ['仓鼠', other], ['蛋白粉', other],
];

export function categoryIcons() {
  return ORDER.map(([name, set]) => ({ name: `${name}.png`, size: 64, svg: svgDocument(set[name]()) }));
}
