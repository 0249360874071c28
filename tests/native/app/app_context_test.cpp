/*
 * Checks the built-in configuration as it reaches the application context, and that environment
 * variables override the update settings. The expected values are literals, so changing the
 * configuration means changing them here too.
 */
#include "app/app_context.hpp"

#include <gtest/gtest.h>

#include "config/app_config.hpp"

namespace pellow {
namespace {

TEST(AppContext, CarriesTheConfigurationAndThePage) {
  AppContext context = build_context_on_own_thread();
  EXPECT_EQ(context.config.product_name, "Pellow音效");
  EXPECT_EQ(context.config.version, "0.1.20");
  EXPECT_EQ(context.config.window.label, "main");
  EXPECT_EQ(context.config.window.width, 944);
  EXPECT_EQ(context.config.window.min_height, 544);
  EXPECT_FALSE(context.config.window.decorations);
  EXPECT_EQ(context.settings.update_pubkey.size(), 152u);
  EXPECT_TRUE(context.assets.serve("/"));
}

TEST(AppSettings, EnvironmentReplacesServiceAddressAndKey) {
  setenv("PELLOW_UPDATE_ENDPOINT", "http://127.0.0.1:9/latest.json", 1);
  setenv("PELLOW_UPDATE_PUBKEY", "KEY", 1);
  AppSettings s = load_settings(built_in_config());
  // Unset before the checks, because the environment is shared by the whole process and later
  // tests would otherwise load these values.
  unsetenv("PELLOW_UPDATE_ENDPOINT");
  unsetenv("PELLOW_UPDATE_PUBKEY");
  EXPECT_EQ(s.update_endpoints, std::vector<std::string>{"http://127.0.0.1:9/latest.json"});
  EXPECT_EQ(s.update_pubkey, "KEY");
}

}  // namespace
}  // namespace pellow
