#pragma once
#include <chrono>

#include "bridge/command_table.hpp"
#include "bridge/event_sink.hpp"
#include "platform/output_devices.hpp"

namespace pellow {

constexpr char kOutputDeviceLostEvent[] = "audio-output-device-lost";
constexpr char kSoundServerReturnedEvent[] = "audio-output-server-returned";

// list_audio_output_devices answers {available, devices: [{id, description}]};
// set_audio_output_device {deviceId} routes the application's sound there
// ("" or "default": the system's default output). Both run as tasks that wait
// for the sound server at most `wait`. A chosen output that goes away is told
// to the page as kOutputDeviceLostEvent {deviceId, label}; a sound server that
// is back after it went away as kSoundServerReturnedEvent {}.
void register_output_device_commands(CommandTable& table, OutputDeviceService& service, EventSink& events,
                                     std::chrono::milliseconds wait = std::chrono::seconds(4));

}  // namespace pellow
