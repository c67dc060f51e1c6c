// The caller log, for the sysop: one line for each event of a remote session (the call, each save
// and download, the end), with the process id, to syslog, standard error or a file.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace remote {

// How a remote session ended, as the log names it.
enum class CallEnd { quit, hang_up, idle, time_up, stall, signal, error };

// What is known of a caller when the session starts.
struct CallFacts {
  std::string peer;        // the socket's peer ("127.0.0.1:40112"), "" when not a socket
  std::string terminal;    // the terminal type the caller named, "" when none
  int cols = 0, rows = 0;  // the window the caller told, 0 when not told
  std::string caller;      // the drop file's caller, "" when none
  int node = 0;            // the drop file's node, 0 when not told
};

class CallerLog {
 public:
  // Where the lines go: "syslog" (standard error, said so once, when nothing listens at
  // `syslog_socket`), "stderr", or a file opened for appending (made if missing), each line
  // written whole or not at all. Null, with `error` set, when a file cannot be opened.
  static std::shared_ptr<CallerLog> open(const std::string& where, std::string& error,
                                         const std::string& syslog_socket = "/dev/log");
  ~CallerLog();
  CallerLog(const CallerLog&) = delete;
  CallerLog& operator=(const CallerLog&) = delete;

  void connect(const CallFacts& facts);
  // A save written (or not): the file's path (the name the caller typed at its end), its size,
  // and what became of it ("saved", "failed ...", or for a download "sent", "cancelled"...).
  void save(std::string_view what, std::string_view name, long long bytes,
            std::string_view result);
  // The end: how, how long since the log was opened, and how many pages the caller was shown.
  void end(CallEnd how, unsigned pages);

  // One event: `text` as it is (the caller's bytes in it escaped already), the pid in front.
  void line(const std::string& text);

 private:
  enum class Sink { syslog, stderr_fd, file };
  CallerLog(Sink sink, int fd);

  Sink sink_;
  int fd_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// `bytes` as a log may show them: printable ASCII but the backslash and the double quote as it
// is, every other byte as \xNN; at most `most` bytes of `bytes` are shown, then "...".
std::string log_escaped(std::string_view bytes, size_t most = 64);

// A saved file's path as the log shows it, escaped as log_escaped does: the file's own name
// always whole; of the folder, what fits in `most` bytes with the name, its start cut to "...".
std::string log_path(std::string_view path, size_t most = 160);

// The peer address of socket `fd` ("192.0.2.1:1234", "[2001:db8::1]:1234"; for a local socket the
// caller socat says it accepted, else "local"), "" when it has none.
std::string peer_address(int fd);

// The name of `how` as the log writes it.
const char* call_end_name(CallEnd how);

}  // namespace remote
