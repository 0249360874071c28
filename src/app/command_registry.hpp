#pragma once
#include "bridge/command_table.hpp"
#include "bridge/event_sink.hpp"
#include "config/app_config.hpp"
#include "platform/app_restarter.hpp"
#include "platform/audio_capture.hpp"
#include "platform/file_picker.hpp"
#include "platform/folder_picker.hpp"
#include "platform/global_hotkeys.hpp"
#include "platform/output_devices.hpp"
#include "shortcuts/shortcut_registry.hpp"
#include "window/window_host.hpp"

namespace pellow {

struct CommandServices {
  const AppConfig& config;
  const AppSettings& settings;
  WindowHost& windows;
  EventSink& events;
  ShortcutRegistry& shortcuts;
  GlobalHotkeyService& hotkeys;
  FolderPicker& folder_picker;
  FilePicker& file_picker;
  AppRestarter& restarter;
  OutputDeviceService& output_devices;
  AudioCaptureService& capture;
};

// Every command the page can call. Commands whose subsystem is not built yet
// are known and answer a "not implemented" error.
CommandTable build_command_table(const CommandServices& services);

}  // namespace pellow
