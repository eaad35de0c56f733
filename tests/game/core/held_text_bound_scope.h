#pragma once

#include <cstddef>

#include "game/core/data_files/string_bound.h"

namespace game {

// Lowers the bound of the texts together for the scope's lifetime, so that a test shows the
// total with texts of kilobytes.
class HeldTextBoundScope {
  public:
    explicit HeldTextBoundScope(std::size_t bytes) : previous_(HeldTextBound) {
        HeldTextBound = bytes;
    }
    ~HeldTextBoundScope() { HeldTextBound = previous_; }
    HeldTextBoundScope(const HeldTextBoundScope&) = delete;
    HeldTextBoundScope& operator=(const HeldTextBoundScope&) = delete;

  private:
    std::size_t previous_;
};

}  // namespace game
