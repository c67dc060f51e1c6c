// Libraries on POSIX: dlopen and dlsym.
#include "platform/library.h"

#include <dlfcn.h>

namespace platform {

void* open_library(const char* name, std::string& why) {
  void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = ::dlerror();
    why = error ? error : "";
  }
  return handle;
}

void* find_symbol(void* handle, const char* symbol) { return ::dlsym(handle, symbol); }

}  // namespace platform
