// The program entry behind main: the command line read, then the run it
// asks for.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "build_variant.h"
#include "diagnostics.h"
#include "scrnsave/library.h"
#include "substitute.h"
#include "substitute_scrnsave.h"

using namespace sub::scrnsave;

namespace {

std::string usage(const char* program) {
  std::string text = SubUsageText();
  const size_t at = text.find("SAVER");
  if (at != std::string::npos) text.replace(at, 5, program);
  return text;
}

int screenSaverMain(const char* program, int argc, char** argv) {
  SubCommandLine cmd;
  std::string error;
  if (!SubParseCommandLine(argc, argv, std::getenv("XSCREENSAVER_WINDOW"), &cmd, &error)) {
    sub::Report("%s: %s\n%s", program, error.c_str(), usage(program).c_str());
    return 2;
  }
  // The display's options hold for the setup dialog as for a run (the
  // colour-depth notice reads the depth); a headless run sets its own.
  if (!cmd.headless) {
    if (cmd.displayBitsGiven) SubSetDisplayBits(cmd.headlessOptions.displayBits);
    if (cmd.minTimerGiven) SubSetMinimumTimerPeriod(cmd.headlessOptions.minTimerMs);
  }
  switch (cmd.mode) {
    case SubSaverMode::Help:
      std::fputs(usage(program).c_str(), stdout);
      return 0;
    case SubSaverMode::Version:
      std::printf("%s (palette-savers) %s\n", program, SAVERS_VERSION);
      return 0;
    case SubSaverMode::Setup:
      hMainInstance = GetModuleHandle(nullptr);
      return RunSetup(program);
    case SubSaverMode::ChangePassword:
#if VARIANT_SAVER16
      sub::Report(
          "%s: the 16-bit savers set their password in the setup dialog (/c): "
          "\"Password Protected\", then \"Set Password...\"\n",
          program);
#else
      // The 32-bit savers take password protection from the system: here,
      // the screen locker of the X screen-saver daemon that runs them.
      sub::Report(
          "%s: this saver checks no password itself: the X screen-saver daemon locks "
          "the screen and asks for your account's password. Turn locking on in the "
          "daemon's settings (\"lock: True\" in ~/.xscreensaver); change the "
          "password with passwd.\n",
          program);
#endif
      return 1;
    case SubSaverMode::Preview:
#if VARIANT_SAVER16
      sub::Report("%s: the 16-bit savers have no preview\n", program);
      return 1;
#else
      break;
#endif
    case SubSaverMode::Run:
      break;
  }
  hMainInstance = GetModuleHandle(nullptr);
  if (cmd.headless) return SubRunSaverHeadless(cmd.headlessOptions);
  return RunOnDisplay(cmd, program);
}

}  // namespace

int SubScreenSaverMain(int argc, char** argv) {
  const char* program = argc > 0 && argv[0] ? argv[0] : "saver";
  if (const char* slash = std::strrchr(program, '/')) program = slash + 1;
  // The platform's calls fail as the platform fails; what is left (memory
  // for the substitute's own bookkeeping) ends the program here, with a
  // message and status 1, never as an exception.
  try {
    return screenSaverMain(program, argc, argv);
  } catch (const std::bad_alloc&) {
    sub::Report("%s: out of memory; the saver ends\n", program);
  } catch (const std::exception& e) {
    sub::Report("%s: %s; the saver ends\n", program, e.what());
  }
  return 1;
}
