#pragma once

#include <filesystem>

namespace test {

// Builds a locale of the C library with `localedef` (a path) into `folder`, for LOCPATH: `name`
// there, made of the locale source `source` (as "ja_JP") and the character map `charmap` (as
// "EUC-JP"). False when it cannot.
bool BuildLocale(const char* localedef, const std::filesystem::path& folder, const char* source,
                 const char* charmap, const char* name);

}  // namespace test
