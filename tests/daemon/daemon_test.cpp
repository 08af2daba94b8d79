// The savers under the real X screen-saver daemon on a private Xvfb, each
// started by the line of the daemon's programs list that docs/running.md
// gives: the picture shows on the screen, its colours move, and the
// daemon's deactivation ends the saver with status 0 within a second, run
// after run. The daemon refuses to run as root: as root the test runs it
// as a user of the tests' own (daemon_user.sh).
#include <gtest/gtest.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/private_x.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_display.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRunsPerSaver = 20;
constexpr const char* kDocsBinDir = "/home/me/savers/build/bin";

struct Program {
  std::string name;  // the text in quotes
  std::string path;  // the program, in this build
  std::string line;  // the programs entry with this build's path
};

// The programs entries of docs/running.md, with this build's folder in
// place of the example's.
std::vector<Program> DocumentedPrograms() {
  std::vector<Program> programs;
  std::ifstream doc(RUNNING_DOC);
  const std::regex entry(R"re(^\s*"([^"]+)"\s+(\S+)(.*)\\n\\\s*$)re");
  std::string text;
  while (std::getline(doc, text)) {
    std::smatch m;
    if (!std::regex_match(text, m, entry)) continue;
    std::string path = m[2];
    if (path.rfind(kDocsBinDir, 0) != 0) continue;
    path = std::string(SAVERS_BIN_DIR) + path.substr(std::string(kDocsBinDir).size());
    programs.push_back({m[1], path, "\"" + std::string(m[1]) + "\" " + path + std::string(m[3])});
  }
  return programs;
}

std::string RunScript(const char* command, int* status) {
  std::string out;
  FILE* pipe = popen(command, "r");
  if (!pipe) {
    *status = -1;
    return out;
  }
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  *status = pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// The pid of a running process of the program, 0 when there is none.
pid_t ProcessOf(const std::string& program) {
  char wanted[PATH_MAX];
  if (!realpath(program.c_str(), wanted)) return 0;
  pid_t found = 0;
  DIR* proc = opendir("/proc");
  if (!proc) return 0;
  while (dirent* e = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
    if (pid <= 0) continue;
    char exe[PATH_MAX];
    const std::string link = std::string("/proc/") + e->d_name + "/exe";
    const ssize_t n = readlink(link.c_str(), exe, sizeof exe - 1);
    if (n <= 0) continue;
    exe[n] = '\0';
    if (std::string(exe) == wanted) found = pid;
  }
  closedir(proc);
  return found;
}

// The parent of a process; 0 when it cannot be read.
pid_t ParentOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // pid (name) state ppid ...: the name may hold spaces, so after the last ')'.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  int ppid = 0;
  char state = 0;
  if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) != 2) return 0;
  return static_cast<pid_t>(ppid);
}

// How many sampled pixels are not black.
size_t Lit(const std::vector<unsigned long>& pixels) {
  size_t n = 0;
  for (unsigned long p : pixels) n += p != 0;
  return n;
}

class UnderTheDaemon : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/usr/bin/xscreensaver", X_OK) != 0 ||
        access("/usr/bin/xscreensaver-command", X_OK) != 0)
      GTEST_SKIP() << "the X screen-saver daemon is not installed (scripts/deps.sh installs it)";
    int status = 0;
    user_ = RunScript(DAEMON_USER_SCRIPT, &status);
    if (status != 0 || user_.empty())
      GTEST_SKIP() << "no unprivileged user to run the daemon as: " << user_;
    const passwd* pw = getpwnam(user_.c_str());
    if (!pw) GTEST_SKIP() << "no such user: " << user_;
    uid_ = pw->pw_uid;
    gid_ = pw->pw_gid;
    if (getuid() == 0)
      asUser_ = {"/usr/bin/setpriv", "--reuid=" + std::to_string(uid_),
                 "--regid=" + std::to_string(gid_), "--clear-groups", "--"};
    for (const Program& p : DocumentedPrograms()) {
      // The user must be able to start the programs of this build.
      std::vector<std::string> check = asUser_;
      check.insert(check.end(), {"/usr/bin/test", "-x", p.path});
      Process test(check);
      if (!test.wait(10000) || test.exitStatus() != 0)
        GTEST_SKIP() << "the user " << user_ << " cannot run " << p.path;
    }
    // Savers that the daemon leaves behind when it ends them become our
    // children, so that their exit status can be read.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
  }
  void TearDown() override {
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
  }

  bool command(const std::string& display, const std::string& what, const std::string& arg = "") {
    std::vector<std::string> args{"/usr/bin/xscreensaver-command", what};
    if (!arg.empty()) args.push_back(arg);
    Process c(args, {"DISPLAY=" + display});
    return c.wait(10000) && c.exitStatus() == 0;
  }

  std::string user_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  std::vector<std::string> asUser_;
};

TEST_F(UnderTheDaemon, TheDocumentedProgramsRunAndEndCleanly) {
  const std::vector<Program> programs = DocumentedPrograms();
  ASSERT_GE(programs.size(), 6u) << "the programs lines of " << RUNNING_DOC;
  for (const Program& p : programs) ASSERT_EQ(access(p.path.c_str(), X_OK), 0) << p.path;

  // -ac: the daemon's user may connect to a server that root started.
  PrivateXServer x("800x600x24", {"-ac"});
  ASSERT_EQ(x.unavailable(), "");
  TempDir home("daemon-home");
  std::string settings =
      "mode: one\nselected: 0\ntimeout: 0:30:00\nlock: False\nsplash: False\n"
      "fade: False\nunfade: False\ndpmsEnabled: False\nprograms: \\\n";
  for (const Program& p : programs) settings += "  " + p.line + " \\n\\\n";
  settings += "\n";
  {
    std::ofstream file(home.file(".xscreensaver"));
    file << settings;
  }
  ASSERT_EQ(chown(home.path().c_str(), uid_, gid_), 0);
  ASSERT_EQ(chown(home.file(".xscreensaver").c_str(), uid_, gid_), 0);
  chmod(home.path().c_str(), 0755);

  std::vector<std::string> daemonArgs = asUser_;
  daemonArgs.insert(daemonArgs.end(),
                    {"/usr/bin/env", "-i", "HOME=" + home.path(), "DISPLAY=" + x.display(),
                     "PATH=/usr/bin:/bin", "/usr/bin/xscreensaver", "--no-splash", "--verbose"});
  Process daemon(daemonArgs);
  const auto ready = Clock::now() + std::chrono::seconds(20);
  while (!command(x.display(), "-time") && Clock::now() < ready && daemon.running())
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(daemon.running()) << daemon.err();

  setenv("DISPLAY", x.display().c_str(), 1);
  TestDisplay screen;
  ASSERT_EQ(screen.unavailable(), "");
  const size_t samples = screen.screenPixels(20).size();

  long slowestEndMs = 0;
  int statusesRead = 0, runs = 0;
  for (size_t i = 0; i < programs.size(); ++i) {
    const Program& p = programs[i];
    for (int run = 0; run < kRunsPerSaver; ++run) {
      SCOPED_TRACE(p.name + ", run " + std::to_string(run + 1));
      ASSERT_TRUE(command(x.display(), "-select", std::to_string(i + 1))) << daemon.err();
      pid_t pid = 0;
      const auto started = Clock::now() + std::chrono::seconds(20);
      while ((pid = ProcessOf(p.path)) == 0 && Clock::now() < started)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ASSERT_NE(pid, 0) << "the daemon did not start " << p.path << "\n" << daemon.err();

      // The picture shows on the screen: a good part of it is not black.
      std::vector<unsigned long> first;
      const auto shown = Clock::now() + std::chrono::seconds(20);
      do {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        first = screen.screenPixels(20);
      } while (Lit(first) < samples / 4 && Clock::now() < shown);
      ASSERT_GE(Lit(first), samples / 4) << "no picture on the screen";
      if (run == 0) {
        // 2 s later the colours have moved where there was a picture.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const std::vector<unsigned long> second = screen.screenPixels(20);
        ASSERT_EQ(second.size(), first.size());
        size_t both = 0, moved = 0;
        for (size_t k = 0; k < first.size(); ++k) {
          if (first[k] == 0 || second[k] == 0) continue;
          ++both;
          moved += first[k] != second[k];
        }
        EXPECT_GT(moved, both / 2) << moved << " of " << both << " pixels changed colour";
      }

      // The daemon's helper that started the saver ends it with SIGTERM and
      // exits (sometimes seconds after the deactivation, on its own
      // account); the saver is to end within a second of that.
      const pid_t helper = ParentOf(pid);
      ASSERT_TRUE(command(x.display(), "-deactivate"));
      const auto asked = Clock::now();
      auto helperGone = Clock::time_point::max();
      int status = -1;
      bool reaped = false;
      while (Clock::now() - asked < std::chrono::seconds(20)) {
        if (helperGone == Clock::time_point::max() && kill(helper, 0) != 0) helperGone = Clock::now();
        if (waitpid(pid, &status, WNOHANG) == pid) {
          reaped = true;
          break;
        }
        if (kill(pid, 0) != 0 && errno == ESRCH) break;  // reaped by the daemon
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      const auto ended = Clock::now();
      const long endMs =
          ended <= helperGone
              ? 0
              : static_cast<long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(ended - helperGone)
                        .count());
      slowestEndMs = std::max(slowestEndMs, endMs);
      ASSERT_TRUE(reaped || kill(pid, 0) != 0) << "the saver did not end";
      EXPECT_LE(endMs, 1000) << "the saver took " << endMs << " ms to end";
      ++runs;
      if (reaped) {
        ++statusesRead;
        ASSERT_TRUE(WIFEXITED(status)) << "the saver died of signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
      } else {
        // The daemon took its status and says in its log when it was bad.
        const std::string log = daemon.err();
        const std::string mark = "pid " + std::to_string(pid);
        for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
          const std::string line = log.substr(at, log.find('\n', at) - at);
          EXPECT_EQ(line.find("crashed"), std::string::npos) << line;
          EXPECT_EQ(line.find("abnormally"), std::string::npos) << line;
          EXPECT_EQ(line.find("signal"), std::string::npos) << line;
        }
      }
    }
  }
  // The savers' standard error goes to the daemon's: no X error about the
  // daemon's window going away under them.
  EXPECT_EQ(daemon.err().find("BadWindow"), std::string::npos) << daemon.err();
  EXPECT_EQ(daemon.err().find("X Error"), std::string::npos) << daemon.err();
  RecordProperty("slowest_end_ms", std::to_string(slowestEndMs));
  std::printf("%d runs, %d exit statuses read, slowest end after the daemon's SIGTERM: %ld ms\n",
              runs, statusesRead, slowestEndMs);
}

}  // namespace
