// The remote caller's end of the socket pair.
#include "caller.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>

#include "cli/command_line.h"
#include "issue/content.h"
#include "reader/position.h"
#include "shell/shell.h"

namespace caller {
namespace {

// Telnet's command bytes (RFC 854). WILL, WONT, DO and DONT are 251 to 254 in a row, so the two
// ends kept here are enough for a range test.
constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251, kDont = 254;

}  // namespace

// Splits the stream into the screen's bytes, `data`, and whole commands, `commands`. The state and
// the unfinished command are members, so a command cut between two reads goes on in the next call.
void Peer::feed(std::string_view wire) {
  for (char ch : wire) {
    auto c = static_cast<unsigned char>(ch);
    switch (state_) {
      case State::data:
        if (c == kIac) {
          state_ = State::iac;
          command_ = ch;
        } else if (ch != '\0' || data.empty() || data.back() != '\r') {
          data += ch;  // a NUL after CR is the protocol's (RFC 854), not the screen's
        }
        break;
      case State::iac:
        if (c == kIac) {
          // Two IACs in a row stand for one data byte 255.
          data += ch;
          state_ = State::data;
        } else if (c >= kWill && c <= kDont) {
          command_ += ch;
          state_ = State::option;
        } else if (c == kSb) {
          command_ += ch;
          state_ = State::sb;
        } else {
          commands.push_back(command_ + ch);
          state_ = State::data;
        }
        break;
      case State::option:
        commands.push_back(command_ + ch);
        state_ = State::data;
        break;
      case State::sb:
        command_ += ch;
        if (c == kIac) state_ = State::sb_iac;
        break;
      case State::sb_iac:
        // Bytes are kept as they came. IAC SE ends the command; after another byte, a second IAC
        // too, it goes on.
        command_ += ch;
        if (c == kSe) {
          commands.push_back(command_);
          state_ = State::data;
        } else {
          state_ = State::sb;
        }
        break;
    }
  }
}

Caller::Caller(std::vector<std::string> args, bool telnet_peer, int send_buffer, Ttype ttype)
    : telnet_peer_(telnet_peer), ttype_(std::move(ttype)) {
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) std::abort();
  fd_ = sv[0];
  // Set on the program's end, so that with a small size its writes fill up early when nobody
  // reads.
  if (send_buffer > 0) ::setsockopt(sv[1], SOL_SOCKET, SO_SNDBUF, &send_buffer, sizeof send_buffer);
  start(std::move(args), sv[1], true);
}

// The host options get -1 here instead of the descriptor; the function is given its number and can
// name it in the arguments.
Caller::Caller(const std::function<std::vector<std::string>(int fd)>& args, bool telnet_peer)
    : telnet_peer_(telnet_peer) {
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) std::abort();
  fd_ = sv[0];
  start(args(sv[1]), sv[1], false);
}

// Runs the program on a thread of its own, which closes program_fd when done, so the caller's end
// reads the end of the stream. result_ is read after join(), which makes the thread's writes to it
// visible.
void Caller::start(std::vector<std::string> args, int program_fd, bool fds_given) {
  program_ = std::thread([this, program_fd, fds_given, args = std::move(args)] {
    // The options as main takes them.
    cli::CommandLine line;
    // These views point into args, which the lambda holds by value so that the strings last as
    // long as they are used.
    std::vector<std::string_view> words(args.begin(), args.end());
    if (!cli::parse(words, line).empty()) result_.status = 2;
    console::HostOptions& host = line.host;
    host.in_fd = host.out_fd = fds_given ? program_fd : -1;
    remote::Call call;
    if (result_.status != 2) {
      result_.status = remote::prepare(line.remote, host, call);
    }
    if (result_.status == 0) {
      try {
        console::open_host(host);
        shell::start(line.args);
      } catch (const console::ProgramExit& e) {
        result_.status = e.status;
        result_.reason = e.reason;
        call.ended(&e, reader::pages_shown());
      }
      console::uninstall();
    }
    ::close(program_fd);
    done_ = true;
  });
}

// The thread must be joined before program_ is destroyed, or std::terminate is called; the socket
// is closed last because hang_up() still reads from it.
Caller::~Caller() {
  if (!joined_ && fd_ >= 0) hang_up();
  if (!joined_) end_unread();
  if (fd_ >= 0) ::close(fd_);
}

void Caller::send(std::string_view bytes) {
  // Reading while sending: a program busy writing to us would otherwise never read what we send.
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed socket into an error instead of a signal that would
    // end the test process. After a short write the loop sends the rest.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p[1] = {{fd_, POLLOUT | POLLIN, 0}};
      ::poll(p, 1, 100);
      if ((p[0].revents & POLLIN) && !pump(0)) return;
    } else {
      return;  // the program is gone
    }
  }
}

std::string Caller::take(int ms, bool& closed) {
  size_t before = peer.data.size();
  closed = !pump(ms);
  return peer.data.substr(before);
}

void Caller::drain() {
  // pump() also returns true when nothing came, so this needs a poll of its own to know when to
  // stop.
  while (true) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !pump(0)) return;
  }
}

// False means the stream has ended or failed; running out of time gives true, so callers keep
// their own deadline.
bool Caller::pump(int ms) {
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, ms) <= 0) return true;
  char buf[65536];
  ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
  if (n <= 0) {
    if (n < 0 && errno == EAGAIN) return true;
    ended_ = true;
    return false;
  }
  std::string_view got(buf, static_cast<size_t>(n));
  wire.append(got);
  if (telnet_peer_) {
    peer.feed(got);
    answer_ttype();
  } else
    peer.data.append(got);
  // Feeds the bytes from fed_ on. answer_ttype() may have come back here through send() and fed
  // them already; then fed_ is the size and nothing is left.
  screen_.feed(std::string_view(peer.data).substr(fed_));
  fed_ = peer.data.size();
  return true;
}

void Caller::answer_ttype() {
  constexpr int kTtype = 24, kDo = 253, kWont = 252;
  const std::string ask = iac({kIac, kDo, kTtype});
  const std::string send = iac({kIac, kSb, kTtype, 1, kIac, kSe});
  // commands_seen_ keeps its place between calls. The local string `send` hides the method, hence
  // this->send below.
  for (; commands_seen_ < peer.commands.size(); ++commands_seen_) {
    const std::string& c = peer.commands[commands_seen_];
    if (ttype_.answer == Ttype::Answer::silent) continue;
    if (c == ask)
      this->send(ttype_.answer == Ttype::Answer::refuse ? iac({kIac, kWont, kTtype})
                                                        : iac({kIac, kWill, kTtype}));
    else if (c == send && ttype_.answer == Ttype::Answer::name)
      this->send(iac({kIac, kSb, kTtype, 0}) + ttype_.name + iac({kIac, kSe}));
  }
}

bool Caller::wait_for(std::string_view text, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (screen_.dump_text().find(text) != std::string::npos) return true;
    // Waits at most 20 ms at a time and at least 1: 350 ms left gives 20, 7 gives 7, and a
    // deadline just passed gives 1.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (!pump(static_cast<int>(std::clamp<long long>(left.count(), 1, 20))))
      return screen_.dump_text().find(text) != std::string::npos;
  }
  return false;
}

bool Caller::wait_gone(std::string_view text, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (screen_.dump_text().find(text) == std::string::npos) return true;
    if (!pump(20)) break;
  }
  return screen_.dump_text().find(text) == std::string::npos;
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quillpost-remote-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so path_ is taken after it.
  if (!::mkdtemp(tmpl.data())) std::abort();
  path_ = tmpl;
}

TempDir::~TempDir() {
  // With an error code, a file that cannot be removed does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, std::string_view text) const {
  std::string path = path_ + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return path;
}

std::vector<std::string> TempDir::tree() const {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(path_))
    out.push_back(std::filesystem::relative(e.path(), path_).string());
  // The iterator's order is unspecified; sorting lets a test compare the list.
  std::sort(out.begin(), out.end());
  return out;
}

std::string own_folder(const std::string& saves) {
  std::error_code ec;
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(saves + "/guest", ec))
    found.push_back(saves + "/guest/" + e.path().filename().string());
  // Empty for no entry as well as for several, and for a missing guest folder, which ec turns into
  // an empty walk.
  return found.size() == 1 ? found[0] : "";
}

bool exists(const std::string& path) {
  std::error_code ec;
  // symlink_status does not follow links, so a link to nothing counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

bool Caller::wait_for_screen(std::string_view text, double seconds) {
  console::ScreenModel want = screen_of(text);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (screen_.cells() == want.cells()) return true;
    if (!pump(20)) break;
  }
  return screen_.cells() == want.cells();
}

bool Caller::to_page_one() {
  // A key is sent only after the screen it belongs to has arrived in full, so it cannot be taken
  // by an earlier one.
  if (!wait_for_screen(issue::opening_screen_1)) return false;
  send(" ");
  if (!wait_for_screen(issue::opening_screen_2)) return false;
  send(" ");
  return wait_for_screen(issue::page_one);
}

bool Caller::open_editors_desk() {
  send("e");
  if (!wait_for("eturn to PageOne")) return false;
  send("a");
  return wait_for("by Della Harmon, Editor");
}

bool Caller::save_as(std::string_view typed, std::string_view enter) {
  // ESC O Q is what a terminal sends for F2. True means that the name was typed, not that the file
  // was saved.
  send("\x1BOQ");
  if (!wait_for("Save this article as :")) return false;
  send(std::string(typed) + std::string(enter));
  return true;
}

bool Caller::wait_end(double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (!pump(20)) return true;
  }
  return false;
}

Result Caller::hang_up() {
  if (!joined_) {
    ::shutdown(fd_, SHUT_WR);
    // Only the sending side is shut, so the program sees its input end and can still write; that
    // output is read for up to 10 seconds before join().
    wait_end(10);
    program_.join();
    joined_ = true;
  }
  return result_;
}

bool Caller::end_unread(double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done_ && std::chrono::steady_clock::now() < deadline) ::poll(nullptr, 0, 10);
  // done_ is read once, so that the shutdown and the answer agree even if the program ends in
  // between.
  bool ended_alone = done_;
  if (!ended_alone) ::shutdown(fd_, SHUT_RDWR);
  program_.join();
  joined_ = true;
  return ended_alone;
}

Result Caller::drop() {
  ::close(fd_);
  // Keeps the destructor from closing the number again, when it might belong to another open file.
  fd_ = -1;
  end_unread(10);
  return result_;
}

Result Caller::result() {
  if (!joined_) {
    if (!wait_end(30)) ::shutdown(fd_, SHUT_RDWR);  // a program that does not end is hung up on
    program_.join();
    joined_ = true;
  }
  return result_;
}

}  // namespace caller
