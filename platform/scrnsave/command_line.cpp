// The saver program's command line: the platform's switches (/s, /p, /c,
// /a), the conventions of the X screen-saver daemon (--root, --window-id,
// $XSCREENSAVER_WINDOW) and the substitute's own options.
#include <cctype>
#include <cstring>
#include <string>

#include "substitute_frontend.h"
#include "substitute_scrnsave.h"

namespace {

// Width and height share this limit, and pointer coordinates run to one less. The error messages
// below spell the numbers out as 16384 and 16383, so a change here must be made there too.
constexpr int kMaxSide = 16384;

// SubParseUnsigned gets the upper bound and the lower one is checked here. max must not be
// negative: the cast would turn it into a huge limit. *out is written only on success, so a failed
// parse leaves the caller's default alone.
bool parseInt(const char* text, int min, int max, int* out) {
  unsigned long long v;
  if (!SubParseUnsigned(text, static_cast<unsigned long long>(max), &v)) return false;
  if (static_cast<long long>(v) < min) return false;
  *out = static_cast<int>(v);
  return true;
}

// Splits at the first small 'x': "640x480" gives 640 and 480, while "640X480" has no separator and
// fails. Null fails as well, so callers can pass on a missing value without testing it.
bool parseSize(const char* text, int* width, int* height) {
  if (!text) return false;
  const char* x = std::strchr(text, 'x');
  if (!x) return false;
  const std::string w(text, x);
  // The width is stored before the height is checked, so a failure may leave only the width
  // changed; callers must give up on false.
  return parseInt(w.c_str(), 1, kMaxSide, width) && parseInt(x + 1, 1, kMaxSide, height);
}

// A switch of the platform: '/' or '-', one letter in either case, then
// nothing or ':' and a value ("/p:1234").
bool isSwitch(const char* arg, char* letter, const char** attached) {
  // Testing arg[1] here also makes the later read of arg[2] stay inside the string.
  if ((arg[0] != '/' && arg[0] != '-') || !arg[1]) return false;
  // tolower is undefined for negative values other than EOF, which a plain char may hold, hence
  // the cast.
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(arg[1])));
  if (c != 's' && c != 'p' && c != 'c' && c != 'a') return false;
  // Keeps longer words from passing as switches: "-preview" starts like "-p" but has 'r' here. For
  // "/p:" the attached value becomes an empty string, not null, so the caller does not go on to
  // the next argument.
  if (arg[2] != '\0' && arg[2] != ':') return false;
  *letter = c;
  *attached = arg[2] == ':' ? arg + 3 : nullptr;
  return true;
}

}  // namespace

bool SubParseWindowId(const char* text, unsigned long* id) {
  unsigned long long v;
  // Window ids of X are 32 bits wide and 0 is its "None", so neither a larger number nor zero can
  // name a window.
  if (!SubParseUnsigned(text, 0xFFFFFFFFull, &v) || v == 0) return false;
  *id = static_cast<unsigned long>(v);
  return true;
}

const char* SubUsageText(void) {
  return "usage: SAVER [/s | /p WINDOW | /c | /a] [options]\n"
         "  /s              run full screen\n"
         "  /p WINDOW       run as a preview inside the X11 window WINDOW (0x... or decimal)\n"
         "  /c, nothing     the setup dialog\n"
         "  /a              change the password\n"
         "  --root, --window-id WINDOW\n"
         "                  run inside $XSCREENSAVER_WINDOW (else the root window) or\n"
         "                  WINDOW (X screen-saver daemon; $XSCREENSAVER_WINDOW alone\n"
         "                  does the same)\n"
         "  --windowed WxH  run in a normal window of that size\n"
         "  --present auto|framebuffer|gl\n"
         "                  how windows are drawn on the display (default auto)\n"
         "  --headless WxH  run without a display: --start-tick T --timers N --period MS\n"
         "                  --png FILE --frames-every N --frames PATTERN --preview WxH\n"
         "                  --pointer X,Y\n"
         "  --display-bits B, --min-timer-ms MS\n"
         "  -h, --help      this text\n"
         "  --version       the version\n"
         "A full-screen run ends on a key, a mouse button, a turn of the mouse wheel\n"
         "or a mouse movement; a preview when its window goes away; a run in the\n"
         "daemon's window when the daemon ends it; any run on SIGTERM or SIGINT.\n"
         "Settings: control.ini in $SAVERS_WINDOWS_DIR, or else in\n"
         "$XDG_CONFIG_HOME/palette-savers (~/.config/palette-savers).\n";
}

// Works in two steps: the loop collects switches and options in any order, then the mode is chosen
// and the combinations are checked, since these depend on the whole line. Everything gathers in a
// local copy that reaches *out only on success. daemonWindow may be null or empty, which both mean
// that no window was named.
bool SubParseCommandLine(int argc, const char* const* argv, const char* daemonWindow,
                         SubCommandLine* out, std::string* error) {
  SubCommandLine cmd;
  SubSaverOptions& h = cmd.headlessOptions;
  char modeSwitch = 0;
  bool headlessOnly = false;  // an option that needs --headless was given
  std::string headlessOnlyName;
  SubFrontEndOptions frontEnd;
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };

  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!arg) continue;
    char letter;
    const char* attached;
    if (isSwitch(arg, &letter, &attached)) {
      // Repeating the same switch is refused too: "/s /s" fails here.
      if (modeSwitch) return fail(std::string("more than one of /s, /p, /c and /a: ") + arg);
      modeSwitch = letter;
      if (letter == 's' && attached) return fail(std::string("/s takes no value: ") + arg);
      // A following argument counts as the window only when it starts with a digit. "/p 0x1a" uses
      // both arguments, while "/c --windowed 640x480" leaves the option for the next round.
      const char* value = attached;
      // The window of /p (and the parent window the platform passes with
      // /c and /a) may also come as the next argument.
      if (!value && letter != 's' && i + 1 < argc && argv[i + 1] &&
          std::isdigit(static_cast<unsigned char>(argv[i + 1][0])))
        value = argv[++i];
      if (letter == 'p') {
        if (!value) return fail("/p needs a window id");
        if (!SubParseWindowId(value, &cmd.windowId))
          return fail(std::string("not a window id: ") + value);
      } else if (value) {
        // The parent window is checked and then dropped, but a bad one still ends the parse:
        // "/c:0" is refused.
        unsigned long ignored;
        if (!SubParseWindowId(value, &ignored))
          return fail(std::string("not a window id: ") + value);
      }
      continue;
    }

    // Long options: "--name value", "--name=value"; the daemon's two also
    // with one dash.
    std::string name = arg;
    const char* value = nullptr;
    if (name.rfind("--", 0) == 0) {
      const size_t eq = name.find('=');
      if (eq != std::string::npos) {
        // Points into arg rather than name, so shortening name below does not touch it. Only the
        // first '=' splits: "--png=a=b" has the value "a=b".
        value = arg + eq + 1;
        name.resize(eq);
      }
    } else if (name == "-root" || name == "-window-id") {
      name = "-" + name;
    } else if (name == "-h") {
      name = "--help";
    } else {
      return fail(std::string("unexpected argument: ") + arg);
    }
    // May step i past the next argument, so an option must call it at most once. It takes that
    // argument whatever it looks like, even one starting with dashes.
    auto takeValue = [&]() -> const char* {
      if (value) return value;
      if (i + 1 < argc && argv[i + 1]) return argv[++i];
      return nullptr;
    };
    auto needsHeadless = [&]() {
      headlessOnly = true;
      if (headlessOnlyName.empty()) headlessOnlyName = name;
    };

    // Returns at once: arguments after it are not read and no combination is checked, though an
    // error before it has already won.
    if (name == "--help") {
      if (value) return fail("--help takes no value");
      cmd.mode = SubSaverMode::Help;
      *out = cmd;
      return true;
    } else if (name == "--version") {
      if (value) return fail("--version takes no value");
      cmd.mode = SubSaverMode::Version;
      *out = cmd;
      return true;
    } else if (name == "--root") {
      if (value) return fail("--root takes no value");
      cmd.intoWindow = cmd.root = true;
    } else if (name == "--window-id") {
      const char* v = takeValue();
      if (!v) return fail("--window-id needs a window id");
      if (!SubParseWindowId(v, &cmd.windowId)) return fail(std::string("not a window id: ") + v);
      cmd.intoWindow = true;
      // Takes back an earlier --root; otherwise the daemon's window would replace this id after
      // the loop.
      cmd.root = false;
    } else if (name == "--windowed") {
      const char* v = takeValue();
      if (!parseSize(v, &cmd.windowWidth, &cmd.windowHeight))
        return fail("--windowed needs a size WxH (1 to 16384 each)");
      cmd.windowed = true;
    } else if (name == "--headless") {
      const char* v = takeValue();
      if (!parseSize(v, &h.width, &h.height))
        return fail("--headless needs a size WxH (1 to 16384 each)");
      cmd.headless = true;
    } else if (name == "--preview") {
      const char* v = takeValue();
      if (!parseSize(v, &h.previewWidth, &h.previewHeight))
        return fail("--preview needs a size WxH (1 to 16384 each)");
      needsHeadless();
    } else if (const int read = SubReadFrontEndOption(name, takeValue, &frontEnd, error)) {
      // A negative result is a failure, for which the reader was handed error itself; zero goes on
      // to the names below.
      if (read < 0) return false;
      // The display's depth is the substitute's setting in every run; the
      // rest are for headless runs.
      if (name != "--display-bits") needsHeadless();
    } else if (name == "--timers") {
      if (!parseInt(takeValue(), 0, 100000000, &h.timers))
        return fail("--timers needs a count (0 to 100000000)");
      needsHeadless();
    } else if (name == "--period") {
      int p;
      if (!parseInt(takeValue(), 1, 3600000, &p))
        return fail("--period needs milliseconds (1 to 3600000)");
      h.periodMs = static_cast<UINT>(p);
      needsHeadless();
    } else if (name == "--pointer") {
      const char* v = takeValue();
      const char* comma = v ? std::strchr(v, ',') : nullptr;
      if (!comma || !parseInt(std::string(v, comma).c_str(), 0, kMaxSide - 1, &h.pointerX) ||
          !parseInt(comma + 1, 0, kMaxSide - 1, &h.pointerY))
        return fail("--pointer needs a position X,Y (0 to 16383 each)");
      h.pointerGiven = true;
      needsHeadless();
    } else if (name == "--present") {
      const char* v = takeValue();
      // A missing value becomes an empty string, which matches no path and so gets the same
      // message as a wrong one.
      const std::string path = v ? v : "";
      if (path == "auto") cmd.present = SubPresentPath::Auto;
      else if (path == "framebuffer") cmd.present = SubPresentPath::Framebuffer;
      else if (path == "gl") cmd.present = SubPresentPath::Gl;
      else return fail("--present needs auto, framebuffer or gl");
    } else if (name == "--min-timer-ms") {
      int m;
      if (!parseInt(takeValue(), 1, 60000, &m))
        return fail("--min-timer-ms needs milliseconds (1 to 60000)");
      h.minTimerMs = static_cast<UINT>(m);
      cmd.minTimerGiven = true;
    } else {
      return fail(std::string("unknown option: ") + arg);
    }
  }

  // Waits until the loop is over because --headless may come last: "--timers 5 --headless 640x480"
  // is accepted. The message names the first such option.
  if (headlessOnly && !cmd.headless) return fail(headlessOnlyName + " needs --headless WxH");
  if (!SubCheckFrontEndOptions(frontEnd, error)) return false;
  h.startTick = frontEnd.startTick;
  h.pngPath = frontEnd.pngPath;
  h.framesEvery = frontEnd.framesEvery;
  h.framesPattern = frontEnd.framesPattern;
  h.displayBits = frontEnd.displayBits;
  cmd.displayBitsGiven = frontEnd.displayBitsGiven;

  switch (modeSwitch) {
    case 's': cmd.mode = SubSaverMode::Run; break;
    case 'p': cmd.mode = SubSaverMode::Preview; break;
    case 'c': cmd.mode = SubSaverMode::Setup; break;
    case 'a': cmd.mode = SubSaverMode::ChangePassword; break;
    default:
      // No switch: the daemon's options or a headless run mean a run; the
      // daemon's variable too, but only when nothing else was asked.
      if (cmd.intoWindow || cmd.headless || cmd.windowed) {
        cmd.mode = SubSaverMode::Run;
      } else if (daemonWindow && *daemonWindow) {
        if (!SubParseWindowId(daemonWindow, &cmd.windowId))
          return fail(std::string("XSCREENSAVER_WINDOW is not a window id: ") + daemonWindow);
        cmd.mode = SubSaverMode::Run;
        cmd.intoWindow = true;
      } else {
        cmd.mode = SubSaverMode::Setup;
      }
  }

  // The daemon's convention: --root means the window it made for the saver
  // when it names one, the root window only otherwise.
  if (cmd.root && daemonWindow && *daemonWindow) {
    // With --root and a daemon window of 0x1a, windowId becomes 26 and root is cleared, while
    // intoWindow stays set.
    if (!SubParseWindowId(daemonWindow, &cmd.windowId))
      return fail(std::string("XSCREENSAVER_WINDOW is not a window id: ") + daemonWindow);
    cmd.root = false;
  }
  // Must follow the choice of mode: --root alone has become a run by now, but "/c --root" is still
  // a setup and fails.
  if (cmd.intoWindow && cmd.mode != SubSaverMode::Run)
    return fail("--root and --window-id run the saver; they go with /s or alone");
  if (cmd.headless) {
    if (cmd.mode == SubSaverMode::Preview)
      return fail("/p needs a display; a headless preview is --preview WxH");
    // Preview was turned away just above and help and version have returned, so only setup and
    // password change can fail here.
    if (cmd.mode != SubSaverMode::Run) return fail("--headless runs the saver: not with /c or /a");
    if (cmd.intoWindow) return fail("--headless draws into no window: not with --root or --window-id");
    if (cmd.windowed) return fail("--headless and --windowed exclude each other");
  }
  if (cmd.windowed && (cmd.mode != SubSaverMode::Run || cmd.intoWindow))
    return fail("--windowed goes with a full-screen run only");
  *out = cmd;
  return true;
}
