/*
 * Spawns a program with its output sent to files and follows it by polling. The end of the process
 * is noted in reap(), which both waits call, so running() stays true until one of them has seen
 * the end. The output files can be read at any time, also while the program is still writing.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Process::Process(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
  if (args.empty() || output_.path().empty()) return;
  const std::string outPath = output_.file("out.txt");
  const std::string errPath = output_.file("err.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // These pointers refer to the strings in args, which outlive the spawn call; the list must end
  // with a null pointer.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // The '=' stays part of the name, so an extra "DISPLAY_NAME=x" does not displace an inherited
    // "DISPLAY=:0".
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& x : extraEnv) replaced |= x.rfind(name, 0) == 0;
    if (!replaced) env.push_back(entry);
  }
  for (const std::string& e : extraEnv) env.push_back(e);
  // Taken only once env is complete, since a later push_back could move the strings.
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // posix_spawn does not search PATH, so args[0] has to be a path.
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

Process::~Process() {
  // A reaped process id may already belong to another process, so only an unreaped one is killed.
  // The waitpid leaves no zombie behind.
  if (running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool Process::reap() {
  if (finished_) return true;
  int status = 0;
  // With WNOHANG the call returns 0 while the child still runs.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
  finished_ = true;
  exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

bool Process::wait(int timeoutMs) {
  if (!started()) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The state is checked before the clock, so wait(0) still looks once.
  while (!reap()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool Process::waitForOutput(const std::string& text, int timeoutMs) {
  if (!started()) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (out().find(text) != std::string::npos) return true;
    // Read again, because the text may have been written between the first read and the end.
    if (reap()) return out().find(text) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}
