// What kind of session this is and what it may do, decided once at start-up from the command
// line (and, for a BBS door, the drop file), and read where it matters: the save dialog, the
// reading position. The magazine's menus never ask where the reader is.
#pragma once

#include <functional>
#include <string>

namespace session {

struct Policy {
  // A remote caller (telnet or a BBS door) rather than the reader at this terminal.
  bool remote = false;
  // The reading position is read at start and kept on the way out (local reading only).
  bool keep_position = true;
  // Saves: allowed at all, and, when `save_dir` is set, confined to that folder (file names
  // only). Local reading saves where the reader types, relative to the working directory.
  bool saves_allowed = true;
  std::string save_dir;
  // The caller's name for display and for their save folder ("" when unknown).
  std::string caller;
  // An anonymous caller's own folder under save_dir, for this session alone ("guest/ID"); ""
  // for a caller the drop file names, whose folder comes from the name.
  std::string own_folder;
  // Hands a file just saved to the caller (a download); empty when saves stay where they are.
  std::function<void(const std::string& path)> deliver;
  // Told of a save that could not be made: the file (the name typed, when none was opened) and
  // why ("folder full", "cannot open", "could not write: No space left on device"); empty when
  // nobody keeps count (the caller log does).
  std::function<void(const std::string& file, const std::string& why)> failed;
};

// The policy in force (a local reader's until set_policy is called).
const Policy& policy();
void set_policy(Policy p);

}  // namespace session
