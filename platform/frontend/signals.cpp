// The termination signals of a run: SIGTERM, SIGINT and SIGHUP are noted,
// and the run that sees the note ends the normal way.
#include <csignal>

#include "substitute_frontend.h"

namespace {

volatile std::sig_atomic_t terminationSignal = 0;
struct sigaction previousTerm, previousInt, previousHup;
bool handlersInstalled = false;

void onTerminationSignal(int signal) { terminationSignal = signal; }

}  // namespace

void SubInstallTerminationHandlers(void) {
  if (handlersInstalled) return;
  struct sigaction action{};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, &previousTerm);
  sigaction(SIGINT, &action, &previousInt);
  // The terminal or the session going away asks the program to end, too.
  sigaction(SIGHUP, &action, &previousHup);
  handlersInstalled = true;
}

void SubRestoreTerminationHandlers(void) {
  if (!handlersInstalled) return;
  sigaction(SIGTERM, &previousTerm, nullptr);
  sigaction(SIGINT, &previousInt, nullptr);
  sigaction(SIGHUP, &previousHup, nullptr);
  handlersInstalled = false;
}

bool SubTerminationRequested(void) { return terminationSignal != 0; }

void SubClearTerminationRequest(void) { terminationSignal = 0; }
