/*
 * Streams a cloud file over HTTP into a media draft and publishes it only after the whole body has
 * passed its checks. download_cloud_media tightens the limits, opens the draft and hands the HTTP
 * client a DraftSink, which judges the head, writes the pieces and watches the clock. The sink
 * stops a transfer by throwing CloudDownloadError, which passes through unchanged. Store and
 * transport errors are turned into the page's texts, and the detail of transport errors goes to
 * the log.
 */
#include "cloud/cloud_download.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <memory>

#include "store/media_asset_writer.hpp"
#include "store/store_error.hpp"
#include "support/http_client.hpp"
#include "support/media_answer.hpp"

namespace pellow::cloud {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::uint64_t kMiB = 1024 * 1024;

std::string too_large_text(std::uint64_t cap) {
  return "文件超过 " + std::to_string(cap / kMiB) + " MB 上限，已停止下载。";
}

std::string stalled_text(milliseconds stall) {
  // Rounds to the nearest second but shows at least 1: 1500 ms gives 2, 1499 ms gives 1 and 200 ms
  // gives 1.
  const auto seconds = std::max<long long>(1, (stall.count() + 500) / 1000);
  return "连接已中断：" + std::to_string(seconds) + " 秒未收到数据，请重试。";
}

std::string status_text(long status) {
  if (status == 206) return "服务器只返回了文件的一部分（HTTP 206），已停止下载。";
  return "服务器返回错误（HTTP " + std::to_string(status) + "），未能下载。";
}

std::string short_text(std::uint64_t received, std::uint64_t declared) {
  return "文件不完整：只收到 " + std::to_string(received) + " / " + std::to_string(declared) + " 字节，请重试。";
}

const char* const kCancelledText = "已取消下载。";
const char* const kTooSlowText = "下载速度过慢，已停止下载，请稍后重试。";
const char* const kDeadlineText = "下载超时，已停止下载，请稍后重试。";
const char* const kWebPageText = "服务器返回的是网页而不是音频文件，已停止下载。";
const char* const kEmptyText = "服务器返回了空文件，未能下载。";
const char* const kAddressRefusedText = "下载地址指向本机或内网，已拒绝。";
const char* const kSendFailedText = "无法连接到服务器，请检查网络后重试。";
const char* const kReadFailedText = "下载中断，请重试。";
const char* const kBadAddressText = "下载地址无效。";

bool is_web_address(const std::string& url) {
  std::string head = url.substr(0, 8);
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  return head.starts_with("http://") || head.starts_with("https://");
}

milliseconds shorter(milliseconds limit, const std::optional<milliseconds>& asked) {
  // A request can only tighten a limit: against 30 s, asking for 10 s gives 10 s, while 60 s, zero
  // or nothing keeps 30 s.
  return asked && asked->count() > 0 ? std::min(limit, *asked) : limit;
}

// Writes the body into the media draft while it watches the answer, the
// clock and the cancel flag.
class DraftSink : public support::HttpBodySink {
 public:
  // Stores references, so the draft, limits, flag and callback must outlive the sink.
  DraftSink(store::MediaAssetWriter& draft, const CloudDownloadLimits& limits, const std::atomic<bool>& cancelled,
            const CloudDownloadProgress& on_progress)
      : draft_(draft), limits_(limits), cancelled_(cancelled), on_progress_(on_progress) {
    const auto now = Clock::now();
    started_ = now;
    last_byte_ = now;
    // The zero-byte baseline starts the speed window and keeps samples_ from ever being empty,
    // which check_speed relies on.
    samples_.push_back({now, 0});
  }

  bool take_head(const support::HttpHead& head) override {
    if (head.status != 200) throw CloudDownloadError(status_text(head.status));
    if (support::is_web_page_type(head.content_type)) throw CloudDownloadError(kWebPageText);
    if (head.content_length && *head.content_length > limits_.max_bytes)
      throw CloudDownloadError(too_large_text(limits_.max_bytes));
    declared_ = head.content_length;
    last_byte_ = Clock::now();
    // Sent past the throttle, so the page learns the declared length before the first byte.
    report(0, true);
    return true;
  }

  void take_piece(std::span<const std::uint8_t> piece) override {
    if (cancelled_.load()) throw CloudDownloadError(kCancelledText);
    // Gathers the first bytes across pieces, since one piece may be shorter than the page check
    // needs. The check runs before the piece that completes them is written.
    if (leading_.size() < support::kLeadingBytesForPageCheck) {
      const std::size_t take = std::min(piece.size(), support::kLeadingBytesForPageCheck - leading_.size());
      leading_.append(reinterpret_cast<const char*>(piece.data()), take);
      if (leading_.size() == support::kLeadingBytesForPageCheck) check_leading();
    }
    try {
      draft_.write(piece.data(), piece.size());
    } catch (const store::StoreError& e) {
      throw CloudDownloadError(std::string("保存文件失败：") + e.what());
    }
    received_ += piece.size();
    last_byte_ = Clock::now();
    report(received_, false);
  }

  // Applies the time limits even while no piece arrives, which take_piece cannot do.
  void watch(std::uint64_t received) override {
    if (cancelled_.load()) throw CloudDownloadError(kCancelledText);
    const auto now = Clock::now();
    if (now - started_ >= limits_.deadline) throw CloudDownloadError(kDeadlineText);
    if (now - last_byte_ >= limits_.stall) throw CloudDownloadError(stalled_text(limits_.stall));
    check_speed(now, received);
    // A count held back by the throttle is told once the body pauses.
    if (reported_ != received_) report(received_, false);
  }

  // What only the whole body can tell.
  void finish(std::uint64_t received) {
    // A body this short never reached the page check in take_piece.
    if (leading_.size() < support::kLeadingBytesForPageCheck) check_leading();
    // Tested before the empty case, so an empty body with a declared length of 500 reads as 0 /
    // 500; the empty text is left for no declared length or a declared zero.
    if (declared_ && received < *declared_) throw CloudDownloadError(short_text(received, *declared_));
    if (received == 0) throw CloudDownloadError(kEmptyText);
  }

  std::optional<std::uint64_t> declared() const { return declared_; }
  std::uint64_t received() const { return received_; }

 private:
  struct Sample {
    Clock::time_point at;
    std::uint64_t received;
  };

  void check_leading() const {
    if (support::starts_like_web_page(leading_)) throw CloudDownloadError(kWebPageText);
  }

  // Over the last stretch of the stall limit, the average must reach the floor.
  void check_speed(Clock::time_point now, std::uint64_t received) {
    // Samples stand at least 250 ms apart, which bounds the deque: a 30 s stall limit keeps
    // roughly 120.
    if (now - samples_.back().at >= milliseconds(250)) samples_.push_back({now, received});
    while (samples_.size() > 1 && now - samples_[1].at >= limits_.stall) samples_.pop_front();
    // The front is now the newest sample at least one stall limit old. If none is that old yet,
    // the transfer is too young to be judged.
    const auto span = now - samples_.front().at;
    if (span < limits_.stall) return;
    const auto span_ms = std::chrono::duration_cast<milliseconds>(span).count();
    // At 2048 bytes a second, a span of 30000 ms asks for 61440 bytes.
    const std::uint64_t wanted = limits_.min_bytes_per_second * static_cast<std::uint64_t>(span_ms) / 1000;
    if (received - samples_.front().received < wanted) throw CloudDownloadError(kTooSlowText);
  }

  void report(std::uint64_t received, bool always) {
    const auto now = Clock::now();
    // A skipped report leaves reported_ behind received_, which is how watch knows that a count is
    // still owed.
    if (!always && now - last_report_ < limits_.progress_interval) return;
    last_report_ = now;
    reported_ = received;
    if (on_progress_) on_progress_(received, declared_);
  }

  store::MediaAssetWriter& draft_;
  const CloudDownloadLimits& limits_;
  const std::atomic<bool>& cancelled_;
  const CloudDownloadProgress& on_progress_;
  Clock::time_point started_;
  Clock::time_point last_byte_;
  Clock::time_point last_report_{};
  std::deque<Sample> samples_;
  std::optional<std::uint64_t> declared_;
  std::uint64_t received_ = 0;
  std::uint64_t reported_ = 0;
  std::string leading_;
};

support::HttpClient make_client(const CloudDownloadLimits& limits) {
  support::HttpLimits rules;
  // The sink keeps the limits; this only stops a transfer that somehow
  // escaped them.
  rules.deadline = limits.deadline + std::chrono::seconds(5);
  rules.max_redirects = 5;
  rules.classify = limits.classify;
  try {
    return support::HttpClient(rules);
  } catch (const std::exception& e) {
    spdlog::error("cloud download: {}", e.what());
    throw CloudDownloadError(kSendFailedText);
  }
}

}  // namespace

store::SaveMediaAssetResponse download_cloud_media(const CloudDownloadRequest& request,
                                                   const CloudDownloadLimits& base_limits,
                                                   const std::atomic<bool>& cancelled,
                                                   const CloudDownloadProgress& on_progress) {
  // The address and the cancel flag are checked before a draft is opened, so these refusals have
  // nothing to undo.
  if (!is_web_address(request.url) || support::url_address_problem(request.url))
    throw CloudDownloadError(kBadAddressText);
  if (cancelled.load()) throw CloudDownloadError(kCancelledText);
  CloudDownloadLimits limits = base_limits;
  limits.stall = shorter(limits.stall, request.stall);
  limits.deadline = shorter(limits.deadline, request.deadline);

  // The optional lets construction sit inside the try while the draft lives on to publish.
  std::optional<store::MediaAssetWriter> draft;
  try {
    draft.emplace(request.kind, request.filename);
  } catch (const store::StoreError& e) {
    throw CloudDownloadError(std::string("保存文件失败：") + e.what());
  }
  const support::HttpClient client = make_client(limits);
  DraftSink sink(*draft, limits, cancelled, on_progress);
  support::HttpTransfer transfer;
  try {
    transfer = client.stream(request.url, limits.max_bytes, sink);
  } catch (const CloudDownloadError&) {
    throw;
  } catch (const support::HttpAddressRefused& e) {
    spdlog::warn("cloud download of {} refused: {}", request.url, e.what());
    throw CloudDownloadError(kAddressRefusedText);
  } catch (const support::HttpReadError& e) {
    spdlog::warn("cloud download of {} broke off: {}", request.url, e.what());
    const auto declared = sink.declared();
    // A known length lets the text say how far the transfer got, such as 1000 / 5000; there is
    // none if the break came before the head or the server declared none.
    throw CloudDownloadError(declared ? short_text(sink.received(), *declared) : kReadFailedText);
  } catch (const support::HttpTransportError& e) {
    spdlog::warn("cloud download of {} failed: {}", request.url, e.what());
    throw CloudDownloadError(kSendFailedText);
  }
  // take_head can test only a declared length; the cap passed to stream covers bodies without one.
  if (transfer.too_large) throw CloudDownloadError(too_large_text(limits.max_bytes));
  sink.finish(transfer.received);
  try {
    // Reached only once finish has accepted the body; each earlier throw leaves the draft
    // unpublished.
    return draft->publish();
  } catch (const store::StoreError& e) {
    throw CloudDownloadError(std::string("保存文件失败：") + e.what());
  }
}

}  // namespace pellow::cloud
