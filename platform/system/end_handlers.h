#pragma once

// The functions to call before something ends, asked for by what keeps objects made on it, so
// that each takes them back or lets them go while it still stands. Main thread only.

#include <algorithm>
#include <vector>

namespace platform {

class EndHandlers {
  public:
    // Kept once however often asked for.
    void Add(void (*handler)()) {
        if (std::find(handlers_.begin(), handlers_.end(), handler) == handlers_.end()) {
            handlers_.push_back(handler);
        }
    }
    // Each in the order asked for.
    void CallAll() const {
        for (void (*handler)() : handlers_) {
            handler();
        }
    }

  private:
    std::vector<void (*)()> handlers_;
};

}  // namespace platform
