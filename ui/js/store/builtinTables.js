// The built-in library that ships with the application: the clips of the
// default categories, withdrawn and renamed clips, the older built-in music
// ids and the icons offered for categories.

const nameList = (text) => Object.freeze(text.split('、'));

// Base names of the built-in slots of each default category, in slot order.
// A name may stand in two categories; both slots play the same file.
export const soundSourceNames = Object.freeze({
  host: nameList('主持笑声、爽朗笑声、多人笑声、众人笑声、众人笑声2、小黄人笑、小黄人笑2、曾小贤笑声、星爷笑声、欠揍笑声、尖叫声、轻微掌声、欢呼掌声、乌鸦飞过、贼拉拉爱你、鄙视声、机枪扫射、尴尬声、尴尬声2、女人呻吟、快手笑声、么么哒、可爱木嘛、放屁声、耳光、牵手失败、牵手成功、灭灯声音、男嘉宾出场、女嘉宾出场、坑礼物1、坑礼物2、坑礼物3、坑礼物4、坑礼物5、坑礼物6'),
  hm: nameList('DJ搓碟、鼓掌欢呼、激烈掌声、老铁开场、快手领嗨、周星驰开场、华强开场、C哩C哩、保镖出来、赌神开场、赵四开场1、赵四开场2、赵四开场3、赵四开场4、赵四开场5、最美的情侣、喜欢你、在人间、带你去旅行、超级英雄、终于等到你、我们不一样、很爱很爱你、我的好兄弟、最美的期待、幽默风趣1、幽默风趣2、幽默风趣3、幽默风趣4、幽默风趣5、有请主持人、有请主持人2、礼花音效、5秒倒计时、天空之城、我就是这条街最靓的仔'),
  makeLaugh: nameList('疑问？、综艺吃惊、皇上驾到、我勒个去、小哪吒、连环拳、警笛音效、直升飞机、搞笑狗叫、信了你的邪、幼儿园挑衅、脱掉脱掉、尴尬笑声、大悲咒、狗屁声、女人麦吻、笑喷声、胜利狂笑、婴儿大笑、恐怖音效、兹兹声音、哆啦A梦、母鸡下蛋、小丸子笑、牙疼声音、傻傻的笑声、噢噢可爱音、宝宝兴奋、一夜暴富、队长别开枪、做名人真烦、我晕、别人笑我太疯癫'),
  game: nameList('想射点什么、德玛西亚、斗地主背景、La德玛西亚、CF连杀、生化感染、后面有车队、刀子声、无敌多寂寞、我恨外挂、打人拳声、数码宝贝、扔雷男、李云龙喊话、被包围喊话、跳伞专用曲、恭喜吃鸡、吃鸡摇1、吃鸡摇2、吃鸡摇3、广播体操、老司机带我、游戏搞笑1、游戏搞笑2、游戏搞笑3、游戏搞笑4、游戏搞笑5、王者RPP、王者孙悟空、王者五杀、开启外挂、东京热、高昂亢奋'),
  life: nameList('冲锋号、汽车刹车、打雷声、下雨声、台风天气、海浪声音、货车鸣笛、打呼噜、倒水、冲马桶、激战枪声、一声枪响、阻击枪声、敲门、敲键盘、倒硬币、狼叫、杀猪声、打人拳声、爆胎漏气、狂暴风声、雷电声音、叮咚开门、浴室喷水、打喷嚏、保时捷、机枪扫射、猴子请救兵、打饱嗝、机场广播、拖拉机、投弹声音、发电报、龙卷风警告、电话嘟声、情感钢琴'),
  diy: Object.freeze([]),
});
// Built-in clips that were withdrawn: a stored built-in slot of one of these
// names is emptied when the store loads.
export const removedBuiltinSoundNames = Object.freeze(['伊~妈了个X', '吃鸡骂人', '打人音效', 'LOL我的贱', '我是你爸', '家有暴妻']);

// Built-in clips that changed their name: old name to new name.
export const builtinSoundRenameMap = Object.freeze(new Map([
  ['刀子捅人', '刀子声'],
  ['打耳光', '耳光'],
]));

// Ids of the older built-in music references (builtin://bgm/<id>) and the clip
// each one stands for.
export const builtinBgmLegacyAliases = Object.freeze(new Map([
  ['warm-loop', '情感钢琴'],
  ['piano-light', '天空之城'],
  ['drum-tension', '斗地主背景'],
  ['show-switch', '我们不一样'],
  ['story-bed', '带你去旅行'],
  ['ending-hit', '最美的情侣'],
]));

// Icons of the category manager's picker, in picker order; the first one is
// the icon of a new category.
export const categoryIconOptions = nameList(
  '圣诞树.png、圣诞小熊.png、圣诞麋鹿.png、圣诞梅.png、圣诞冰淇淋.png、圣诞礼物.png、力量球.png、棒球.png、秒表.png、跑步机.png、'
  + '短裤.png、射箭.png、排球_1.png、兵乒球.png、曲棍球.png、无毛猫.png、暹罗猫.png、黑猫.png、三花猫.png、白猫.png、'
  + '奶牛猫.png、蓝猫.png、更多猫宠.png、橘猫.png、布偶猫.png、金毛.png、腊肠犬.png、田园犬.png、柯基.png、哈士奇.png、'
  + '法斗.png、边牧.png、藏獒.png、更多犬种.png、柴犬.png、羊.png、可达鸭.png、荷兰猪.png、仓鼠.png、蛋白粉.png',
);

// The six default categories, in their display order.
export const defaultCategoryRows = Object.freeze([
  Object.freeze({ id: 'host', name: '主持', icon: '金毛.png' }),
  Object.freeze({ id: 'hm', name: '喊麦', icon: '哈士奇.png' }),
  Object.freeze({ id: 'makeLaugh', name: '搞笑', icon: '柯基.png' }),
  Object.freeze({ id: 'game', name: '游戏', icon: '柴犬.png' }),
  Object.freeze({ id: 'life', name: '生活', icon: '边牧.png' }),
  Object.freeze({ id: 'diy', name: 'DIY', icon: '法斗.png' }),
]);
