// ZMODEM downloads through sz.
#include "remote/zmodem.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "platform/child.h"
#include "platform/connection.h"
#include "platform/output.h"
#include "platform/terminal.h"
#include "remote/telnet.h"

namespace remote {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kCan = 0x18;       // Ctrl-X: five in a row cancel a transfer
constexpr int kCancelRun = 5;
constexpr auto kGrace = std::chrono::seconds(1);  // sz's time to end by itself after a cancel
constexpr auto kFinish = std::chrono::seconds(5);  // and after it closed its output
constexpr int kTick = 250;  // ms: how often the relay looks at its limits while nothing comes
constexpr long long kBytesASecond = 2048;  // the slowest a transfer is given time for
// The caller's bytes sz has not taken yet are held up to this much; the rest waits in the
// connection, so a caller who floods is read only as fast as sz takes it.
constexpr size_t kMostPending = 16 * 1024;
// A transfer in which sz sends nothing for this long is stuck (a receiver that only sends junk,
// or none at all) and ends as a cancel.
constexpr auto kStuck = std::chrono::seconds(30);
// What stops the caller's receiver when the program ends a transfer: eight CANs (ZMODEM's abort)
// and as many backspaces over them.
constexpr std::string_view kAbort = "\x18\x18\x18\x18\x18\x18\x18\x18\b\b\b\b\b\b\b\b";

// sz for `path`, started in the file's own folder, so the caller is sent its name and nothing of
// the server's folders.
std::vector<std::string> sz_args(const std::string& path, std::string& folder) {
  size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return {"sz", "--binary", "--quiet", "--", name};
}

}  // namespace

std::string find_sz() { return platform::find_program("sz"); }

const char* send_file(const std::string& sz, const Connection& c, const std::string& path) {
  std::string folder;
  platform::Child child(sz, sz_args(path, folder), folder);
  if (!child.started()) return "failed";
  if (c.telnet) c.telnet->fold_enter(false);  // the caller's bytes are the transfer's now
  std::string for_sz;  // the caller's bytes sz has not taken yet
  int cans = 0;
  bool cancelled = false, caller_gone = false;
  Clock::time_point cancelled_at;
  const Clock::time_point started = Clock::now();
  Clock::time_point heard = started;  // the caller's last byte
  Clock::time_point overall = Clock::time_point::max();
  if (c.idle > Clock::duration::zero()) {
    const long long size = std::max(platform::file_size(path), 0LL);
    overall = started + 2 * c.idle + std::chrono::seconds(size / kBytesASecond + 1);
  }
  bool time_up = false, ended_by_us = false;
  Clock::time_point sz_heard = started;  // sz's last byte
  char buf[8192];
  while (child.from_child() >= 0 && !console::ending()) {
    // While sz has not taken what it has been given, the caller is only watched for a hang-up.
    const bool room = for_sz.size() < kMostPending;
    using For = platform::Watched::For;
    platform::Watched w[3] = {{For::input, child.from_child()},
                              {room ? For::input : For::hang_up, c.in_fd},
                              {For::output, child.to_child()}};
    const size_t n = for_sz.empty() || child.to_child() < 0 ? 2 : 3;
    if (!platform::wait_any(w, n, kTick)) break;
    if (!room && w[1].hung_up) {
      caller_gone = true;
      break;
    }
    if (w[0].ready) {
      long got = platform::read_input(child.from_child(), buf, sizeof buf);
      if (got > 0) {
        sz_heard = Clock::now();
        std::string_view bytes(buf, static_cast<size_t>(got));
        std::string wire;
        if (c.telnet)
          c.telnet->send(bytes, wire);
        else
          wire.assign(bytes);
        platform::write_output(c.out_fd, wire);
      } else if (got == 0) {
        break;  // sz has finished
      }
    }
    if (room && w[1].ready) {
      const size_t most = std::min(sizeof buf, kMostPending - for_sz.size());
      long got = platform::read_input(c.in_fd, buf, most);
      if (got > 0) {
        heard = Clock::now();
        std::string_view bytes(buf, static_cast<size_t>(got));
        std::string data, reply;
        if (c.telnet) {
          c.telnet->receive(bytes, data, reply);
          if (!reply.empty()) platform::write_output(c.out_fd, reply);
        } else {
          data.assign(bytes);
        }
        for (char ch : data) {
          cans = ch == kCan ? cans + 1 : 0;
          if (cans >= kCancelRun && !cancelled) {
            cancelled = true;
            cancelled_at = Clock::now();
          }
        }
        for_sz += data;
      } else if (got == 0) {
        caller_gone = true;
        break;
      }
    }
    if (n == 3 && w[2].ready) {
      long put = platform::write_some(child.to_child(), for_sz);
      if (put > 0)
        for_sz.erase(0, static_cast<size_t>(put));
      else if (put == 0)
        child.close_to_child();  // sz stopped reading: it is on its way out
    }
    // sz ends by itself on the caller's cancel; one that lingers is ended. So is a transfer that
    // outlasts the caller's time.
    if (cancelled && Clock::now() - cancelled_at > kGrace) break;
    const Clock::time_point now = Clock::now();
    if (now >= c.end) {
      time_up = true;
      break;
    }
    const bool silent = c.idle > Clock::duration::zero() && now - heard >= c.idle;
    if (silent || now >= overall || now - sz_heard >= kStuck) {
      cancelled = ended_by_us = true;
      break;
    }
  }
  if (ended_by_us && !caller_gone) {
    std::string wire;
    if (c.telnet)
      c.telnet->send(kAbort, wire);
    else
      wire.assign(kAbort);
    platform::write_output(c.out_fd, wire);
  }
  child.close_to_child();
  child.close_from_child();
  const bool now_or_never = caller_gone || console::ending() || cancelled || time_up;
  const bool ended_well = child.reap(now_or_never ? Clock::duration::zero() : kFinish);
  if (c.telnet) c.telnet->fold_enter(true);
  // The caller's time is up: the board takes them back now, as after the instant quit.
  if (time_up) console::program_exit(0);
  return caller_gone ? "hang-up" : cancelled ? "cancelled" : ended_well ? "sent" : "failed";
}

}  // namespace remote
