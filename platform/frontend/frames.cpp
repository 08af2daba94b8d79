// The options both front ends read, and the frame files of a headless run.
#include <cstdlib>

#include "substitute_frontend.h"

// Reads decimal digits, or hexadecimal ones after 0x or 0X. Signs, spaces and trailing characters
// are refused, and a leading zero does not mean octal: "010" gives 10. On failure *out keeps its
// old value.
bool SubParseUnsigned(const char* text, unsigned long long max, unsigned long long* out) {
  if (!text || !*text) return false;
  unsigned long long value = 0;
  int base = 10;
  const char* p = text;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
    if (!*p) return false;
  }
  for (; *p; ++p) {
    int digit;
    if (*p >= '0' && *p <= '9') digit = *p - '0';
    else if (base == 16 && *p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
    else if (base == 16 && *p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
    else return false;
    value = value * base + digit;
    // Checked after each digit, so a long input stops before it can wrap: with the largest maximum
    // passed in this file, 0xFFFFFFFF, the widest intermediate value is 0xFFFFFFFF * 16 + 15, well
    // inside 64 bits.
    if (value > max) return false;
  }
  *out = value;
  return true;
}

// Returns 1 when the option was taken, 0 when the name is not one of these, and -1 when its value
// is bad, with the reason in *error. takeValue is called only after a name has matched, so an
// unknown option leaves its argument for the caller.
int SubReadFrontEndOption(const std::string& name, const std::function<const char*()>& takeValue,
                          SubFrontEndOptions* options, std::string* error) {
  auto bad = [error](const char* why) {
    if (error) *error = why;
    return -1;
  };
  unsigned long long v = 0;
  if (name == "--start-tick") {
    if (!SubParseUnsigned(takeValue(), 0xFFFFFFFFull, &v))
      return bad("--start-tick needs a tick count (0 to 4294967295)");
    options->startTick = static_cast<DWORD>(v);
  } else if (name == "--png") {
    const char* value = takeValue();
    if (!value || !*value) return bad("--png needs a file name");
    options->pngPath = value;
  } else if (name == "--frames-every") {
    if (!SubParseUnsigned(takeValue(), 100000000, &v) || v < 1)
      return bad("--frames-every needs a count (1 or more)");
    options->framesEvery = static_cast<int>(v);
  } else if (name == "--frames") {
    const char* value = takeValue();
    if (!value || !*value) return bad("--frames needs a file pattern with %d");
    options->framesPattern = value;
  } else if (name == "--display-bits") {
    if (!SubParseUnsigned(takeValue(), 32, &v) || (v != 4 && v != 8 && v != 16 && v != 24 && v != 32))
      return bad("--display-bits needs 4, 8, 16, 24 or 32");
    options->displayBits = static_cast<int>(v);
    options->displayBitsGiven = true;
  } else {
    return 0;
  }
  return 1;
}

bool SubCheckFrontEndOptions(const SubFrontEndOptions& options, std::string* error) {
  auto fail = [error](const char* why) {
    if (error) *error = why;
    return false;
  };
  const std::string& pattern = options.framesPattern;
  // Both set or both unset passes; a count without a pattern, or a pattern without a count, is
  // refused.
  if ((options.framesEvery > 0) != !pattern.empty())
    return fail("--frames-every and --frames go together");
  if (pattern.empty()) return true;
  // Checked here so that a bad pattern fails before the run.
  int conversions = 0;
  for (size_t k = 0; k < pattern.size(); ++k) {
    if (pattern[k] != '%') continue;
    size_t j = k + 1;
    // A doubled percent sign is literal text, so in "a%%d%03d" only the last part counts as a
    // conversion.
    if (j < pattern.size() && pattern[j] == '%') {
      k = j;
      continue;
    }
    if (j < pattern.size() && pattern[j] == '0') {
      ++j;
      // One width digit at most: %03d passes, while %0d fails here and %012d fails below, where
      // the 2 stands in place of the d.
      if (j < pattern.size() && pattern[j] >= '1' && pattern[j] <= '9')
        ++j;
      else
        return fail("--frames: the pattern takes %d or %0Nd (N from 1 to 9)");
    }
    if (j >= pattern.size() || pattern[j] != 'd')
      return fail("--frames: the pattern takes %d or %0Nd (N from 1 to 9)");
    ++conversions;
    k = j;
  }
  if (conversions != 1) return fail("--frames: the pattern needs exactly one %d");
  return true;
}

// Expands the pattern by hand instead of passing it to printf. It relies on
// SubCheckFrontEndOptions having accepted the pattern: "f%03d.png" with frame 7 gives "f007.png".
std::string SubFramePath(const std::string& pattern, int frame) {
  std::string out;
  for (size_t k = 0; k < pattern.size(); ++k) {
    if (pattern[k] != '%') {
      out += pattern[k];
      continue;
    }
    if (k + 1 < pattern.size() && pattern[k + 1] == '%') {
      out += '%';
      ++k;
      continue;
    }
    // %d or %0Nd, as SubCheckFrontEndOptions checked.
    int widthDigits = 0;
    size_t j = k + 1;
    if (j < pattern.size() && pattern[j] == '0' && j + 1 < pattern.size()) {
      widthDigits = pattern[j + 1] - '0';
      j += 2;
    }
    std::string number = std::to_string(frame);
    // The width is a minimum: frame 1234 under %03d stays 1234, so no digits are lost.
    if (static_cast<int>(number.size()) < widthDigits)
      number.insert(0, static_cast<size_t>(widthDigits) - number.size(), '0');
    out += number;
    k = j;  // at the 'd'
  }
  return out;
}
