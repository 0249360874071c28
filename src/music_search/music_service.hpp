#pragma once
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/command_error.hpp"
#include "bridge/json.hpp"
#include "music_search/http_client.hpp"
#include "music_search/service_response.hpp"
#include "store/media_store.hpp"

namespace pellow::music {

// Where the service is and how long its requests may take.
struct MusicServiceSettings {
  std::string endpoint;  // one address for search and download
  std::chrono::milliseconds search_timeout{std::chrono::seconds(10)};
  std::chrono::milliseconds download_timeout{std::chrono::seconds(60)};
  // How the addresses connected to are judged; tests stand a loopback server in for a public one.
  support::AddressClassifier classify = support::classify_address;
};

// A failure of a search or download; its text is answered to the page as it stands.
class MusicError : public CommandError {
 public:
  using CommandError::CommandError;
};

struct MusicSearchResult {
  std::uint64_t index = 0;
  std::string name;
  std::string artist;
  std::string album;
  std::string source_id;
  std::string platform;  // as the caller gave it, before mapping to the service's name
};

Json to_json(const std::vector<MusicSearchResult>& results);

// The service's request address for one platform and keyword; `tail` is
// appended as it is ("&n=0&g=20").
std::string service_request_url(const std::string& endpoint, const std::string& platform, const std::string& keyword,
                                const std::string& tail);

// A client with the request time-out; MusicError "创建HTTP客户端失败: ..." when none can be made.
HttpClient make_service_client(std::chrono::milliseconds timeout,
                               support::AddressClassifier classify = support::classify_address);

// One GET of the service read as its envelope. A failure to send is "<send_failure>"
// plus the client's message, a body that is no envelope "<parse_failure>" plus the reason.
ServiceResponse request_service(const HttpClient& client, const std::string& url, const std::string& send_failure,
                                const std::string& parse_failure);

// A body the service answers: JSON envelopes are small, so anything larger is refused.
inline constexpr std::size_t kMaxServiceAnswerBytes = 16u * 1024 * 1024;

// One platform of the built-in source. Throws MusicError.
std::vector<MusicSearchResult> xinghai_search(const std::string& endpoint, const std::string& keyword,
                                              const std::string& platform, const HttpClient& client);

// The search of a source by its id; only the built-in source is known.
std::vector<MusicSearchResult> dispatch_search(const std::string& source_id, const std::string& endpoint,
                                               const std::string& keyword, const std::string& platform,
                                               const HttpClient& client);

// One platform, or every platform of the source one after another for "all".
std::vector<MusicSearchResult> search_music(const MusicServiceSettings& settings, const std::string& keyword,
                                            const std::string& platform);

}  // namespace pellow::music
