// The graphics-module host: loads a module library, reads the controls and
// texts it describes in its resources, and drives it message by message in
// a window on the display or headless on the virtual clock.
#pragma once

#include <string>
#include <vector>

#include "substitute_frontend.h"
#include "winapi.h"

namespace host {

// The messages a host sends; the module's own names are its business.
enum Message : WORD {
  kStart = 0,
  kClear = 1,
  kStep = 2,
  kEnd = 3,
  kDescribe = 5,
  kControlChanged = 7,  // 7 .. 10: control 1 .. 4
  kAllocate = 12,
};

// One control as its description resource gives it.
struct Control {
  WORD id = 0;
  WORD kind = 0;  // 2 slider, 3 list, 5 option list
  std::string label;
  WORD count = 0;
  int initialValue = 0;
  std::vector<std::string> items;  // lists and option lists
  int minimum = 0;                 // sliders
  int maximum = 0;
  int step = 1;
  std::vector<std::string> positionLabels;  // a slider's named positions, as far as
  std::vector<int> positionValues;          // the record holds them

  bool isList() const { return kind == 3 || kind == 5; }
  // The value as a user reads it: the item of a list, the number of a slider.
  std::string valueText(int value) const;
  // The value one step up or down, kept inside the control's range.
  int stepped(int value, int direction) const;
};

// The handles go as their 16-bit words (HandleToWord16).
using ModuleEntry = WORD (*)(WORD message, WORD dc, WORD hostData);
using LibraryEntry = int (*)(HINSTANCE instance, WORD dataSegment, WORD heapSize, LPSTR commandLine);
using ExitEntry = int (*)(int parameter);

// A loaded and described module.
struct Module {
  void* library = nullptr;
  ModuleEntry entry = nullptr;
  ExitEntry exitProcedure = nullptr;
  HINSTANCE instance = nullptr;
  std::string moduleName;
  std::string description;
  WORD heapSize = 0;
  std::string notice;
  std::string displayName;
  std::string help;
  Control controls[4];
};

// The host's record and the settings block behind it, as global memory.
class HostRecord {
 public:
  HostRecord();
  ~HostRecord();
  HostRecord(const HostRecord&) = delete;
  HostRecord& operator=(const HostRecord&) = delete;
  bool ok() const { return record_ != nullptr && settings_ != nullptr; }
  HGLOBAL handle() const { return record_; }

  void setSize(int width, int height);
  void setValue(int index, int value);  // index 0..3
  int value(int index) const;
  WORD controlId(int index) const;
  WORD moduleInstance() const;
  WORD paletteReleased() const;

 private:
  WORD readSettings(int offset) const;
  void writeSettings(int offset, WORD value);
  HGLOBAL record_ = nullptr;
  HGLOBAL settings_ = nullptr;
};

// Loads the library at path, calls its initialisation entry with its heap
// size, sends the describe message and reads the four controls and the
// three texts. False with a one-line reason on failure (the library is then
// unloaded again).
bool LoadModule(const std::string& path, HostRecord& record, Module* module, std::string* error);
// The exit procedure, then the library unloaded.
void UnloadModule(Module& module);
// What --describe prints.
std::string DescribeModule(const Module& module);

// A scripted control change of a headless run: before step `step`, control
// `index` (0..3) takes `value`.
struct ControlChange {
  int step = 0;
  int index = 0;
  int value = 0;
};

struct RunOptions {
  int values[4] = {0, 0, 0, 0};
  UINT periodMs = 10;  // between two step messages
  // On the display.
  bool windowed = false;
  int windowWidth = 0;
  int windowHeight = 0;
  // Headless.
  bool headless = false;
  int width = 640;
  int height = 480;
  int steps = 100;
  // --start-tick, --display-bits, --png and the frames, as the savers read
  // them.
  SubFrontEndOptions frontEnd;
  std::vector<ControlChange> changes;
};

// The run; returns the exit status (errors on stderr).
int RunOnDisplay(Module& module, HostRecord& record, const RunOptions& options);
int RunHeadless(Module& module, HostRecord& record, const RunOptions& options);

}  // namespace host
