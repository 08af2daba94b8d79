// A program started as a process of its own, its standard output and error
// captured in files of a temporary directory, waited for with a timeout.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

// The whole content of a file; empty when it cannot be read.
std::string ReadText(const std::string& path);

class Process {
 public:
  // Starts args[0] with the given arguments, in this process's environment
  // with the "NAME=value" entries of extraEnv in place of the variables of
  // the same name.
  explicit Process(const std::vector<std::string>& args,
                   const std::vector<std::string>& extraEnv = {});
  // Kills the process if it still runs.
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  bool running() const { return pid_ > 0 && !finished_; }

  // True when the process ended within the time; exitStatus() then holds
  // its status (-1 when a signal ended it).
  bool wait(int timeoutMs);
  int exitStatus() const { return exitStatus_; }
  std::string out() const { return ReadText(output_.file("out.txt")); }
  std::string err() const { return ReadText(output_.file("err.txt")); }

  // Waits until the standard output holds text; false after the timeout or
  // when the process ended first.
  bool waitForOutput(const std::string& text, int timeoutMs);

 private:
  bool reap();  // true once the process has ended

  TempDir output_{"process"};
  pid_t pid_ = -1;
  bool finished_ = false;
  int exitStatus_ = -1;
};
