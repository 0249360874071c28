/*
 * Connects two page commands and two page events to an OutputDeviceService. The commands turn its
 * callbacks into blocking answers through wait_for(), while its notices go straight to the event
 * sink. The registered handlers keep references to `service` and `events`, so both must outlive
 * them.
 */
#include "audio_output/output_device_commands.hpp"

#include <future>
#include <memory>

#include "bridge/command_error.hpp"

namespace pellow {
namespace {

constexpr char kNoAnswer[] = "sound server did not answer";

// Runs one request of the service and waits for its callback, which comes on
// the main thread while this waits on a task thread.
template <typename Result, typename Start>
Result wait_for(Start&& start, std::chrono::milliseconds wait) {
  // Shared with the callback, because an answer that comes after the timeout still needs a live
  // promise to set. The callback may run only once, as a second set_value() throws.
  auto promise = std::make_shared<std::promise<Result>>();
  std::future<Result> future = promise->get_future();
  start([promise](Result result) { promise->set_value(std::move(result)); });
  if (future.wait_for(wait) != std::future_status::ready) throw CommandError(kNoAnswer);
  return future.get();
}

Json listing_json(const OutputDeviceListing& listing) {
  Json devices = Json::array();
  for (const auto& d : listing.devices) devices.push_back(Json{{"id", d.id}, {"description", d.description}});
  return Json{{"available", listing.available}, {"devices", devices}};
}

}  // namespace

void register_output_device_commands(CommandTable& table, OutputDeviceService& service, EventSink& events,
                                     std::chrono::milliseconds wait) {
  service.on_device_lost([&events](const OutputDevice& device) {
    events.emit(kOutputDeviceLostEvent, Json{{"deviceId", device.id}, {"label", device.description}});
  });
  service.on_server_returned([&events]() { events.emit(kSoundServerReturnedEvent, Json::object()); });

  table.add("list_audio_output_devices", CommandThread::Task, [&service, wait](CommandArgs&) {
    return listing_json(wait_for<OutputDeviceListing>(
        [&service](OutputDeviceService::ListDone done) { service.list_devices(std::move(done)); }, wait));
  });

  table.add("set_audio_output_device", CommandThread::Task, [&service, wait](CommandArgs& args) {
    std::string id = args.text("deviceId");
    // Both spellings of the default output reach the service as an empty id.
    if (id == "default") id.clear();
    // Holding `id` by reference works because wait_for() runs this lambda before it returns. A
    // result without text means success.
    const auto error = wait_for<std::optional<std::string>>(
        [&service, &id](OutputDeviceService::RouteDone done) { service.route_to(id, std::move(done)); }, wait);
    if (error) throw CommandError(*error);
    return Json(nullptr);
  });
}

}  // namespace pellow
