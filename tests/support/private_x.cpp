/*
 * Starts Xvfb as a child process and learns its display number by polling the child's captured
 * output. The constructor leaves either display_ or unavailable_ filled, so a caller looks at
 * unavailable() before using the display.
 */
#include "tests/support/private_x.h"

#include <unistd.h>

#include <chrono>
#include <thread>

namespace {
constexpr const char* kXvfb = "/usr/bin/Xvfb";
}

std::vector<std::string> PrivateXServer::arguments(const std::string& screen,
                                                   const std::vector<std::string>& extra) {
  // -displayfd: the server writes its display number on the output once it
  // takes connections.
  std::vector<std::string> args{kXvfb, "-displayfd", "1", "-screen", "0", screen,
                                "-nolisten", "tcp"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// server_ needs a command even when Xvfb is missing, so /bin/true stands in and ends at once.
PrivateXServer::PrivateXServer(const std::string& screen, const std::vector<std::string>& extra)
    : server_(access(kXvfb, X_OK) == 0 ? arguments(screen, extra)
                                       : std::vector<std::string>{"/bin/true"}) {
  if (access(kXvfb, X_OK) != 0) {
    unavailable_ = "Xvfb is not installed";
    return;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end && server_.running()) {
    const std::string out = server_.out();
    // The newline shows that the number is complete: "12" alone could be the start of "123", while
    // "99\n" gives ":99".
    if (!out.empty() && out.back() == '\n') {
      display_ = ":" + out.substr(0, out.size() - 1);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  unavailable_ = "Xvfb did not start: " + server_.err();
}
