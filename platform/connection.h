// A remote caller's connection and the door's surroundings as the system has them: what a handle
// a board hands over is, the peer's address, sends that never wait or raise a signal, a read
// within a deadline, a file read as a drop file is, the system log and a log file.
#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// What the handle a drop file names is.
enum class HandleKind {
  missing,     // this program was not given it
  connection,  // a stream socket connected to a peer
  other,       // anything else (a log file, a terminal, a listening or a datagram socket)
};
HandleKind handle_kind(int fd);

// A caller on a serial port reaches a door through its standard input and output (the board runs
// it on the port's terminal); false where the board hands over a port's handle instead.
bool serial_on_standard_io();

// The far end of a connection.
struct Peer {
  enum class Kind { none, inet, inet6, local } kind = Kind::none;
  std::string host;
  int port = 0;
};
Peer peer_of(int fd);

// Writes `bytes` to `fd` in one call, a socket without SIGPIPE (whose handler may already be
// gone); without `wait`, only what goes at once.
void send_once(int fd, std::string_view bytes, bool wait);

// Waits up to `timeout_ms` for bytes on `fd` and reads at most `most`: the number read; 0 when
// the peer is gone (or the read failed); -1 when nothing came in time.
long read_within(int fd, char* buf, std::size_t most, int timeout_ms);

// Reads the regular file `path` of at most `most` bytes into `text`. A symbolic link as the last
// part of the path is followed only when `follow` says so of the file it leads to.
enum class FileRead { ok, not_regular, too_large, link_refused, failed };
FileRead read_regular_file(const std::string& path, std::size_t most,
                           const std::function<bool(const std::string&)>& follow,
                           std::string& text, std::string& error);

// The size of the file `path`; -1 when there is none.
long long file_size(const std::string& path);

// `path` is a folder this program can make files in.
bool writable_folder(const std::string& path);

// The system's log for this program (a daemon's messages): whether there is one, then opened, a
// line, closed.
bool has_system_log();
void open_system_log();
void system_log(const std::string& text);
void close_system_log();

// Something listens for the system log's lines at `socket_path` (where the system has such a
// socket; elsewhere false).
bool system_log_reachable(const std::string& socket_path);

// A log file, appended to and never truncated, not through a symbolic link and never a FIFO:
// its handle, or -1 with `error` set.
int open_log_file(const std::string& path, std::string& error);
// Appends `bytes` (one line) to the log file `fd` whole or not at all: a write cut short (a full
// disk, the file size limit) is taken back, unless another writer has appended since.
void append_whole(int fd, std::string_view bytes);
void close_handle(int fd);

// This process's number, for a log's lines.
long process_id();

// `when` as the local time; false when it cannot be told.
bool local_time(std::time_t when, std::tm& out);

}  // namespace platform
