/*
 * Copies the built-in settings and lets four environment variables replace single values, each one
 * only when it is set and not empty.
 */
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
  AppSettings s{config.updater.endpoints, config.updater.pubkey, config.share_bundle_passphrase, {}};
  // One address from the environment replaces the whole list, so none of the built-in endpoints
  // remain.
  if (const char* e = env("PELLOW_UPDATE_ENDPOINT")) s.update_endpoints = {e};
  if (const char* k = env("PELLOW_UPDATE_PUBKEY")) s.update_pubkey = k;
  if (const char* p = env("PELLOW_BUNDLE_PASSPHRASE")) s.share_bundle_passphrase = p;
  s.music_search = config.music_search;
  if (const char* m = env("PELLOW_MUSIC_SEARCH_ENDPOINT")) s.music_search.endpoint = m;
  return s;
}

}  // namespace pellow
