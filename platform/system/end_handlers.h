#pragma once

// The functions to call before something ends, asked for by what keeps objects made on it, so
// that each takes them back or lets them go while it still stands. Main thread only.

#include <algorithm>
#include <cstddef>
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
    // Each in the order asked for; one that a handler asks for meanwhile is called too.
    void CallAll() const {
        for (std::size_t i = 0; i < handlers_.size(); ++i) {
            handlers_[i]();
        }
    }

  private:
    std::vector<void (*)()> handlers_;
};

}  // namespace platform
