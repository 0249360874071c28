// The cloud categories the content server knows, by their manifest name.
export const CDN_BASE = 'http://cdn.pellow.invalid/pellow_desk/';

export const HOT_CATEGORY = Object.freeze({ id: 'hot', title: '热门推荐', icon: '热' });

const TABLE = [
  ['表白', 'biaobai', '白'], ['城市交通', 'traffic', '通'], ['宠物', 'pet', '宠'], ['打招呼', 'greeting', '招'],
  ['大自然', 'nature', '然'], ['电影', 'movie', '影'], ['动漫', 'anime', '漫'], ['动物', 'animal', '物'],
  ['儿童', 'children', '童'], ['搞笑', 'makeLaugh', '笑'], ['鬼畜', 'guichu', '畜'], ['欢呼', 'cheer', '呼'],
  ['节日', 'festival', '节'], ['惊悚', 'horror', '悚'], ['开场', 'opening', '场'], ['恐怖', 'scary', '怖'],
  ['乐器', 'instrument', '器'], ['铃声', 'ringtone', '铃'], ['魔性', 'magic', '性'], ['配音', 'dubbing', '音'],
  ['枪声', 'gunshot', '枪'], ['热门', 'hot', '热'], ['伤感', 'sad', '感'], ['生活', 'life', '生'],
  ['失败', 'fail', '败'], ['胜利', 'victory', '胜'], ['提示音', 'notification', '示'], ['网络流行', 'meme', '流'],
  ['喜剧', 'comedy', '剧'], ['笑声', 'laugh', '声'], ['游戏', 'game', '游'], ['语音包', 'voicepack', '包'],
  ['战争', 'war', '战'], ['主持', 'host', '主'], ['综艺', 'variety', '艺'],
];

export const CATEGORY_NAME_TO_ID = new Map(TABLE.map(([name, id]) => [name, id]));
export const CATEGORY_ICONS = new Map(TABLE.map(([, id, icon]) => [id, icon]));

// Unknown names get an id of their own words; a name that is not text throws,
// which rejects the whole build (the previous library stays).
export function cloudCategoryFromName(name) {
  const known = CATEGORY_NAME_TO_ID.get(name);
  const id = known ?? name.toLowerCase().replace(/\s+/g, '-');
  const icon = CATEGORY_ICONS.get(id) ?? Array.from(name)[0] ?? '';
  return { id, title: name, icon };
}
