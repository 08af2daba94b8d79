// The steps of a headless run on the virtual clock, with its frame files.
#include "substitute.h"
#include "substitute_frontend.h"

// Returns 0 on success and 1 when a picture cannot be written. A step that returns false, or a
// termination request, ends the loop early but still leads to the final picture.
int SubRunHeadlessSteps(HWND window, int steps, const SubFrontEndOptions& options,
                        const char* who, const std::function<bool(int k)>& step) {
  for (int k = 1; k <= steps && !SubTerminationRequested(); ++k) {
    if (!step(k)) break;
    // Steps count from 1, so a framesEvery of 10 writes after steps 10, 20 and so on; testing it
    // first avoids a division by zero.
    if (options.framesEvery > 0 && k % options.framesEvery == 0) {
      const std::string path = SubFramePath(options.framesPattern, k);
      if (!SubWritePng(window, path.c_str())) {
        SubReport("%s: cannot write %s\n", who, path.c_str());
        return 1;
      }
    }
  }
  if (options.pngPath.empty()) return 0;
  if (!IsWindow(window)) {
    SubReport("%s: the saver window closed early; no %s\n", who, options.pngPath.c_str());
    return 1;
  }
  if (!SubWritePng(window, options.pngPath.c_str())) {
    SubReport("%s: cannot write %s\n", who, options.pngPath.c_str());
    return 1;
  }
  return 0;
}
