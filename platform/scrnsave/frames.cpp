// Frame file names of a headless run.
#include "scrnsave/library.h"

namespace sub::scrnsave {

std::string FramePath(const std::string& pattern, int frame) {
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
    // %d or %0Nd, as the command line checked.
    int widthDigits = 0;
    size_t j = k + 1;
    if (j < pattern.size() && pattern[j] == '0' && j + 1 < pattern.size()) {
      widthDigits = pattern[j + 1] - '0';
      j += 2;
    }
    std::string number = std::to_string(frame);
    if (static_cast<int>(number.size()) < widthDigits)
      number.insert(0, static_cast<size_t>(widthDigits) - number.size(), '0');
    out += number;
    k = j;  // at the 'd'
  }
  return out;
}

}  // namespace sub::scrnsave
