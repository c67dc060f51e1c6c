// The Windows console's screen as the magazine found it, for every way out to put back.
#pragma once

#include <string>

#include "platform/windows/system.h"

namespace platform::windows {

struct ConsoleState {
  int host_fd = -1;             // a VT host terminal's handle (set_host), for its give-back bytes
  std::string give_back;
  bool saved = false;           // the screen below was changed and is to be put back
  HANDLE out = nullptr;
  CONSOLE_SCREEN_BUFFER_INFOEX info{};  // the colours, the buffer and the window
  CONSOLE_CURSOR_INFO cursor{};
  DWORD mode = 0;
  UINT code_page = 0;
  bool resized = false;  // the buffer and window were set to 80x25
};

ConsoleState& console_state();

// Puts the console's screen back as it was found (once; safe from the Ctrl handler's thread).
void restore_console();

}  // namespace platform::windows
