#pragma once

#include <memory>
#include <string>

namespace test {

// Counts the requests of one kind (a core protocol request's opcode) that an X server takes from
// its clients, through the server's RECORD extension: from the making of the object, once
// Recording() says the recording has begun, until Stop().
class XRequestCount {
  public:
    XRequestCount(const std::string& display_name, int opcode);
    ~XRequestCount();
    XRequestCount(const XRequestCount&) = delete;
    XRequestCount& operator=(const XRequestCount&) = delete;

    // False when the server cannot be reached or has no RECORD extension.
    bool Recording() const;
    // Ends the recording once every request recorded so far was counted; the count.
    int Stop();

  private:
    struct Recorder;
    std::unique_ptr<Recorder> recorder_;
};

}  // namespace test
