/*
 * Sets up one window and two global memory blocks, then passes their 16-bit handle words to
 * MODULE. The constructor writes the settings handle into the record, so a call names only the
 * record and the module finds the settings through it. Each accessor locks a block, works at a
 * byte offset and unlocks it before returning, so the helper holds no lock while MODULE runs and
 * tests can check the lock counts afterwards.
 */
#include "tests/module/module_call.h"

#include <gtest/gtest.h>

#include <cstring>

#include "module/module.h"
#include "substitute.h"

namespace {

LRESULT CALLBACK CallWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

// Low byte first and one byte at a time, so the offset may be odd: 0x1234 is stored as 34 12.
void writeWord(BYTE* bytes, int offset, WORD value) {
  bytes[offset] = static_cast<BYTE>(value & 0xFF);
  bytes[offset + 1] = static_cast<BYTE>(value >> 8);
}

WORD readWord(const BYTE* bytes, int offset) {
  return static_cast<WORD>(bytes[offset] | (bytes[offset + 1] << 8));
}

}  // namespace

ModuleCall::ModuleCall(int width, int height, int v1, int v2, int v3, int v4) {
  // The class is registered once per process. A failed registration leaves the flag false, and the
  // next object tries again.
  static bool registered = false;
  if (!registered) {
    WNDCLASS windowClass = {};
    // With its own device context, the window keeps selected objects and palette from one message
    // to the next.
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = CallWindowProc;
    windowClass.lpszClassName = "ModuleTestHost";
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    registered = RegisterClass(&windowClass) != 0;
  }
  window_ = CreateWindowEx(0, "ModuleTestHost", "Module", WS_POPUP | WS_VISIBLE, 0, 0, width,
                           height, nullptr, nullptr, nullptr, nullptr);
  dc_ = GetDC(window_);
  record_ = GlobalAlloc(GHND, 64);
  settings_ = GlobalAlloc(GHND, 0x18);
  EXPECT_TRUE(window_ && dc_ && record_ && settings_);
  auto* bytes = static_cast<BYTE*>(GlobalLock(record_));
  // The fill comes before the handle is written, since the other order would overwrite it.
  std::memset(bytes, 0xA5, 64);
  writeWord(bytes, MODULE_HOST_SETTINGS_HANDLE, HandleToWord16(settings_));
  GlobalUnlock(record_);
  auto* settings = static_cast<BYTE*>(GlobalLock(settings_));
  writeWord(settings, 0x02, static_cast<WORD>(width));
  writeWord(settings, 0x04, static_cast<WORD>(height));
  GlobalUnlock(settings_);
  setValue(0, v1);
  setValue(1, v2);
  setValue(2, v3);
  setValue(3, v4);
}

ModuleCall::~ModuleCall() {
  // The device context is released while its window still exists.
  GlobalFree(settings_);
  GlobalFree(record_);
  ReleaseDC(window_, dc_);
  DestroyWindow(window_);
}

WORD ModuleCall::sendWith(WORD message, HDC dc) {
  return MODULE(message, HandleToWord16(dc), HandleToWord16(record_));
}

void ModuleCall::setValue(int index, int value) {
  auto* settings = static_cast<BYTE*>(GlobalLock(settings_));
  // Indices 0 to 3 land at 0x06, 0x08, 0x0A and 0x0C. The index is not checked, and 4 would
  // already hit the first control id at 0x0E.
  writeWord(settings, 0x06 + 2 * index, static_cast<WORD>(value));
  GlobalUnlock(settings_);
}

WORD ModuleCall::recordWord(int offset) const {
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(record_));
  const WORD value = readWord(bytes, offset);
  GlobalUnlock(record_);
  return value;
}

void ModuleCall::setRecordWord(int offset, WORD value) {
  auto* bytes = static_cast<BYTE*>(GlobalLock(record_));
  writeWord(bytes, offset, value);
  GlobalUnlock(record_);
}

WORD ModuleCall::settingsWord(int offset) const {
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(settings_));
  const WORD value = readWord(bytes, offset);
  GlobalUnlock(settings_);
  return value;
}

void ModuleCall::recordBytes(BYTE out[64]) const {
  std::memcpy(out, GlobalLock(record_), 64);
  GlobalUnlock(record_);
}

void ModuleCall::settingsBytes(BYTE out[0x18]) const {
  std::memcpy(out, GlobalLock(settings_), 0x18);
  GlobalUnlock(settings_);
}

void ModuleCall::fillSettings(BYTE pattern) {
  std::memset(GlobalLock(settings_), pattern, 0x18);
  GlobalUnlock(settings_);
}

int ModuleCall::indexAt(int x, int y) const {
  return SubWindowIndex(window_, x, y) - kModuleFirstAnimated;
}

uint32_t ModuleCall::SeedNow() { return static_cast<uint32_t>(RuntimeTime()) & 0xFFFFu; }
