// The headless backend: windows live as surfaces in memory only, no input
// arrives, and a blocked message loop sleeps (or, on the virtual clock, is
// moved on by the window manager itself). Also the registry of the current
// backend and of the window manager's client.
#include <algorithm>
#include <ctime>

#include "display/backend.h"

namespace sub {
namespace {

class HeadlessBackend final : public DisplayBackend {
 public:
  const char* name() const override { return "headless"; }
  void pumpEvents(int waitMs) override {
    if (waitMs <= 0) return;
    // A signal cuts the sleep short, which is what the loop wants.
    timespec ts{waitMs / 1000, static_cast<long>(waitMs % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
  }
};

std::unique_ptr<DisplayBackend>& current() {
  static std::unique_ptr<DisplayBackend> backend = std::make_unique<HeadlessBackend>();
  return backend;
}

// Before the window manager installs itself: no windows.
class NoClient final : public DisplayClient {
 public:
  std::shared_ptr<Surface> surfaceOf(HWND) override { return nullptr; }
  void post(HWND, UINT, WPARAM, LPARAM) override {}
  POINT cursorPos() override { return POINT{}; }
  void nativeLost(HWND) override {}
};

NoClient noClient;
constinit DisplayClient* client = &noClient;

}  // namespace

void DisplayBackend::removeEventSource(EventSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void DisplayBackend::pumpSources() {
  // A source may remove itself while it is served.
  const std::vector<EventSource*> sources = sources_;
  for (EventSource* s : sources)
    if (std::find(sources_.begin(), sources_.end(), s) != sources_.end()) s->pump();
}

DisplayBackend& display() { return *current(); }

void DisplaySet(std::unique_ptr<DisplayBackend> backend) {
  if (!backend) backend = std::make_unique<HeadlessBackend>();
  current() = std::move(backend);
}

DisplayClient& displayClient() { return *client; }
void DisplaySetClient(DisplayClient* c) { client = c ? c : &noClient; }

}  // namespace sub
