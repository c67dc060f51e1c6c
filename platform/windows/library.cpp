// Libraries on Windows: LoadLibrary and GetProcAddress.
#include "platform/library.h"

#include "platform/windows/system.h"

namespace platform {

// Returns null on failure, and only then writes `why`; the name is read in the ANSI code page, not
// UTF-8.
void* open_library(const char* name, std::string& why) {
  HMODULE module = ::LoadLibraryA(name);
  if (!module) why = "error " + std::to_string(::GetLastError());
  return reinterpret_cast<void*>(module);
}

// Null when the module has no such export; `handle` is one open_library returned.
void* find_symbol(void* handle, const char* symbol) {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle), symbol));
}

}  // namespace platform
