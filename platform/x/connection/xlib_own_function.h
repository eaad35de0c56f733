#pragma once

#include <atomic>

namespace platform {

// libX11's own definition of one of its functions, for the program's function of the same name
// that the libraries it loads reach first: the next definition after the program's, else, where
// libX11 was loaded out of the program's reach (by a library for itself alone), libX11's there,
// which stays loaded from then on. Null while libX11 is not loaded.
void* XlibOwnFunction(const char* name);

// XlibOwnFunction(name) as a `Function`, kept in `found` once it is found.
template <typename Function>
Function FoundXlibFunction(std::atomic<Function>& found, const char* name) {
    Function function = found.load();
    if (function == nullptr) {
        function = reinterpret_cast<Function>(XlibOwnFunction(name));
        found.store(function);
    }
    return function;
}

}  // namespace platform
