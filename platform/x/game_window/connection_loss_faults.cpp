#include "platform/x/game_window/connection_loss_faults.h"

#include "platform/x/connection/x_connections.h"
#include "platform/x/game_window/window_loss.h"

namespace platform {
namespace {

struct sigaction earlier_action {};

void OnFault(int, siginfo_t*, void*) {
    if (const char* display_name = BrokenXConnection()) {
        EndForConnectionLoss(display_name);
    }
    // The faulting instruction runs again on return, and faults under the earlier action.
    sigaction(SIGSEGV, &earlier_action, nullptr);
}

}  // namespace

ConnectionLossFaults::ConnectionLossFaults() {
    struct sigaction action {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &earlier_action);
}

ConnectionLossFaults::~ConnectionLossFaults() {
    sigaction(SIGSEGV, &earlier_action, nullptr);
}

}  // namespace platform
