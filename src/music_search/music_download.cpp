#include "music_search/music_download.hpp"

#include "music_search/service_response.hpp"
#include "store/store_error.hpp"
#include "support/media_answer.hpp"
#include "support/utf8_text.hpp"

namespace pellow::music {

namespace {

// The first of the link keys that is present decides: a later key is not
// tried when an earlier one is there but unusable.
std::string audio_link_of(const Json& data) {
  if (data.is_object()) {
    for (const char* key : {"play_url", "music_url", "url"}) {
      const auto it = data.find(key);
      if (it == data.end()) continue;
      if (it->is_string() && !it->get_ref<const std::string&>().empty()) return it->get<std::string>();
      break;
    }
  }
  throw MusicError("未找到音频下载链接");
}

std::string too_large_text(std::uint64_t length) {
  return "文件过大: " + std::to_string(length / (1024 * 1024)) + " MB，超过50MB限制";
}

// Answers that carry no whole song, though their status is a success: a
// part of the file, nothing at all, or a web page.
void refuse_what_is_no_song(const HttpResponse& audio) {
  if (audio.status == 206) throw MusicError("下载音频失败，HTTP状态码: " + status_with_reason(audio.status));
  if (audio.body.empty()) throw MusicError("下载音频失败: 服务器返回了空文件");
  const std::string_view leading = std::string_view(audio.body).substr(0, support::kLeadingBytesForPageCheck);
  if (support::is_web_page_type(audio.content_type) || support::starts_like_web_page(leading))
    throw MusicError("下载音频失败: 服务器返回的是网页而不是音频");
}

}  // namespace

std::string xinghai_audio_link(const std::string& endpoint, const MusicDownloadRequest& request,
                               const HttpClient& client) {
  const std::string tail = "&n=" + std::to_string(request.song_index) + "&quality=" + request.quality;
  const ServiceResponse response =
      request_service(client, service_request_url(endpoint, request.platform, request.keyword, tail),
                      "获取下载链接失败: ", "解析下载链接失败: ");
  if (response.code != 200) throw MusicError("获取下载链接失败: " + response.msg);
  return audio_link_of(response.data);
}

store::SaveMediaAssetResponse download_music(const MusicServiceSettings& settings,
                                             const MusicDownloadRequest& request) {
  if (support::is_blank_text(request.keyword)) throw MusicError("搜索关键词不能为空");
  const HttpClient client = make_service_client(settings.download_timeout, settings.classify);
  const std::string link = xinghai_audio_link(settings.endpoint, request, client);

  HttpResponse audio;
  try {
    audio = client.get(link, kMaxAudioBytes);
  } catch (const HttpReadError& e) {
    throw MusicError(std::string("读取音频数据失败: ") + e.what());
  } catch (const support::HttpAddressRefused&) {
    throw MusicError("下载音频失败: 下载地址指向本机或内网，已拒绝");
  } catch (const std::exception& e) {
    throw MusicError(std::string("下载音频失败: ") + e.what());
  }
  if (audio.status < 200 || audio.status > 299)
    throw MusicError("下载音频失败，HTTP状态码: " + status_with_reason(audio.status));
  if (audio.too_large) throw MusicError(too_large_text(audio.total_length));
  refuse_what_is_no_song(audio);

  try {
    // The store cleans the name and keeps it inside the "bgm" folder.
    return store::save_media_bytes("bgm", request.filename, reinterpret_cast<const std::uint8_t*>(audio.body.data()),
                                   audio.body.size());
  } catch (const store::StoreError& e) {
    throw MusicError(e.what());
  }
}

}  // namespace pellow::music
