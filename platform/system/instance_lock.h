#pragma once

#include <string_view>

namespace platform {

// A lock shared by every process of the user that names the same class: the second
// holder fails until the first releases it (or exits). Used to keep one game running: the
// class is the window's, which every game of the engine shares at start-up.
class InstanceLock {
  public:
    InstanceLock() = default;
    ~InstanceLock() { Release(); }
    InstanceLock(InstanceLock&& other) noexcept : descriptor_(other.descriptor_) {
        other.descriptor_ = -1;
    }
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock named by the class name, a file in $XDG_RUNTIME_DIR, else in a folder of
    // the user's own in the temporary folder ("qvarn-<uid>", made when missing, narrowed to the
    // user alone); false when another holder has it, when that folder is not the user's own (a
    // link, a file, another user's folder) or the lock file cannot be opened, each said in one
    // line on stderr. An object holds at most one lock: a held one is released first.
    bool Acquire(std::string_view class_name);
    void Release();
    bool held() const { return descriptor_ >= 0; }

  private:
    int descriptor_ = -1;
};

}  // namespace platform
