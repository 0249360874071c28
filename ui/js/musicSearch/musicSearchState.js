// The online music search modal's state. Lives for one run; nothing of it is
// stored. `platform` and `quality` keep their values between openings.
export const MUSIC_SEARCH_DEFAULT_PLATFORM = 'all';
export const MUSIC_SEARCH_DEFAULT_QUALITY = '320';
// The service throttles callers that ask too often: every download request
// waits this long first.
export const MUSIC_DOWNLOAD_PAUSE_MS = 1500;

export const musicSearchState = {
  keyword: '',
  sourceId: '',
  platform: MUSIC_SEARCH_DEFAULT_PLATFORM,
  quality: MUSIC_SEARCH_DEFAULT_QUALITY,
  // MusicSourceInfo records; the page never asks for them, so the selects
  // offer their defaults only.
  sources: [],
  // MusicSearchResult records of the last search, each with `searchKeyword`:
  // the keyword that search sent, which the service needs again to find the
  // song by its number.
  results: [],
  loading: false,
  // `index` of the song being downloaded, and its row in `results`.
  downloading: null,
  downloadingRow: null,
  error: '',
  showModal: false,
};

export function chosenMusicSource() {
  return musicSearchState.sources.find((source) => source?.id === musicSearchState.sourceId) ?? null;
}
