#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "bridge/json.hpp"

namespace pellow::music {

struct MusicPlatformInfo {
  std::string id;
  std::string name;
};

struct MusicQualityInfo {
  std::string id;
  std::string name;
};

struct MusicSourceInfo {
  std::string id;
  std::string name;
  std::vector<MusicPlatformInfo> platforms;
  std::vector<MusicQualityInfo> qualities;
};

// The id of the one built-in source: the service that aggregates three platforms.
inline constexpr std::string_view kXinghaiSourceId = "xinghai";

// Built anew on each call; nothing is cached between commands.
std::vector<MusicSourceInfo> builtin_sources();

// A platform id as the service names it ("tx" -> "qq"); unknown ids pass unchanged.
std::string service_platform_name(std::string_view platform_id);

Json to_json(const std::vector<MusicSourceInfo>& sources);

}  // namespace pellow::music
