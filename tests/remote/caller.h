// A remote caller on the other end of a socket pair: the whole magazine runs in-process on its
// own thread with its real key source and byte stream on one end; the test is the caller on the
// other, sending bytes and watching the screen its bytes draw (telnet taken out by a peer of our
// own, so the escaping is checked from outside).
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/screen_model.h"
#include "../support/read_file.h"
#include "../support/screen_of.h"
#include "console/terminal.h"
#include "remote/session_setup.h"
#include "telnet_bytes.h"

namespace caller {

// Telnet as the caller's side reads it: commands (IAC and what follows) apart from data.
class Peer {
 public:
  // Splits `wire` into data bytes (IAC IAC as one 255) and whole commands.
  void feed(std::string_view wire);
  std::string data;                   // what the screens are made of
  std::vector<std::string> commands;  // each IAC command as it came, IAC included

 private:
  enum class State { data, iac, option, sb, sb_iac } state_ = State::data;
  std::string command_;
};

// A fresh temporary folder, removed with everything in it afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes `text` to the file `name` inside; returns its path.
  std::string write(const std::string& name, std::string_view text) const;
  // Every file and folder inside, as paths relative to it, sorted.
  std::vector<std::string> tree() const;

 private:
  std::string path_;
};

using support::read_file;
bool exists(const std::string& path);

// The one folder under `saves`/guest (an anonymous caller's session's), as `saves`/guest/ID;
// "" when there is none or more than one.
std::string own_folder(const std::string& saves);

// The screen a fresh console shows after show_screen(text).
using support::screen_of;

struct Result {
  int status = -1;
  console::ExitReason reason = console::ExitReason::quit;
};

// How a telnet caller's client answers DO TTYPE: it refuses (WONT TTYPE), says nothing, or
// agrees and names `name` when asked.
struct Ttype {
  enum class Answer { refuse, silent, name } answer = Answer::refuse;
  std::string name;
};
inline Ttype named(std::string name) { return {Ttype::Answer::name, std::move(name)}; }

class Caller {
 public:
  // Starts the magazine with the program arguments `args` (remote options, --plain and --ascii
  // among them, as on the command line) on one end of a socket pair. `telnet_peer`: the caller speaks telnet, and
  // answers DO TTYPE as `ttype` says. `send_buffer`: the program's socket buffer, small so that
  // a caller who stops reading is felt at once (0: the system's).
  explicit Caller(std::vector<std::string> args, bool telnet_peer = true, int send_buffer = 0,
                  Ttype ttype = {});
  // A door given its connection as an inherited descriptor: `args` is told the program's end of
  // the pair; standard input and output are not the connection (the program is given none).
  Caller(const std::function<std::vector<std::string>(int fd)>& args, bool telnet_peer);
  ~Caller();
  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;

  void send(std::string_view bytes);
  // Agrees to BINARY both ways, as a client that takes 8-bit data does (DO BINARY, WILL BINARY).
  void agree_binary() { send(iac({255, 253, 0, 255, 251, 0})); }
  // Reads whatever has arrived, without waiting.
  void drain();
  // Reads for up to `ms` milliseconds; returns the data bytes that came (they also reach the
  // screen). Sets `closed` at the end of the connection.
  std::string take(int ms, bool& closed);
  // Reads until the caller's screen shows `text` somewhere; false after `seconds` without it.
  bool wait_for(std::string_view text, double seconds = 10);
  // Reads until `text` is no longer on the caller's screen.
  bool wait_gone(std::string_view text, double seconds = 10);
  // Reads until the caller's screen shows exactly what show_screen(text) shows on a fresh console.
  bool wait_for_screen(std::string_view text, double seconds = 10);
  // Passes both opening screens (a program started without "/0") and waits for Page One.
  bool to_page_one();
  // From Page One: opens Editor's Corner, then its first article, the Editor's Desk, waiting for
  // each; false when one does not come.
  bool open_editors_desk();
  // On an article's page: F2 (as an xterm-like terminal sends it), and once the dialog asks for
  // the name, `typed` and `enter`. False when the dialog does not come.
  bool save_as(std::string_view typed, std::string_view enter = "\r");
  // Reads until the program has ended (or `seconds` passed); the caller's end stays open.
  bool wait_end(double seconds = 10);
  // Closes the caller's end (a hang-up) and waits for the program.
  Result hang_up();
  // Waits for the program to end by itself.
  Result result();
  // Waits for the program to end without reading anything more; false when it did not end within
  // `seconds` (the connection is then closed so it does).
  bool end_unread(double seconds = 10);
  // Closes the caller's end outright, unread bytes and all (a reset), and waits for the program.
  Result drop();
  bool ended() const { return ended_; }

  // The caller's end, for tests that want to stop reading or write raw.
  int fd() const { return fd_; }
  const console::ScreenModel& screen() const { return screen_; }
  std::string wire;  // every byte received
  Peer peer;

 private:
  void start(std::vector<std::string> args, int program_fd, bool fds_given);
  // Reads what is there within `ms` milliseconds; false at the end of the connection.
  bool pump(int ms);

  int fd_ = -1;
  // Answers the program's TTYPE questions among `commands` not yet looked at.
  void answer_ttype();

  bool telnet_peer_;
  Ttype ttype_;
  size_t commands_seen_ = 0;
  std::thread program_;
  std::atomic<bool> done_{false};
  Result result_;
  bool ended_ = false;
  bool joined_ = false;
  console::ScreenModel screen_;
  size_t fed_ = 0;  // peer.data bytes fed to screen_
};

}  // namespace caller
