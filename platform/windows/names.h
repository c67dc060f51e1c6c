// The Windows rules for names and folders, as pure functions (no system call), so that their
// tables are checked on every system.
#pragma once

#include <string>
#include <string_view>

namespace platform::windows {

// `name` (one file name, no folder) is one Windows can create as a file: not empty, no byte below
// 32 and none of < > : " / \ | ? *, no trailing dot or space, and no device's name (CON, PRN,
// AUX, NUL, COM1-9, LPT1-9, in any case, alone or with an extension).
bool creatable_name(std::string_view name);

// The last part of `path` (after its last / or \).
std::string_view last_part(std::string_view path);

// The state folder under the user's local application data (LOCALAPPDATA, null when not set):
// "<it>\Quillpost", or "" when it is not set or not an absolute path.
std::string state_folder_in(const char* local_app_data);

}  // namespace platform::windows
