/*
 * Keeps only a started flag for the component runtime. StartCom logs and sets it, refusing a
 * second start. EndCom logs and clears it, and does nothing when the runtime was not started.
 */
#include "layer/core/lifecycle/layer_com.h"

#include "layer/core/lifecycle/startup_texts.h"
#include "layer/core/log/layer_log.h"

namespace layer {
namespace {

int com_started = 0;

}  // namespace

int StartCom() {
    if (com_started != 0) {
        return -1;
    }
    WriteLog(kComStartingText);
    WriteLog(kComStartedText);
    com_started = 1;
    return 0;
}

int EndCom() {
    if (com_started != 0) {
        WriteLog(kComEndedText);
        com_started = 0;
    }
    return 0;
}

}  // namespace layer
