// The key source on a file descriptor: bytes (through a remote connection's protocol) decoded to
// DOS keys and queued, signals handled, a remote caller's clock consulted while it waits.
#include "console/key_source.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/dos.h"
#include "console/input_pace.h"
#include "console/key_records.h"
#include "platform/output.h"
#include "platform/terminal.h"

namespace console {
namespace {

using Clock = std::chrono::steady_clock;

size_t g_typeahead_peak = 0;

class FdKeySource : public KeySource {
 public:
  FdKeySource(int fd, KeyInput input, int escape_ms, SizedOutput* host, Remote remote = {})
      : fd_(fd),
        records_(platform::gives_key_records(fd)),
        decoder_(records_ ? KeyInput::dos : input),
        escape_ms_(escape_ms),
        host_(host),
        remote_(std::move(remote)),
        paced_(remote_.caller) {
    // A closed input (started with <&-) has nothing to give.
    if (platform::is_closed(fd_)) eof_ = true;
  }

  ~FdKeySource() override { platform::restore_modes(false); }

  // The queue and whatever the input holds now are dropped, read in large pieces: a flood costs
  // a copy, never a key at a time. The protocol still sees every byte (its commands count), and
  // Ctrl-C among them still ends the program; any key dismisses a notice the watch shows.
  bool discard_waiting(Output& out, const ScreenModel& model) override {
    end_if_output_lost();
    if (host_ && host_->too_small()) {
      pump(0);  // keys wait while the magazine cannot be seen: none is waiting to discard
      return true;
    }
    bool any = !queue_.empty();
    queue_.clear();
    scan_next_ = false;
    for (size_t taken = 0; !eof_ && taken < kDiscardMost;) {
      const platform::Ready ready = platform::wait(fd_, platform::Listen::input, 0);
      if (remote_.caller && ready.hung_up) caller_gone();
      if (!ready.readable) break;
      std::deque<uint8_t> keys;
      size_t n = read_input(kDiscardChunk, keys);
      if (n == 0) break;
      taken += n;
      any = any || !keys.empty();
      if (interrupts(keys)) program_exit(0, ExitReason::interrupted);
    }
    if (any && remote_.watch && !remote_.watch->key()) show(out, model);
    return true;
  }

  bool key_waiting() override {
    end_if_output_lost();
    pump(0);  // with the queue full, only a hang-up is looked for
    if (host_ && host_->too_small()) return false;  // held until the magazine can be seen
    return !queue_.empty();
  }

  uint8_t next_key(Output& out, const ScreenModel& model) override {
    while (true) {
      end_if_output_lost();
      if (host_ && resize_.due(Clock::now())) host_->resized();
      if (host_ && host_->needs_redraw()) out.present(model);
      // The clock is looked at on every wake, keys waiting or not: a caller who keeps keys
      // coming is still out of time when the time is up.
      if (remote_.watch && !queue_.empty() && remote_.watch->due_ms() == 0) {
        remote_.watch->act();
        show(out, model);
        continue;
      }
      bool hold = host_ && host_->too_small();
      if (!hold && !queue_.empty()) {
        // A caller's screen goes out before their next key is taken, so keys typed ahead (a
        // flood) never keep the screen from them.
        if (remote_.caller) out.present(model);
        uint8_t key = queue_.front();
        queue_.pop_front();
        // An extended key's scan code belongs to its 0, which the watch has seen.
        if (!remote_.watch || scan_next_ || remote_.watch->key()) {
          scan_next_ = !scan_next_ && key == 0;
          return key;
        }
        if (key == 0 && !queue_.empty()) queue_.pop_front();  // the scan code goes with it
        show(out, model);
        continue;
      }
      if (eof_) program_exit(0, ExitReason::end_of_input);
      int due = remote_.watch ? remote_.watch->due_ms() : -1;
      if (remote_.watch && due == 0) {
        remote_.watch->act();
        show(out, model);
        continue;
      }
      pump(due);
    }
  }

 private:
  // What the watch drew (or put back) goes out at once.
  static void show(Output& out, const ScreenModel& model) {
    out.windows_changed(model);
    out.present(model);
  }

  // Nobody sees the screens any more: the program ends as at the end of input.
  static void end_if_output_lost() {
    if (platform::output_lost()) program_exit(0, ExitReason::end_of_input);
  }

  // Waits up to `timeout_ms` (negative: as long as it takes) for input or a signal and handles
  // what came. A held ESC is resolved once it has waited escape_ms_.
  void pump(int timeout_ms) {
    int wait = timeout_ms;
    if (decoder_.pending()) {
      auto held = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_byte_);
      int left = escape_ms_ - static_cast<int>(held.count());
      if (left <= 0) {
        resolve_timeout();
        return;
      }
      wait = wait < 0 ? left : std::min(wait, left);
    }
    if (eof_) return;
    // A size owed a redraw wakes the wait when its time comes; so does a spent budget's refill.
    const auto soonest = [&wait](int ms) {
      if (ms >= 0) wait = wait < 0 ? ms : std::min(wait, ms);
    };
    if (host_) soonest(resize_.ms_left(Clock::now()));
    const bool spent = paced_ && budget_.left(Clock::now()) < kInputLeast;
    if (spent) soonest(budget_.ms_until(kInputLeast, Clock::now()));
    // A full queue is not added to: the rest waits in the connection (a caller who floods it is
    // held back in their own send buffer). A remote caller's hang-up is still seen at once; a
    // local input is left alone until there is room (what a pipe still holds counts). But while
    // keys are held for a window too small, a protocol's news (the window grown) may be behind
    // them: the input is read on, and the keys past the queue go. A remote caller whose budget is
    // spent is treated as a full queue until it has filled again.
    const bool keys_held = host_ && host_->too_small() && remote_.protocol;
    const bool full = (queue_.size() >= kTypeAheadKeys && !keys_held) || spent;
    platform::Listen listen = platform::Listen::input;
    if (full) listen = remote_.caller ? platform::Listen::hang_up : platform::Listen::nothing;
    const platform::Ready ready = platform::wait(fd_, listen, wait);
    if (ready.failed) {
      eof_ = true;
      return;
    }
    if (ready.signal) handle_signals();
    if (full && (ready.hung_up || ready.closed)) caller_gone();
    if (!full && ready.readable) read_input();
    if (decoder_.pending()) {
      auto held = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_byte_);
      if (held.count() >= escape_ms_) resolve_timeout();
    }
  }

  void handle_signals() {
    platform::Signal sig;
    while (platform::take_signal(sig)) {
      if (sig.kind == platform::SignalKind::resize) {
        resize_.ask();
      } else if (sig.kind == platform::SignalKind::terminate) {
        program_exit(128 + sig.number, ExitReason::signal);
      } else if (sig.kind == platform::SignalKind::interrupt) {
        program_exit(0, ExitReason::interrupted);
      } else {
        if (sig.kind == platform::SignalKind::stop) platform::suspend_terminal();
        platform::resume_terminal();
        if (host_) host_->forget();  // what the shell wrote meanwhile goes: all is drawn again
      }
    }
  }

  // A remote caller hung up: nobody will see what the keys typed ahead would draw, so the
  // session ends now rather than after them.
  void caller_gone() {
    eof_ = true;
    if (remote_.caller) program_exit(0, ExitReason::end_of_input);
  }

  // Reads what the queue has room for (a held sequence may add its few bytes) and queues it; with
  // no room, reads a chunk and drops its keys.
  void read_input() {
    std::deque<uint8_t> keys;
    if (queue_.size() >= kTypeAheadKeys) {  // held, and full: read for the protocol's sake
      read_input(kDiscardChunk, keys);
      if (interrupts(keys)) program_exit(0, ExitReason::interrupted);
      return;
    }
    read_input(kTypeAheadKeys - queue_.size(), keys);
    take(keys);
  }

  // Reads at most `most` bytes and decodes them into `keys`; the number of bytes read.
  size_t read_input(size_t most, std::deque<uint8_t>& keys) {
    most = std::min(sizeof buf_, most);
    if (paced_) most = std::min(most, budget_.left(Clock::now()));
    if (most == 0) return 0;  // the rest waits for the budget
    const long n = records_ ? read_records(most) : platform::read_input(fd_, buf_, most);
    if (n > 0) {
      if (paced_) budget_.spend(static_cast<size_t>(n));
      std::string_view bytes(buf_, static_cast<size_t>(n));
      std::string data, reply;
      if (remote_.protocol) {
        remote_.protocol->receive(bytes, data, reply);
        if (!reply.empty()) remote_.reply(reply);
        // A caller's new window size is a resize, as SIGWINCH is for a local terminal: the
        // redraw waits for its turn and is made for the last size told by then.
        if (remote_.protocol->window_changed()) resize_.ask();
        bytes = data;
      }
      if (!bytes.empty()) {  // else only the protocol's own commands
        decoder_.feed(bytes, keys);
        last_byte_ = Clock::now();
      }
      return static_cast<size_t>(n);
    }
    if (n == 0) {
      // End of input, or the terminal hung up (EIO): what is held still counts, locally.
      caller_gone();
      decoder_.timeout(keys);
    }
    return 0;
  }

  // A console's key records, turned into DOS key bytes in buf_: how many (0: the input failed;
  // -1: only records that type nothing).
  long read_records(size_t most) {
    platform::KeyRecord records[64];
    const long got = platform::read_key_records(fd_, records, std::clamp<size_t>(most / 8, 1, 64));
    if (got <= 0) return got;
    std::string bytes;
    for (long i = 0; i < got; ++i) bytes += dos_key_bytes(records[i]);
    const size_t n = std::min(bytes.size(), sizeof buf_);
    bytes.copy(buf_, n);
    return n > 0 ? static_cast<long>(n) : -1;
  }

  void resolve_timeout() {
    std::deque<uint8_t> keys;
    decoder_.timeout(keys);
    take(keys);
  }

  // Decoded keys hold Ctrl-C: a lone 3, not the scan code after a 0.
  static bool interrupts(const std::deque<uint8_t>& keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == 0)
        ++i;
      else if (keys[i] == 3)
        return true;
    }
    return false;
  }

  // Queues decoded keys; Ctrl-C (a lone 3, not the scan code after a 0) ends the program.
  void take(const std::deque<uint8_t>& keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == 0 && i + 1 < keys.size()) {
        queue_.push_back(0);
        queue_.push_back(keys[++i]);
      } else if (keys[i] == dos::kCtrlC) {
        program_exit(0, ExitReason::interrupted);
      } else {
        queue_.push_back(keys[i]);
      }
    }
    g_typeahead_peak = std::max(g_typeahead_peak, queue_.size());
  }

  // A discard reads this much at a time, and at most kDiscardMost at once (then the screen goes
  // out and the rest waits for the next).
  static constexpr size_t kDiscardChunk = 64 * 1024;
  static constexpr size_t kDiscardMost = 1024 * 1024;

  int fd_;
  bool records_;  // the input gives key records (a console's), not bytes
  char buf_[kDiscardChunk];
  KeyDecoder decoder_;
  int escape_ms_;
  SizedOutput* host_;
  Remote remote_;
  bool scan_next_ = false;  // the last key given was a 0: a scan code follows
  std::deque<uint8_t> queue_;  // DOS key bytes typed ahead
  Clock::time_point last_byte_ = Clock::now();
  bool eof_ = false;
  // A remote caller's bytes are read at a bounded pace; redraws for new sizes are spaced.
  bool paced_;
  InputBudget budget_{kInputBytesPerSecond, kInputBurst};
  Coalesced resize_{kResizeSpacing};
};

}  // namespace

std::unique_ptr<KeySource> make_fd_key_source(int fd, KeyInput input, int escape_ms,
                                              SizedOutput* host, Remote remote) {
  g_typeahead_peak = 0;
  return std::make_unique<FdKeySource>(fd, input, escape_ms, host, std::move(remote));
}

size_t typeahead_peak() { return g_typeahead_peak; }

}  // namespace console
