/*
 * Builds the start-up context on a helper thread with a larger stack. The job struct on the
 * caller's stack carries the result or the failure text back, and the caller reads it only after
 * joining.
 */
#include "app/app_context.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

#include "assets/embedded_assets.hpp"

namespace pellow {
namespace {

constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

// An empty context after the join means that building failed, and failure then holds the reason.
struct ContextJob {
  std::optional<AppContext> context;
  std::string failure;
};

void* build_context(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  // An exception leaving a thread's start function would terminate the process before the reason
  // could be printed.
  try {
    const AppConfig& config = built_in_config();
    job->context.emplace(AppContext{config, load_settings(config), embedded_asset_table()});
  } catch (const std::exception& e) {
    job->failure = e.what();
  } catch (...) {
    job->failure = "unknown failure";
  }
  return nullptr;
}

}  // namespace

AppContext build_context_on_own_thread() {
  ContextJob job;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStackBytes);
  pthread_t thread;
  if (pthread_create(&thread, &attr, build_context, &job) != 0) {
    std::fputs("unable to create thread with 8MiB stack\n", stderr);
    std::abort();
  }
  pthread_setname_np(thread, "gen-context");
  pthread_attr_destroy(&attr);
  // The thread writes into job, so this frame must outlive it.
  pthread_join(thread, nullptr);
  if (!job.context) {
    std::fprintf(stderr, "creating the generated context panicked: %s\n", job.failure.c_str());
    std::exit(101);
  }
  return std::move(*job.context);
}

}  // namespace pellow
