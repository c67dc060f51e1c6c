// Benchmark (not a test): what a flooding telnet caller costs. One `quillpost --telnet /0` on a
// socket pair, its client naming an xterm (the UTF-8 screens, which redraw for a new window
// size), is flooded for SECONDS (5 by default) in each of three ways, once Page One is up:
//   keys:       a key Page One ignores, as fast as the program takes it;
//   naws_pairs: window sizes alternating between two, as fast as the program takes them;
//   naws_each:  one window size a packet, alternating, each its own send.
// For each it prints the bytes sent and received, received per byte sent, and the program's CPU
// time (user and system, from /proc) as a share of one core over the flood.
//
// Usage: caller_flood /path/to/quillpost [SECONDS]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string naws(int cols, int rows) {
  const char b[] = {'\xff', '\xfa', 31, static_cast<char>(cols >> 8), static_cast<char>(cols),
                    static_cast<char>(rows >> 8), static_cast<char>(rows), '\xff', '\xf0'};
  return std::string(b, sizeof b);
}

struct Program {
  pid_t pid = -1;
  int fd = -1;
  std::string got;
  size_t received = 0;
};

// The program's CPU seconds so far (user and system).
double cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string f;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::stoll(f);
    if (i == 15) stime = std::stoll(f);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Reads what has come; answers the terminal type question once.
void drain(Program& p) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::recv(p.fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n <= 0) return;
    p.received += static_cast<size_t>(n);
    if (p.got.size() < (1u << 20)) p.got.append(buf, static_cast<size_t>(n));
    static const std::string ask = "\xff\xfa\x18\x01\xff\xf0";
    if (p.got.find(ask) != std::string::npos && p.got.find("\x01named") == std::string::npos) {
      const std::string is = std::string("\xff\xfa\x18\x00", 4) + "XTERM-256COLOR\xff\xf0";
      (void)!::send(p.fd, is.data(), is.size(), MSG_NOSIGNAL);
      p.got += "\x01named";
    }
  }
}

Program start(const char* binary) {
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) std::exit(2);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, sv[1], 0);
  posix_spawn_file_actions_adddup2(&fa, sv[1], 1);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {binary, "--telnet", "--log", "stderr", "/0", nullptr};
  Program p;
  p.fd = sv[0];
  if (posix_spawn(&p.pid, binary, &fa, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    std::perror(binary);
    std::exit(2);
  }
  posix_spawn_file_actions_destroy(&fa);
  ::close(sv[1]);
  const std::string hello = std::string("\xff\xfb\x18\xff\xfb\x1f", 6) + naws(80, 25);
  (void)!::send(p.fd, hello.data(), hello.size(), MSG_NOSIGNAL);
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (p.got.find("uit") == std::string::npos && Clock::now() < deadline) {
    pollfd w{p.fd, POLLIN, 0};
    ::poll(&w, 1, 50);
    drain(p);
  }
  return p;
}

// Floods for `seconds` with `piece` after piece (the next from `make`), then prints the figures.
template <typename Make>
void flood(const char* binary, const char* name, double seconds, Make make) {
  Program p = start(binary);
  const size_t received_before = p.received;
  const double cpu_before = cpu_seconds(p.pid);
  const auto started = Clock::now();
  size_t sent = 0;
  std::string piece;
  size_t at = 0;
  for (unsigned i = 0; std::chrono::duration<double>(Clock::now() - started).count() < seconds;) {
    if (at == piece.size()) {
      piece = make(i++);
      at = 0;
    }
    ssize_t n = ::send(p.fd, piece.data() + at, piece.size() - at, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      at += static_cast<size_t>(n);
      sent += static_cast<size_t>(n);
    } else {
      pollfd w{p.fd, POLLOUT | POLLIN, 0};
      ::poll(&w, 1, 10);
    }
    drain(p);
  }
  const double wall = std::chrono::duration<double>(Clock::now() - started).count();
  const double cpu = cpu_seconds(p.pid) - cpu_before;
  const size_t back = p.received - received_before;
  std::printf("%-11s %10zu bytes sent %10zu received (%.3f a byte sent)  CPU %.1f%% of a core\n",
              name, sent, back, sent ? static_cast<double>(back) / static_cast<double>(sent) : 0.0,
              100.0 * cpu / wall);
  ::close(p.fd);
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (::waitpid(p.pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) ::kill(p.pid, SIGKILL);
    ::poll(nullptr, 0, 20);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s /path/to/quillpost [SECONDS]\n", argv[0]);
    return 2;
  }
  const double seconds = argc > 2 ? std::atof(argv[2]) : 5;
  const std::string keys(65536, 'z');
  const std::string pairs = [] {
    std::string s;
    for (int i = 0; i < 4096; ++i) s += i % 2 ? naws(120, 40) : naws(100, 30);
    return s;
  }();
  flood(argv[1], "keys", seconds, [&](unsigned) { return keys; });
  flood(argv[1], "naws_pairs", seconds, [&](unsigned) { return pairs; });
  flood(argv[1], "naws_each", seconds,
        [](unsigned i) { return i % 2 ? naws(120, 40) : naws(100, 30); });
  return 0;
}
