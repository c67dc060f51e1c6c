// Start-up of a remote session.
#include "remote/session_setup.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

#include "remote/limits.h"
#include "remote/telnet.h"

namespace remote {
namespace {

// A non-negative decimal number, or -1 when `text` is not one.
double parse_decimal(std::string_view text) {
  double value = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      value < 0)
    return -1;
  return value;
}

// The value of option `name` at argv[i]: "--name=VALUE" or "--name VALUE". Sets `used`.
bool option_value(int argc, char** argv, int i, std::string_view name, std::string_view& value,
                  int& used) {
  std::string_view arg = argv[i];
  if (arg == name) {
    used = 2;
    value = i + 1 < argc ? argv[i + 1] : "";
    return true;
  }
  if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
    used = 1;
    value = arg.substr(name.size() + 1);
    return true;
  }
  return false;
}

constexpr double kDefaultIdle = 5 * 60;  // seconds

}  // namespace

const char* const kUsage =
    "  --telnet   standard input and output are a telnet connection (inetd, socat, systemd)\n"
    "  --idle MINUTES  a caller idle this long is asked whether they are still there, and\n"
    "             after as long again the session ends (default 5 for remote callers)\n"
    "  --stall SECONDS a write to a remote caller that makes no progress this long ends the\n"
    "             session (default 60)\n";

int take_option(int argc, char** argv, int i, Options& options) {
  std::string_view arg = argv[i];
  if (arg == "--telnet") {
    options.telnet = true;
    return 1;
  }
  std::string_view value;
  int used = 0;
  if (option_value(argc, argv, i, "--idle", value, used)) {
    options.idle_minutes = parse_decimal(value);
    if (options.idle_minutes <= 0) {
      std::fputs("quillpost: --idle needs a number of minutes above 0, e.g. --idle 5 or 0.5\n",
                 stderr);
      return -1;
    }
    return used;
  }
  if (option_value(argc, argv, i, "--stall", value, used)) {
    options.stall_seconds = parse_decimal(value);
    if (options.stall_seconds <= 0) {
      std::fputs("quillpost: --stall needs a number of seconds above 0, e.g. --stall 60\n",
                 stderr);
      return -1;
    }
    return used;
  }
  return 0;
}

int prepare(const Options& options, console::HostOptions& host) {
  bool remote = options.telnet;
  double time_left = -1;  // seconds; the drop file's
  // A remote caller who walks away is asked after five minutes; a local reader only when asked.
  double idle = options.idle_minutes > 0 ? options.idle_minutes * 60 : (remote ? kDefaultIdle : 0);
  if (idle > 0 || time_left >= 0) host.watch = std::make_shared<Limits>(idle, time_left);
  if (!remote) return 0;
  host.remote = true;
  host.stall_seconds = options.stall_seconds;
  if (options.telnet) host.protocol = std::make_shared<Telnet>();
  return 0;
}

}  // namespace remote
