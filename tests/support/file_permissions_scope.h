#pragma once

namespace test {

// While it lives, the calling thread is held to the permissions of files as a user other than root
// is: the capabilities that pass over them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) are out of its
// effective set, so that a file of mode 444 cannot be opened for writing. Where the tests run as
// another user already, nothing changes.
class FilePermissionsScope {
  public:
    FilePermissionsScope();
    ~FilePermissionsScope();
    FilePermissionsScope(const FilePermissionsScope&) = delete;
    FilePermissionsScope& operator=(const FilePermissionsScope&) = delete;

  private:
    unsigned effective_[2] = {0, 0};
    unsigned permitted_[2] = {0, 0};
    unsigned inheritable_[2] = {0, 0};
    bool changed_ = false;
};

}  // namespace test
