// Median time from an X key press (sent through XTest on a second connection)
// to the hotkey service running the press handler, against the bare round trip
// to the same X server as a baseline. Needs DISPLAY; run.sh gives it a private
// Xvfb.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/linux/x11_global_hotkeys.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Summary {
  double median, p90, min, max;
};

// Takes a copy to sort, so the caller's samples keep their order; at least one sample is needed.
// The quantile index is rounded down: for 2000 samples the median is element 999 and p90 element
// 1799.
Summary summarise(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double q) { return samples[static_cast<std::size_t>(q * (samples.size() - 1))]; };
  return {at(0.5), at(0.9), samples.front(), samples.back()};
}

void print(const char* what, const Summary& s) {
  std::printf("%-34s median %8.1f us   p90 %8.1f us   min %8.1f us   max %8.1f us\n", what, s.median, s.p90, s.min,
              s.max);
}

}  // namespace

int main(int argc, char** argv) {
  const int presses = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int warmup = 50;

  std::string error;
  auto hotkeys = pellow::X11GlobalHotkeys::open(nullptr, error);
  Display* sender = XOpenDisplay(nullptr);
  if (!hotkeys || !sender) {
    std::fprintf(stderr, "no X display: %s\n", error.c_str());
    return 1;
  }
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(sender, &event_base, &error_base, &major, &minor)) {
    std::fprintf(stderr, "the X server lacks XTest\n");
    return 1;
  }

  // Shared with the handler by reference: the loop below waits for `fired` to change and then
  // reads `fired_at`.
  Clock::time_point fired_at;
  int fired = 0;
  if (auto failure = hotkeys->register_shortcut("Ctrl+Alt+K", [&] {
        fired_at = Clock::now();
        ++fired;
      })) {
    std::fprintf(stderr, "cannot register Ctrl+Alt+K: %s\n", failure->c_str());
    return 1;
  }

  const KeyCode ctrl = XKeysymToKeycode(sender, XK_Control_L);
  const KeyCode alt = XKeysymToKeycode(sender, XK_Alt_L);
  const KeyCode k = XKeysymToKeycode(sender, XK_k);
  // The modifiers stay down for the whole run, so each press of K alone completes the shortcut.
  // XSync makes the server handle them before the first press.
  XTestFakeKeyEvent(sender, ctrl, True, CurrentTime);
  XTestFakeKeyEvent(sender, alt, True, CurrentTime);
  XSync(sender, False);

  std::vector<double> press_to_handler;
  std::vector<double> round_trip;
  for (int i = 0; i < warmup + presses; ++i) {
    const int before = fired;
    const Clock::time_point sent = Clock::now();
    XTestFakeKeyEvent(sender, k, True, CurrentTime);
    // Xlib buffers requests; without the flush the press could stay in this process until the poll
    // below times out.
    XFlush(sender);
    // The connection can become readable for something other than this press, so dispatching
    // repeats until the handler has run.
    while (fired == before) {
      pollfd watch{hotkeys->connection_fd(), POLLIN, 0};
      if (poll(&watch, 1, 5000) == 0) {
        std::fprintf(stderr, "press %d never reached the handler\n", i);
        return 1;
      }
      hotkeys->dispatch_pending();
    }
    if (i >= warmup) press_to_handler.push_back(micros(fired_at - sent));
    // Waits in Xlib's buffer until the XSync below sends it, so the server has handled the release
    // before the next press.
    XTestFakeKeyEvent(sender, k, False, CurrentTime);

    const Clock::time_point synced = Clock::now();
    XSync(sender, False);  // baseline: one request and reply to the same server
    if (i >= warmup) round_trip.push_back(micros(Clock::now() - synced));
  }
  // Released explicitly so that the server is not left with held modifiers.
  XTestFakeKeyEvent(sender, alt, False, CurrentTime);
  XTestFakeKeyEvent(sender, ctrl, False, CurrentTime);
  XSync(sender, False);
  hotkeys->dispatch_pending();
  XCloseDisplay(sender);

  std::printf("%d presses of Ctrl+Alt+K\n", presses);
  print("X key press -> press handler", summarise(press_to_handler));
  print("baseline: X round trip (XSync)", summarise(round_trip));
  // Succeeds only if the handler ran exactly once per press, warm-up included: 2050 times by
  // default. An extra call fails the run just as a lost one would.
  return fired == warmup + presses ? 0 : 1;
}
