#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pellow {

// An audio output as the sound server names it: `id` is the server's unique
// name for it, `description` the human name (two outputs may share one).
struct OutputDevice {
  std::string id;
  std::string description;
};

// What a listing found. `available` is false when no sound server answers; the
// devices are then empty and sound follows whatever the system does.
struct OutputDeviceListing {
  bool available = false;
  std::vector<OutputDevice> devices;
};

// The sound server's side of choosing where this application's sound plays.
// Every stream of this process and of the processes it started (the web
// view's) is kept on the chosen output, streams that appear later included.
//
// Threading: the requests may be made from any thread; every callback runs
// exactly once per request, on a thread of the service's choosing (never
// inside the request call itself).
class OutputDeviceService {
 public:
  using ListDone = std::function<void(OutputDeviceListing)>;
  // Nothing on success, else the reason in words.
  using RouteDone = std::function<void(std::optional<std::string> error)>;
  using DeviceLost = std::function<void(const OutputDevice&)>;
  using ServerReturned = std::function<void()>;

  virtual ~OutputDeviceService() = default;

  virtual void list_devices(ListDone done) = 0;

  // Moves the streams to the output named `device_id`, or, when it is empty,
  // to the server's default output (and follows that default when it changes).
  virtual void route_to(std::string device_id, RouteDone done) = 0;

  // Called when the chosen output went away; routing has already fallen back
  // to the default output. Set once, before the service starts.
  virtual void on_device_lost(DeviceLost handler) = 0;

  // Called when the sound server is back after it went away (restarted, or
  // replaced): every stream opened before is gone with the old server, and
  // players that held one must open new ones. Set once, before the service
  // starts.
  virtual void on_server_returned(ServerReturned handler) = 0;
};

}  // namespace pellow
