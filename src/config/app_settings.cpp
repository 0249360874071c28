#include <cstdlib>

#include "config/app_config.hpp"

namespace pellow {

namespace {
const char* env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}
}  // namespace

AppSettings load_settings(const AppConfig& config) {
  AppSettings s{config.updater.endpoints, config.updater.pubkey};
  if (const char* e = env("PELLOW_UPDATE_ENDPOINT")) s.update_endpoints = {e};
  if (const char* k = env("PELLOW_UPDATE_PUBKEY")) s.update_pubkey = k;
  return s;
}

}  // namespace pellow
