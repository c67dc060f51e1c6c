// An anonymous caller's save folder (a telnet caller without a drop file, an SSH login): one of
// their session's own under the save folder, "guest/ID", so no caller fills another's quota or
// replaces another's file. The ID is the session's start (local time) and 32 random bits.
#pragma once

#include <string>

namespace remote {

// A fresh folder name for a session starting now, relative to the save folder: "guest/ID".
std::string new_session_folder();

// What becomes of a session's folder when the session ends: removed with the saves in it (the
// default: a caller who is not named cannot come back for them, and the folders would pile up),
// or kept for the sysop (--guest-saves keep).
class SessionFolder {
 public:
  SessionFolder(std::string save_dir, std::string folder, bool remove)
      : save_dir_(std::move(save_dir)), folder_(std::move(folder)), remove_(remove) {}
  ~SessionFolder();
  SessionFolder(const SessionFolder&) = delete;
  SessionFolder& operator=(const SessionFolder&) = delete;

 private:
  std::string save_dir_, folder_;
  bool remove_;
};

}  // namespace remote
