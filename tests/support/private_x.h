// A private Xvfb of a test's own, on a display number the server picks.
#pragma once

#include <string>
#include <vector>

#include "tests/support/process.h"

class PrivateXServer {
 public:
  // Starts Xvfb with one screen of the given size ("640x480x24") and the
  // extra arguments; waits until it is ready.
  explicit PrivateXServer(const std::string& screen, const std::vector<std::string>& extra = {});

  // Why there is no server, for GTEST_SKIP or a failure; empty when it runs.
  const std::string& unavailable() const { return unavailable_; }
  // ":N"
  const std::string& display() const { return display_; }
  Process& process() { return server_; }

 private:
  static std::vector<std::string> arguments(const std::string& screen,
                                            const std::vector<std::string>& extra);
  Process server_;
  std::string display_;
  std::string unavailable_;
};
