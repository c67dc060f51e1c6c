// Libraries loaded only when they are used, so that a reader's or a caller's process never maps
// them: opening one and finding its functions.
#pragma once

#include <string>

namespace platform {

// Opens the shared library `name` (its symbols bound now, kept to itself); null with `why` set to
// the system's reason (perhaps "") when it cannot.
void* open_library(const char* name, std::string& why);

// The address of `symbol` in the library `handle`; null when it has none.
void* find_symbol(void* handle, const char* symbol);

}  // namespace platform
