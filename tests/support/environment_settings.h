#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test {

// Environment variables a test sets, put back as they were when it ends, the last set first.
class EnvironmentSettings {
  public:
    EnvironmentSettings() = default;
    // Keeps each variable named as it is now.
    explicit EnvironmentSettings(std::initializer_list<const char*> kept) {
        for (const char* name : kept)
            Keep(name);
    }
    ~EnvironmentSettings() {
        for (auto kept = kept_.rbegin(); kept != kept_.rend(); ++kept) {
            if (kept->second)
                setenv(kept->first.c_str(), kept->second->c_str(), 1);
            else
                unsetenv(kept->first.c_str());
        }
    }
    EnvironmentSettings(const EnvironmentSettings&) = delete;
    EnvironmentSettings& operator=(const EnvironmentSettings&) = delete;

    // Keeps the variable as it is now, for code under test that changes it.
    void Keep(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        kept_.emplace_back(name,
                           value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    // Sets the variable; an empty value unsets it.
    void Set(const std::string& name, const std::string& value) {
        Keep(name);
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

}  // namespace test
