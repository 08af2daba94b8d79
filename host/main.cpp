// The graphics-module host's command line.
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host.h"
#include "substitute.h"
#include "substitute_frontend.h"

namespace {

// Turns the arguments into a RunOptions, loads the one module named there, and then prints its
// description, runs it headless or runs it on the display. The arguments are checked before
// anything is loaded, so a wrong one costs a message with the usage text and exit status 2; a
// failed record or load gives 1. The controls' initial values are known only from the loaded
// module, so the parser notes which controls were set and main fills in the rest afterwards. One
// HostRecord serves both loading and running.
const char kUsage[] =
    "usage: modulehost MODULE [options]\n"
    "  Loads the graphics module library MODULE and runs it full screen.\n"
    "  --describe            print the module's controls and texts, run nothing\n"
    "  --set N=V             control N (1..4) starts at V (a slider value or a\n"
    "                        0-based item index); default: its initial value\n"
    "  --period MS           milliseconds between two steps (default 10)\n"
    "  --windowed WxH        a window of W x H pixels instead of the full screen\n"
    "  --headless            no display: steps on a virtual clock, PNG frames\n"
    "  Headless only:\n"
    "  --size WxH            the drawing area (default 640x480)\n"
    "  --steps N             step messages to send (default 100)\n"
    "  --start-tick T        the virtual clock's start (default 0)\n"
    "  --display-bits B      8 (palette device, the default), 4, 16, 24 or 32\n"
    "  --png FILE            the last frame, as a PNG file\n"
    "  --frames-every K      every K-th step's frame ...\n"
    "  --frames PATTERN      ... to PATTERN, its one %d (or %0Nd) the step, %% a %\n"
    "  --change K:N=V        before step K, control N takes V (the module is told)\n"
    "  -h, --help            this text;  --version  the version\n"
    "  Keys in the window: Up/Down choose a control, Left/Right step its value,\n"
    "  C clears the picture, Escape ends.\n";

// Leaves *out alone on failure, so a default held there survives. A null text simply fails, which
// lets main pass a missing next argument straight in.
bool parseInt(const char* text, long lo, long hi, int* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // Anything left after the digits fails: "12x" stops at the x. A number too large for a long
  // comes back as the type's limit, which the callers' ranges turn away.
  if (*end != '\0' || value < lo || value > hi) return false;
  *out = static_cast<int>(value);
  return true;
}

// Splits at the first x: "640x480" gives the texts "640" and "480". A good width is already stored
// when the height fails, so callers must not use the pair after false.
bool parseSize(const char* text, int* width, int* height) {
  if (!text) return false;
  const char* x = std::strchr(text, 'x');
  if (!x) return false;
  const std::string w(text, x);
  return parseInt(w.c_str(), 1, 16384, width) && parseInt(x + 1, 1, 16384, height);
}

// N=V: a control number 1..4 and a 16-bit value; empty, or what is wrong.
std::string parseSetting(const char* text, int* index, int* value) {
  const char* eq = text ? std::strchr(text, '=') : nullptr;
  if (!eq) return "needs N=V";
  const std::string n(text, eq);
  if (!parseInt(n.c_str(), 1, 4, index)) return "the control number must be 1 to 4";
  // The range is that of a signed word, because the settings block stores each value in 16 bits.
  if (!parseInt(eq + 1, -32768, 32767, value)) return "the value must be -32768 to 32767";
  // From here on the index is 0-based: "3=-5" ends as index 2 and value -5.
  --*index;
  return std::string();
}

// Where the modules are: beside an installed host the installation's
// folder, else the folder the build puts them in.
std::string moduleFolder() {
  char self[PATH_MAX];
  // readlink writes no terminating NUL, so one byte is kept back for the one added below.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    self[n] = '\0';
    std::string dir(self);
    // The slash stays, so the relative module folder can be appended directly: "/a/bin/host"
    // becomes "/a/bin/".
    dir.resize(dir.rfind('/') + 1);
    char installed[PATH_MAX];
    struct stat info;
    if (realpath((dir + SAVERS_INSTALLED_MODULE_DIR).c_str(), installed) &&
        stat(installed, &info) == 0 && S_ISDIR(info.st_mode))
      return std::string("the modules are installed in ") + installed;
  }
  return "the build puts the modules in " SAVERS_BUILD_MODULE_DIR;
}

int usageError(const std::string& reason) {
  SubReport("modulehost: %s\n%s", reason.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  bool describe = false;
  bool valueGiven[4] = {false, false, false, false};
  host::RunOptions options;
  std::string error;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    // Steps over the option's value only once it has been accepted. The parse is the call's
    // argument, so it has finished before i moves.
    auto needs = [&](bool ok) {
      if (ok) ++i;
      return ok;
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("modulehost (palette-savers) %s\n", SAVERS_VERSION);
      return 0;
    } else if (arg == "--describe") {
      describe = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--set") {
      int index = 0, value = 0;
      const std::string wrong = parseSetting(next, &index, &value);
      // With an '=' present the fault lies in one of the two numbers, so the text is quoted with
      // the reason; without one only the expected form is shown.
      if (!wrong.empty())
        return usageError(next && std::strchr(next, '=') ? "--set " + std::string(next) + ": " + wrong
                                                         : "--set needs N=V");
      // parseSetting reports success as an empty text, not as a bool, so the value is stepped over
      // here instead of through needs.
      ++i;
      options.values[index] = value;
      valueGiven[index] = true;
    } else if (arg == "--period") {
      int ms = 0;
      if (!needs(parseInt(next, 1, 1000, &ms))) return usageError("--period needs 1..1000");
      options.periodMs = static_cast<UINT>(ms);
    } else if (arg == "--windowed") {
      if (!needs(parseSize(next, &options.windowWidth, &options.windowHeight)))
        return usageError("--windowed needs WxH");
      options.windowed = true;
    } else if (arg == "--size") {
      if (!needs(parseSize(next, &options.width, &options.height)))
        return usageError("--size needs WxH");
    } else if (arg == "--steps") {
      if (!needs(parseInt(next, 0, 100000000, &options.steps))) return usageError("--steps needs N >= 0");
    } else if (const int read = SubReadFrontEndOption(
                   arg, [&]() { return needs(next != nullptr) ? next : nullptr; },
                   &options.frontEnd, &error)) {
      // Non-zero means the shared front-end reader took the option, negative that its value was
      // wrong. Zero lets the chain go on to the options below.
      if (read < 0) return usageError(error);
    } else if (arg == "--change") {
      host::ControlChange change;
      const char* colon = next ? std::strchr(next, ':') : nullptr;
      const std::string step = colon ? std::string(next, colon) : std::string();
      if (!colon || !parseInt(step.c_str(), 1, 100000000, &change.step))
        return usageError("--change needs K:N=V, K a step from 1");
      // The test above has ruled out a null colon. "5:2=40" gives step 5, index 1 and value 40.
      const std::string wrong = parseSetting(colon + 1, &change.index, &change.value);
      if (!wrong.empty())
        return usageError(std::strchr(colon, '=') ? "--change " + std::string(next) + ": " + wrong
                                                  : "--change needs K:N=V");
      ++i;
      options.changes.push_back(change);
    } else if (!arg.empty() && arg[0] == '-') {
      // Comes after all known options and before the module path, so a mistyped option is never
      // taken for a path.
      return usageError("unknown option " + arg);
    } else if (path.empty()) {
      path = arg;
    } else {
      return usageError("one module at a time");
    }
  }
  if (path.empty()) return usageError("which module?");
  // Checks that involve several options wait until the loop is over, because the options may come
  // in any order.
  if (!SubCheckFrontEndOptions(options.frontEnd, &error)) return usageError(error);
  if (!options.headless && (options.frontEnd.framesEvery > 0 || !options.frontEnd.pngPath.empty() ||
                            !options.changes.empty()))
    return usageError("--png, --frames and --change are for --headless runs");

  // Needed before loading: the describe message hands this record to the module, which answers
  // through it.
  host::HostRecord record;
  if (!record.ok()) {
    SubReport("modulehost: no memory for the host's record\n");
    return 1;
  }
  host::Module module;
  if (!host::LoadModule(path, record, &module, &error)) {
    struct stat info;
    // The folder hint is added only if the path does not exist; for a file that is there but fails
    // to load it would mislead.
    if (stat(path.c_str(), &info) != 0) error += "; " + moduleFolder();
    SubReport("modulehost: %s\n", error.c_str());
    return 1;
  }
  // A separate flag is needed because 0 is a valid setting and cannot stand for "not given".
  for (int i = 0; i < 4; ++i)
    if (!valueGiven[i]) options.values[i] = module.controls[i].initialValue;

  int status = 0;
  if (describe) {
    std::fputs(host::DescribeModule(module).c_str(), stdout);
  } else if (options.headless) {
    status = host::RunHeadless(module, record, options);
  } else {
    status = host::RunOnDisplay(module, record, options);
  }
  host::UnloadModule(module);
  return status;
}
