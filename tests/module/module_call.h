// A host for tests inside the test program: a window of the substitute and
// its device context, the host's record and settings block as global
// memory (read and written at their byte offsets), and MODULE called
// directly on the module frame linked into the test.
#pragma once

#include <cstdint>

#include "winapi.h"

// Palette index 0 sits at hardware index 10, behind the static colours.
constexpr int kModuleFirstAnimated = 10;

// The runtime's generator, to predict the draws of a run from its seed.
struct Lcg {
  uint32_t state;
  int Next() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
};

class ModuleCall {
 public:
  // A window of width x height with its own device context, the two blocks
  // (the record's bytes other than the settings handle filled with 0xA5),
  // and the four values.
  ModuleCall(int width, int height, int v1, int v2, int v3, int v4);
  ~ModuleCall();
  ModuleCall(const ModuleCall&) = delete;
  ModuleCall& operator=(const ModuleCall&) = delete;

  WORD send(WORD message) { return sendWith(message, dc_); }
  WORD sendWith(WORD message, HDC dc);

  HWND window() const { return window_; }
  HDC dc() const { return dc_; }
  HGLOBAL record() const { return record_; }
  HGLOBAL settings() const { return settings_; }

  void setValue(int index, int value);  // index 0..3
  WORD recordWord(int offset) const;
  void setRecordWord(int offset, WORD value);
  WORD settingsWord(int offset) const;
  // Copies of the blocks' bytes.
  void recordBytes(BYTE out[64]) const;
  void settingsBytes(BYTE out[0x18]) const;
  void fillSettings(BYTE pattern);

  // The palette index shown at (x, y); -10 for the black of a clear.
  int indexAt(int x, int y) const;

  // The seed a start message at the current virtual tick takes: the low 16
  // bits of the runtime's time in seconds.
  static uint32_t SeedNow();

 private:
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
  HGLOBAL record_ = nullptr;
  HGLOBAL settings_ = nullptr;
};
