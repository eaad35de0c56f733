#pragma once

#include <cstddef>

namespace test {

// The largest single request made of operator new while the scope stands, in bytes. The test
// executable's operator new records every request.
class LargestAllocation {
  public:
    LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    std::size_t bytes() const;
};

}  // namespace test
