// The headless backend: windows live as surfaces in memory only, no input
// arrives, and a blocked message loop sleeps (or, on the virtual clock, is
// moved on by the window manager itself). Also the registry of the current
// backend.
#include <ctime>

#include "display/backend.h"

namespace sub {
namespace {

class HeadlessBackend final : public DisplayBackend {
 public:
  const char* name() const override { return "headless"; }
  bool real() const override { return false; }
  NativeWindow* createWindow(HWND, const NativePlacement&) override { return nullptr; }
  void destroyWindow(NativeWindow*) override {}
  void showWindow(NativeWindow*, bool) override {}
  void setTitle(NativeWindow*, const char*) override {}
  void present() override {}
  int msUntilPresent() override { return -1; }
  void pumpEvents(int waitMs) override {
    if (waitMs <= 0) return;
    // A signal cuts the sleep short, which is what the loop wants.
    timespec ts{waitMs / 1000, static_cast<long>(waitMs % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
  }
  void setEmbedTarget(unsigned long) override {}
  bool foreignWindowSize(unsigned long, int*, int*) override { return false; }
  unsigned long rootWindowId() override { return 0; }
  bool cursorPos(POINT*) override { return false; }
  void setCursorPos(int, int) override {}
  void setCursorVisible(bool) override {}
};

std::unique_ptr<DisplayBackend>& current() {
  static std::unique_ptr<DisplayBackend> backend = std::make_unique<HeadlessBackend>();
  return backend;
}

}  // namespace

DisplayBackend& display() { return *current(); }

void DisplaySet(std::unique_ptr<DisplayBackend> backend) {
  if (!backend) backend = std::make_unique<HeadlessBackend>();
  current() = std::move(backend);
}

}  // namespace sub
