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
#include "remote/zmodem_headers.h"

namespace remote {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kCan = 0x18;       // Ctrl-X: five in a row cancel a transfer
constexpr int kCancelRun = 5;
constexpr auto kGrace = std::chrono::seconds(1);  // sz's time to end by itself after a cancel
constexpr auto kFinish = std::chrono::seconds(5);  // and after it closed its output
constexpr int kTick = 250;  // ms: how often the relay looks at its limits while nothing comes
constexpr long long kBytesASecond = 2048;  // with an idle limit, the slowest a transfer is given
constexpr long long kSlowLineBytes = 240;  // a 2400 bps line: the slowest any transfer is given
// The caller's bytes sz has not taken yet are held up to this much; the rest waits in the
// connection, so a caller who floods is read only as fast as sz takes it.
constexpr size_t kMostPending = 16 * 1024;
// A transfer in which the caller acknowledges nothing more of the file for this long is stuck (a
// receiver that only sends junk, or restarts it again and again) and ends as a cancel; sz is run
// with a window, so a receiver acknowledges as the file goes.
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
  return {"sz", "--binary", "--quiet", "--windowsize", "16384", "--", name};
}

// Writes `bytes` to the caller, through the telnet escaping when the connection has it.
void to_caller(const Connection& c, std::string_view bytes) {
  std::string wire;
  if (c.telnet)
    c.telnet->send(bytes, wire);
  else
    wire.assign(bytes);
  platform::write_output(c.out_fd, wire);
}

// One transfer: sz's bytes to the caller, the caller's to sz, and the bounds on it.
class Relay {
 public:
  Relay(const Connection& c, platform::Child& child, long long size)
      : c_(c), child_(child), progress_(static_cast<uint64_t>(size)) {
    // A transfer is given the file's size at a slow line's speed and a start; with an idle
    // limit, no more than twice that and a second for every 2 KB.
    overall_ = started_ + kStuck + std::chrono::seconds(size / kSlowLineBytes);
    if (c.idle > Clock::duration::zero())
      overall_ = std::min(overall_, started_ + 2 * c.idle +
                                        std::chrono::seconds(size / kBytesASecond + 1));
  }

  // Relays until sz ends, the caller goes, or a bound is reached.
  void run() {
    while (child_.from_child() >= 0 && !console::ending()) {
      // While sz has not taken what it has been given, the caller is only watched for a hang-up.
      const bool room = for_sz_.size() < kMostPending;
      using For = platform::Watched::For;
      platform::Watched w[3] = {{For::input, child_.from_child()},
                                {room ? For::input : For::hang_up, c_.in_fd},
                                {For::output, child_.to_child()}};
      const size_t n = for_sz_.empty() || child_.to_child() < 0 ? 2 : 3;
      if (!platform::wait_any(w, n, kTick)) return;
      if (!room && w[1].hung_up) {
        caller_gone = true;
        return;
      }
      if (w[0].ready && !from_sz()) return;
      if (room && w[1].ready && !from_caller()) return;
      if (n == 3 && w[2].ready) to_sz();
      if (bounds_reached()) return;
    }
  }

  bool cancelled = false, caller_gone = false, time_up = false;
  bool ended_by_us = false;  // a bound ended it: the caller's receiver is told

 private:
  // sz's bytes to the caller; false once sz has finished.
  bool from_sz() {
    long got = platform::read_input(child_.from_child(), buf_, sizeof buf_);
    if (got > 0) to_caller(c_, std::string_view(buf_, static_cast<size_t>(got)));
    return got != 0;
  }

  // The caller's bytes, for sz; their Ctrl-X run and their receiver's headers are watched.
  // False once the caller has gone.
  bool from_caller() {
    const size_t most = std::min(sizeof buf_, kMostPending - for_sz_.size());
    long got = platform::read_input(c_.in_fd, buf_, most);
    if (got == 0) {
      caller_gone = true;
      return false;
    }
    if (got < 0) return true;
    heard_ = Clock::now();
    std::string_view bytes(buf_, static_cast<size_t>(got));
    std::string data, reply;
    if (c_.telnet) {
      c_.telnet->receive(bytes, data, reply);
      if (!reply.empty()) platform::write_output(c_.out_fd, reply);
    } else {
      data.assign(bytes);
    }
    for (char ch : data) {
      cans_ = ch == kCan ? cans_ + 1 : 0;
      if (cans_ >= kCancelRun && !cancelled) {
        cancelled = true;
        cancelled_at_ = Clock::now();
      }
    }
    std::vector<ZHeader> headers;
    headers_.feed(data, headers);
    for (const ZHeader& h : headers)
      if (progress_.take(h)) progressed_ = heard_;
    for_sz_ += data;
    return true;
  }

  void to_sz() {
    long put = platform::write_some(child_.to_child(), for_sz_);
    if (put > 0)
      for_sz_.erase(0, static_cast<size_t>(put));
    else if (put == 0)
      child_.close_to_child();  // sz stopped reading: it is on its way out
  }

  // sz ends by itself on the caller's cancel; one that lingers is ended. So is a transfer that
  // outlasts the caller's time, its overall bound or the caller's silence; one in which the
  // caller has acknowledged nothing more for kStuck; and one the caller keeps asking to start
  // again.
  bool bounds_reached() {
    const Clock::time_point now = Clock::now();
    if (cancelled && now - cancelled_at_ > kGrace) return true;
    if (now >= c_.end) return time_up = true;
    const bool silent = c_.idle > Clock::duration::zero() && now - heard_ >= c_.idle;
    if (silent || now >= overall_ || now - progressed_ >= kStuck || progress_.storm())
      return cancelled = ended_by_us = true;
    return false;
  }

  const Connection& c_;
  platform::Child& child_;
  std::string for_sz_;  // the caller's bytes sz has not taken yet
  int cans_ = 0;
  Clock::time_point cancelled_at_;
  const Clock::time_point started_ = Clock::now();
  Clock::time_point heard_ = started_;       // the caller's last byte
  Clock::time_point progressed_ = started_;  // the caller last acknowledged more of the file
  Clock::time_point overall_;
  ZHeaderReader headers_;
  ZProgress progress_;
  char buf_[8192];
};

}  // namespace

std::string find_sz() { return platform::find_program("sz"); }

const char* send_file(const std::string& sz, const Connection& c, const std::string& path) {
  // Outside BINARY a telnet peer may change the transfer's bytes (a CR's NUL, 8-bit data).
  if (c.telnet && !c.telnet->binary()) return "no binary";
  std::string folder;
  platform::Child child(sz, sz_args(path, folder), folder);
  if (!child.started()) return "failed";
  if (c.telnet) c.telnet->fold_enter(false);  // the caller's bytes are the transfer's now
  Relay relay(c, child, std::max(platform::file_size(path), 0LL));
  relay.run();
  if (relay.ended_by_us && !relay.caller_gone) to_caller(c, kAbort);
  child.close_to_child();
  child.close_from_child();
  const bool now_or_never =
      relay.caller_gone || console::ending() || relay.cancelled || relay.time_up;
  const bool ended_well = child.reap(now_or_never ? Clock::duration::zero() : kFinish);
  if (c.telnet) c.telnet->fold_enter(true);
  // The caller's time is up: the board takes them back now, as after the instant quit.
  if (relay.time_up) console::program_exit(0);
  return relay.caller_gone ? "hang-up" : relay.cancelled ? "cancelled" : ended_well ? "sent" : "failed";
}

}  // namespace remote
