// Benchmark (not a test): many telnet callers at once on 127.0.0.1, one `quillpost --telnet`
// process per caller, as inetd or systemd's Accept=yes start them. Every caller opens the same
// article from Page One, pages it to its end and quits at once. Reports whether every caller
// received byte-identical screens, each process's peak memory, its CPU time per page turn and how
// long a page turn took to arrive with all callers busy. Half the callers' clients name an
// xterm-like terminal (XTERM-256COLOR, window 80x25: the UTF-8 screens), half an ANSI-BBS one
// (ANSI-BBS: the CP437 stream); bytes are compared among the callers of a kind.
//
// Usage: many_callers /path/to/quillpost [CALLERS [SECTION ARTICLE PAGE_TURNS]]
//   defaults: 100 callers; Humor and Fun (h), its first article (a), 31 turns (its 31 pages:
//   30 turns and the one past the last page that leaves it).
// MANY_CALLERS_DUMP=FILE writes the first caller's bytes to FILE. Bounded: at most 1000 callers, and the whole run gives up after 120 seconds, ending every
// process it started.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A screen is complete when its bytes have stopped coming for this long (each screen goes out in
// one write, so a pause inside one only comes from a full socket buffer, which the driver keeps
// draining).
constexpr auto kQuiet = std::chrono::milliseconds(100);
constexpr auto kDeadline = std::chrono::seconds(120);

// The terminal types the callers' clients name, in turn.
constexpr const char* kTerminals[] = {"XTERM-256COLOR", "ANSI-BBS"};
constexpr size_t kKinds = sizeof kTerminals / sizeof kTerminals[0];

struct Caller {
  size_t kind = 0;      // which of kTerminals
  bool named = false;   // the terminal type went out, as asked
  int fd = -1;
  pid_t pid = -1;
  std::string received;
  size_t step = 0;         // the next key to send (keys.size(): all sent, waiting for the end)
  size_t mark = 0;         // bytes received when the last key went out
  bool waiting = true;     // waiting for the screen that answers the last key
  bool closed = false;     // the program closed the connection
  Clock::time_point last_byte = Clock::now();
  Clock::time_point key_sent = Clock::now();
  unsigned long long cpu_before_turns = 0, cpu_after_turns = 0;  // ns on the CPU
  long hwm_kb = 0, rss_kb = 0;  // before the quit
  long private_kb = 0;          // before the quit: pages no other process shares
  int objects = 0;              // shared objects mapped
  double first_screen_ms = -1;  // connect to the last byte of Page One
  int status = -1;
  std::vector<double> turn_ms;  // key to last byte of its screen, per page turn
};

// Fails the run with a message.
[[noreturn]] void die(const char* what) {
  std::perror(what);
  std::exit(2);
}

// Nanoseconds process `pid` has spent on a CPU (the first field of its schedstat).
unsigned long long cpu_ns(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  unsigned long long ns = 0;
  in >> ns;
  return ns;
}

// A field ("VmHWM", "Private_Dirty"...) of /proc/PID/FILE, in kB.
long proc_kb(pid_t pid, const char* file, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  return 0;
}

// How many shared objects process `pid` has mapped (each one a start-up cost for every caller).
int shared_objects(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> paths;
  std::string line;
  while (std::getline(in, line)) {
    size_t slash = line.find('/');
    if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
      paths.insert(line.substr(slash));
  }
  return static_cast<int>(paths.size());
}

// The listening socket on 127.0.0.1, an ephemeral port.
int listen_loopback(sockaddr_in& addr) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) die("socket");
  addr = {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) die("bind");
  if (::listen(fd, 1024) != 0) die("listen");
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) die("getsockname");
  return fd;
}

// Connects one caller and starts its program on the accepted end, as inetd would. The program is
// spawned (vfork and exec): a fork would copy this driver's page tables, large with a thousand
// callers' screens, for every caller.
void start_caller(Caller& c, int listener, const sockaddr_in& addr, const char* bin) {
  c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (c.fd < 0) die("socket");
  c.last_byte = c.key_sent = Clock::now();
  if (::connect(c.fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) die("connect");
  int conn = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (conn < 0) die("accept");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, conn, 0);
  posix_spawn_file_actions_adddup2(&fa, conn, 1);
  // Page One at once: the opening screens are paced by time, which would make the callers'
  // screens differ with the load.
  char* const argv[] = {const_cast<char*>("quillpost"), const_cast<char*>("/0"),
                        const_cast<char*>("--telnet"), nullptr};
  if (posix_spawn(&c.pid, bin, &fa, nullptr, argv, environ) != 0) die("posix_spawn");
  posix_spawn_file_actions_destroy(&fa);
  ::close(conn);
  // As a telnet client does: it will tell its terminal type and its window (80x25).
  static constexpr unsigned char kOffer[] = {255, 251, 24, 255, 251, 31,
                                             255, 250, 31, 0, 80, 0, 25, 255, 240};
  if (::send(c.fd, kOffer, sizeof kOffer, MSG_NOSIGNAL) != sizeof kOffer) die("send");
}

// Answers SB TTYPE SEND, once it has come, with the caller's terminal type.
void name_terminal(Caller& c) {
  static const std::string kSend("\xFF\xFA\x18\x01\xFF\xF0");
  if (c.named || c.received.find(kSend) == std::string::npos) return;
  std::string is = std::string("\xFF\xFA\x18\x00", 4) + kTerminals[c.kind] + "\xFF\xF0";
  if (::send(c.fd, is.data(), is.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(is.size()))
    c.closed = true;
  c.named = true;
}

// The median and the largest of `v` (sorted in place).
std::pair<double, double> median_max(std::vector<double>& v) {
  if (v.empty()) return {0, 0};
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.back()};
}

// What a run is asked to do, from the command line.
struct Run {
  const char* bin = nullptr;
  int count = 100;
  int turns = 31;
  std::vector<char> keys;  // the keys every caller types, one screen apart
  size_t first_turn = 2, after_turns = 0;  // the steps of the first page turn and past the last
};

// The run from the command line; false (with a message) when it is not one.
bool read_run(int argc, char** argv, Run& run) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s /path/to/quillpost [CALLERS [SECTION ARTICLE TURNS]]\n", argv[0]);
    return false;
  }
  run.bin = argv[1];
  run.count = argc > 2 ? std::atoi(argv[2]) : 100;
  if (run.count < 1 || run.count > 1000) {
    std::fprintf(stderr, "CALLERS must be 1 to 1000\n");
    return false;
  }
  std::string section = argc > 5 ? argv[3] : "h";
  std::string article = argc > 5 ? argv[4] : "a";
  run.turns = argc > 5 ? std::atoi(argv[5]) : 31;
  run.keys = {section[0], article[0]};
  for (int i = 0; i < run.turns; ++i) run.keys.push_back('d');
  run.keys.push_back('i');
  run.after_turns = 2 + static_cast<size_t>(run.turns);
  return true;
}

// Reads what has come for caller `c` (its poll said so); false when nothing was read.
bool receive(Caller& c, short revents) {
  if (revents == 0) return false;
  char buf[65536];
  ssize_t n = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
  if (n > 0) {
    c.received.append(buf, static_cast<size_t>(n));
    c.last_byte = Clock::now();
    name_terminal(c);
    return true;
  }
  if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    c.closed = true;
    return true;
  }
  return false;
}

// Sends caller `c` its next key once the screen answering the last one is complete, taking the
// figures of the step it ends.
void next_key(Caller& c, const Run& run) {
  const auto now = Clock::now();
  // Quiet: the screen answering the last key is complete once some of it has come.
  bool complete = c.received.size() > c.mark && now - c.last_byte >= kQuiet;
  if (!c.waiting || !complete || c.step >= run.keys.size()) return;
  if (c.step > run.first_turn && c.step <= run.after_turns)
    c.turn_ms.push_back(std::chrono::duration<double, std::milli>(c.last_byte - c.key_sent).count());
  if (c.step == 0)
    c.first_screen_ms = std::chrono::duration<double, std::milli>(c.last_byte - c.key_sent).count();
  if (c.step == run.first_turn) c.cpu_before_turns = cpu_ns(c.pid);
  if (c.step == run.after_turns) {
    c.cpu_after_turns = cpu_ns(c.pid);
    c.hwm_kb = proc_kb(c.pid, "status", "VmHWM");
    c.rss_kb = proc_kb(c.pid, "status", "VmRSS");
    c.private_kb = proc_kb(c.pid, "smaps_rollup", "Private_Clean") +
                   proc_kb(c.pid, "smaps_rollup", "Private_Dirty");
    c.objects = shared_objects(c.pid);
  }
  c.mark = c.received.size();
  c.key_sent = Clock::now();
  if (::send(c.fd, &run.keys[c.step], 1, MSG_NOSIGNAL) != 1) c.closed = true;
  ++c.step;
}

// Starts every caller and serves them until all are done or the deadline passes; true when it
// gave up at the deadline.
bool serve(std::vector<Caller>& callers, const Run& run, Clock::time_point started) {
  sockaddr_in addr{};
  int listener = listen_loopback(addr);
  // The callers are started on a thread of their own while this one serves those already
  // started, so that no caller's screen waits in its socket for the rest to be started.
  std::atomic<size_t> running{0};
  std::thread starter([&] {
    for (Caller& c : callers) {
      start_caller(c, listener, addr, run.bin);
      running.fetch_add(1, std::memory_order_release);
    }
  });
  std::vector<pollfd> fds;
  std::vector<Caller*> polled;
  bool timed_out = false;
  for (;;) {
    if (Clock::now() - started > kDeadline) {
      timed_out = true;
      break;
    }
    const size_t n_running = running.load(std::memory_order_acquire);
    fds.clear();
    polled.clear();
    for (size_t i = 0; i < n_running; ++i) {
      Caller& c = callers[i];
      if (c.closed) continue;
      fds.push_back({c.fd, POLLIN, 0});
      polled.push_back(&c);
    }
    if (fds.empty() && n_running == callers.size()) break;
    ::poll(fds.data(), fds.size(), 5);
    for (size_t k = 0; k < fds.size(); ++k)
      if (!receive(*polled[k], fds[k].revents)) next_key(*polled[k], run);
  }
  starter.join();
  ::close(listener);
  return timed_out;
}

// Every program ends by itself after the quit; one still running past the deadline is ended.
void end_programs(std::vector<Caller>& callers, bool timed_out) {
  for (Caller& c : callers) {
    if (timed_out) ::kill(c.pid, SIGKILL);
    int status = 0;
    if (::waitpid(c.pid, &status, 0) == c.pid) {
      c.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ::close(c.fd);
  }
}

// Prints the figures of the run; returns the exit status (1 when a caller fell short).
int report(std::vector<Caller>& callers, const Run& run, double wall, bool timed_out) {
  const int count = run.count, turns = run.turns;
  int different = 0, failed = 0, unfinished = 0;
  std::vector<double> hwm, rss, priv, cpu_us, turn_ms, first_ms, objects;
  std::vector<double> kind_hwm[kKinds], kind_cpu_us[kKinds];
  for (Caller& c : callers) {
    if (c.received != callers[c.kind].received) ++different;  // the first caller of its kind
    kind_hwm[c.kind].push_back(static_cast<double>(c.hwm_kb));
    if (c.status != 0) ++failed;
    if (c.step != run.keys.size()) ++unfinished;
    // VmHWM as the program had it before the quit (which allocates nothing): the exit status's
    // ru_maxrss would count this driver's pages, which a spawned child shares until its exec.
    hwm.push_back(static_cast<double>(c.hwm_kb));
    rss.push_back(static_cast<double>(c.rss_kb));
    priv.push_back(static_cast<double>(c.private_kb));
    objects.push_back(c.objects);
    if (c.first_screen_ms >= 0) first_ms.push_back(c.first_screen_ms);
    if (c.cpu_after_turns > c.cpu_before_turns && turns > 0) {
      cpu_us.push_back(static_cast<double>(c.cpu_after_turns - c.cpu_before_turns) / 1000.0 / turns);
      kind_cpu_us[c.kind].push_back(cpu_us.back());
    }
    turn_ms.insert(turn_ms.end(), c.turn_ms.begin(), c.turn_ms.end());
  }
  // The first caller's bytes, to look at what every caller got.
  if (const char* dump = std::getenv("MANY_CALLERS_DUMP"))
    std::ofstream(dump, std::ios::binary) << callers[0].received;
  auto [hwm_med, hwm_max] = median_max(hwm);
  auto [rss_med, rss_max] = median_max(rss);
  auto [priv_med, priv_max] = median_max(priv);
  auto [objects_med, objects_max] = median_max(objects);
  auto [first_med, first_max] = median_max(first_ms);
  auto [cpu_med, cpu_max] = median_max(cpu_us);
  auto [turn_med, turn_max] = median_max(turn_ms);
  std::printf("callers: %d at once, %d page turns each, %.1f s in all%s\n", count, turns, wall,
              timed_out ? " (gave up at the deadline)" : "");
  for (size_t k = 0; k < kKinds && k < callers.size(); ++k) {
    auto [kind_med, kind_max] = median_max(kind_hwm[k]);
    auto [kind_cpu, kind_cpu_max] = median_max(kind_cpu_us[k]);
    std::printf("%s callers: %zu bytes each; peak memory median %.0f kB, max %.0f kB; CPU per "
                "page turn median %.1f us, max %.1f us\n",
                kTerminals[k], callers[k].received.size(), kind_med, kind_max, kind_cpu,
                kind_cpu_max);
  }
  std::printf("screens: %d of %d callers received bytes different from the others of their kind\n",
              different, count);
  std::printf("ended: %d callers did not finish their keys, %d programs ended with a status other than 0\n",
              unfinished, failed);
  std::printf("peak memory per caller (VmHWM): median %.0f kB, max %.0f kB; RSS before quitting: median %.0f kB, max %.0f kB\n",
              hwm_med, hwm_max, rss_med, rss_max);
  std::printf("unshared memory per caller before quitting (Private_Clean + Private_Dirty): median %.0f kB, max %.0f kB\n",
              priv_med, priv_max);
  std::printf("shared objects mapped per caller: %.0f; connect to Page One, all callers starting: median %.1f ms, max %.1f ms\n",
              objects_max, first_med, first_max);
  std::printf("CPU time per page turn: median %.1f us, max %.1f us\n", cpu_med, cpu_max);
  std::printf("page turn, key to last byte, all callers busy: median %.2f ms, max %.2f ms\n",
              turn_med, turn_max);
  return (timed_out || different || failed || unfinished) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  Run run;
  if (!read_run(argc, argv, run)) return 2;
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<Caller> callers(static_cast<size_t>(run.count));
  for (size_t i = 0; i < callers.size(); ++i) callers[i].kind = i % kKinds;
  auto started = Clock::now();
  bool timed_out = serve(callers, run, started);
  double wall = std::chrono::duration<double>(Clock::now() - started).count();
  end_programs(callers, timed_out);
  return report(callers, run, wall, timed_out);
}
