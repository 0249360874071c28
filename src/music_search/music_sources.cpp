/*
 * Supplies the built-in table of music sources, renders such a table as JSON, and maps the
 * platform ids it holds to the names the service uses, so a new platform may need an entry in
 * both.
 */
#include "music_search/music_sources.hpp"

namespace pellow::music {

std::vector<MusicSourceInfo> builtin_sources() {
  return {MusicSourceInfo{std::string(kXinghaiSourceId),
                          "星海源",
                          {{"kg", "酷狗"}, {"tx", "QQ"}, {"mg", "咪咕"}},
                          {{"128", "128k"}, {"320", "320k"}, {"flac", "FLAC"}}}};
}

std::string service_platform_name(std::string_view platform_id) {
  if (platform_id == "kg") return "kg";
  if (platform_id == "tx") return "qq";
  if (platform_id == "mg") return "migu";
  return std::string(platform_id);
}

Json to_json(const std::vector<MusicSourceInfo>& sources) {
  // Starting from an array makes an empty input give [] instead of null.
  Json list = Json::array();
  for (const auto& source : sources) {
    Json platforms = Json::array();
    // A braced list of string-keyed pairs becomes a JSON object, not a nested array.
    for (const auto& p : source.platforms) platforms.push_back({{"id", p.id}, {"name", p.name}});
    Json qualities = Json::array();
    for (const auto& q : source.qualities) qualities.push_back({{"id", q.id}, {"name", q.name}});
    list.push_back({{"id", source.id}, {"name", source.name}, {"platforms", platforms}, {"qualities", qualities}});
  }
  return list;
}

}  // namespace pellow::music
