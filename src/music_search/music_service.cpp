/*
 * Searches songs through a remote service and supplies the request helpers the download shares.
 * search_music picks the source, makes one client and goes through dispatch_search to
 * xinghai_search, once for a single platform or once per platform for "all". Each search builds
 * its address with service_request_url, and request_service fetches and parses the envelope.
 * Failures of the client, the request and the parsing are turned into MusicError, which lets the
 * "all" search skip a failing platform by catching that one type.
 */
#include "music_search/music_service.hpp"

#include <set>

#include "music_search/music_sources.hpp"
#include "music_search/percent_encode.hpp"
#include "music_search/service_response.hpp"
#include "support/utf8_text.hpp"

namespace pellow::music {

namespace {

// A missing key, a value that is not a string and a parent that is no object all give the empty
// string, so odd service data does not throw.
std::string text_or_empty(const Json& object, const char* key) {
  if (!object.is_object()) return {};
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Even an entry that is no object yields a result, with empty texts and its position as index.
MusicSearchResult result_of_song(const Json& song, std::uint64_t position, const std::string& platform) {
  MusicSearchResult r;
  r.index = position;
  if (song.is_object()) {
    // The service's own number replaces the position when it is an unsigned number; a text such as
    // "3" is ignored. download_music sends its song_index as this same "n" parameter.
    if (const auto n = song.find("n"); n != song.end() && n->is_number_unsigned()) r.index = n->get<std::uint64_t>();
    r.name = text_or_empty(song, "name");
    const auto singer = song.find("singer");
    // "artist" is consulted when "singer" is absent or not a string; an empty "singer" string is
    // kept.
    r.artist = singer != song.end() && singer->is_string() ? singer->get<std::string>() : text_or_empty(song, "artist");
    r.album = text_or_empty(song, "album");
  }
  r.source_id = std::string(kXinghaiSourceId);
  r.platform = platform;
  return r;
}

// The result points into the given vector, which must outlive it; null means the id is unknown.
const MusicSourceInfo* find_source(const std::vector<MusicSourceInfo>& sources, std::string_view id) {
  for (const auto& s : sources)
    if (s.id == id) return &s;
  return nullptr;
}

}  // namespace

HttpClient make_service_client(std::chrono::milliseconds timeout, support::AddressClassifier classify) {
  try {
    return make_client(timeout, std::move(classify));
  } catch (const std::exception& e) {
    throw MusicError(std::string("创建HTTP客户端失败: ") + e.what());
  }
}

Json to_json(const std::vector<MusicSearchResult>& results) {
  Json list = Json::array();
  for (const auto& r : results)
    list.push_back({{"index", r.index},
                    {"name", r.name},
                    {"artist", r.artist},
                    {"album", r.album},
                    {"sourceId", r.source_id},
                    {"platform", r.platform}});
  return list;
}

// The tail is joined unchanged, so it has to bring its own leading "&".
std::string service_request_url(const std::string& endpoint, const std::string& platform, const std::string& keyword,
                                const std::string& tail) {
  return endpoint + "?source=" + service_platform_name(platform) + "&msg=" + percent_encode(keyword) + tail;
}

// The HTTP status is not examined here; callers judge by the code inside the envelope. Any
// exception from get, whether in sending or reading, receives the send_failure prefix.
ServiceResponse request_service(const HttpClient& client, const std::string& url, const std::string& send_failure,
                                const std::string& parse_failure) {
  HttpResponse answer;
  try {
    answer = client.get(url, kMaxServiceAnswerBytes);
  } catch (const std::exception& e) {
    throw MusicError(send_failure + e.what());
  }
  // Checked before parsing because an oversized body was cut at the limit. The size in the text
  // has to follow kMaxServiceAnswerBytes.
  if (answer.too_large) throw MusicError(parse_failure + "response body is larger than 16 MiB");
  try {
    return parse_service_response(answer.body);
  } catch (const ServiceResponseError& e) {
    throw MusicError(parse_failure + e.what());
  }
}

std::vector<MusicSearchResult> xinghai_search(const std::string& endpoint, const std::string& keyword,
                                              const std::string& platform, const HttpClient& client) {
  const ServiceResponse response = request_service(
      client, service_request_url(endpoint, platform, keyword, "&n=0&g=20"), "搜索请求失败: ", "解析失败: ");
  if (response.code != 200) throw MusicError(response.msg);

  std::vector<MusicSearchResult> results;
  // A successful envelope without a "songs" array means no hits and gives an empty list, not an
  // error.
  if (!response.data.is_object()) return results;
  const auto songs = response.data.find("songs");
  if (songs == response.data.end() || !songs->is_array()) return results;
  std::uint64_t position = 0;
  // Positions count from 0 and advance for every entry, so they match places in the service's
  // array.
  for (const auto& song : *songs) results.push_back(result_of_song(song, position++, platform));
  return results;
}

std::vector<MusicSearchResult> dispatch_search(const std::string& source_id, const std::string& endpoint,
                                               const std::string& keyword, const std::string& platform,
                                               const HttpClient& client) {
  if (source_id == kXinghaiSourceId) return xinghai_search(endpoint, keyword, platform, client);
  throw MusicError("未知音源: " + source_id);
}

std::vector<MusicSearchResult> search_music(const MusicServiceSettings& settings, const std::string& keyword,
                                            const std::string& platform) {
  if (support::is_blank_text(keyword)) throw MusicError("搜索关键词不能为空");
  // Kept in a local because source points into it until the end of the search.
  const auto sources = builtin_sources();
  const MusicSourceInfo* source = find_source(sources, kXinghaiSourceId);
  if (!source) throw MusicError("未知音源: " + std::string(kXinghaiSourceId));
  const HttpClient client = make_service_client(settings.search_timeout, settings.classify);

  if (platform != "all") return dispatch_search(source->id, settings.endpoint, keyword, platform, client);

  std::vector<MusicSearchResult> joined;
  // The platforms share one client but each request has its own deadline: at the default 10
  // seconds, three stalled platforms take up to 30.
  for (const auto& p : source->platforms) {
    try {
      auto found = dispatch_search(source->id, settings.endpoint, keyword, p.id, client);
      joined.insert(joined.end(), found.begin(), found.end());
    } catch (const MusicError&) {
      // One platform's failure leaves the others' results.
    }
  }
  // An empty list is an error only for "all"; a single platform's empty list is returned as it is.
  if (joined.empty()) throw MusicError("所有平台搜索失败，请检查网络连接");
  std::vector<MusicSearchResult> unique;
  std::set<std::string> seen;
  for (auto& r : joined)
    if (seen.insert(r.name + "_" + r.artist).second) unique.push_back(std::move(r));
  return unique;
}

}  // namespace pellow::music
