// Where a save may go. A local reader saves where they type; a remote caller saves only inside
// the board's save folder, in a folder of their own, under a plain file name.
#pragma once

#include <string>
#include <string_view>

namespace saving {

// Files a caller's folder may hold; a save of a new name beyond them is refused.
inline constexpr int kMaxFilesPerCaller = 100;

// Why a save could not be opened.
enum class Refusal { none, cannot_open, folder_full };

// A name that is a file name and nothing more: letters, digits, dot, dash and underscore, not
// starting with a dot or a dash. Anything else (a slash, "..", a control byte, a blank) is refused.
bool plain_file_name(std::string_view name);

// The folder a caller's saves go into: their name in lower case with everything but letters,
// digits, dot, dash and underscore made an underscore, no leading dot, at most 40 bytes; a name
// that had to change carries a 64-bit hash of itself after a '+' (a byte no name left as it was
// holds), so two callers never share a folder. No name is "guest" (a caller named Guest gets a
// folder of their own).
std::string caller_folder(std::string_view caller);

// Opens save_file for the name the reader typed (CP437) as the session's policy allows, and
// remembers where it went (saved_path).
Refusal open_save(const std::string& typed_name);

// The file the last open_save opened.
const std::string& saved_path();

}  // namespace saving
