// Libraries the exports load only when they are used (dlopen), so that a reader's or a caller's
// process never maps them: opening one with the reason it failed, and binding its functions.
#pragma once

#include <string>

#include "platform/library.h"

namespace edition {

// Opens `library` (RTLD_NOW, RTLD_LOCAL) and returns its handle, or nullptr with `failure` set to
// "cannot load LIBRARY (Debian: PACKAGE): why".
inline void* open_run_time_library(const char* library, const char* package,
                                   std::string& failure) {
  std::string why;
  void* handle = platform::open_library(library, why);
  if (!handle)
    failure = std::string("cannot load ") + library + " (Debian: " + package + ")" +
              (why.empty() ? "" : ": " + why);
  return handle;
}

// Points `fn` at the function `name` of the library `handle`; false when it has none.
template <typename F>
bool bind(void* handle, const char* name, F& fn) {
  fn = reinterpret_cast<F>(platform::find_symbol(handle, name));
  return fn != nullptr;
}

}  // namespace edition
