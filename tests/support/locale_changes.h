#pragma once

namespace test {

// The times the process's locale was set (setlocale called with a locale to set) since the test
// program started. The test program's own setlocale counts each call, the libraries' too (it is
// exported to them), and passes it to the C library's.
int LocaleChanges();

}  // namespace test
