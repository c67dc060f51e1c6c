// The console facade: one screen model, one output path, one key source.
#include "console/console.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/dos.h"
#include "platform/files.h"

namespace console {
namespace {

// The console's one piece of state.
struct State {
  ScreenModel model;
  std::unique_ptr<Output> out;
  std::unique_ptr<KeySource> keys;
  bool windows_dirty = false;
  int pace_bps = 0;  // 0: as fast as the output takes it
  Sleep sleep = nullptr;
  Describe describe;  // the magazine's notes on its screens
  Reading reading;    // and how it draws them
};

// Frames a second while a paced screen is drawn.
constexpr int kPaceFramesPerSecond = 50;

State& state() {
  static State s;
  return s;
}

// Lets the output path catch up with window operations before anything else happens.
void sync_windows() {
  State& s = state();
  if (s.windows_dirty && s.out) {
    s.out->windows_changed(s.model);
  }
  s.windows_dirty = false;
}

// Marks the model as changed by window operations, and rings for every BEL written.
template <typename Op>
void window_op(Op&& op) {
  State& s = state();
  unsigned bells = s.model.bells();
  op(s.model);
  s.windows_dirty = true;
  if (s.out) {
    for (unsigned i = bells; i < s.model.bells(); ++i) s.out->bell();
  }
}

}  // namespace

void install(std::unique_ptr<Output> out, std::unique_ptr<KeySource> keys) {
  State& s = state();
  s.model = ScreenModel();
  s.out = std::move(out);
  if (s.out && s.out->takes_notes()) s.out->read_with(s.reading);
  s.keys = std::move(keys);
  s.windows_dirty = false;
  s.pace_bps = 0;
}

void set_pace(int bits_per_second, Sleep sleep) {
  State& s = state();
  s.pace_bps = bits_per_second > 0 ? bits_per_second : 0;
  s.sleep = sleep ? sleep : platform::sleep_for;
}

void uninstall() {
  State& s = state();
  sync_windows();
  if (s.out) s.out->finish(s.model);
  s.out.reset();
  s.keys.reset();
}

void program_exit(int status, ExitReason reason) { throw ProgramExit{status, reason}; }

void show_text(std::string_view text) {
  State& s = state();
  sync_windows();
  const std::string bytes = dos::text_mode(text);
  if (s.pace_bps == 0 || !s.out) {
    s.model.feed(bytes);
    if (s.out) s.out->stream(bytes);
    return;
  }
  // Paced: the text appears as a modem of that speed would deliver it (ten bits a byte), one
  // frame at a time. A key pressed meanwhile shows the rest at once; the key stays typed ahead.
  size_t chunk = std::max<size_t>(1, static_cast<size_t>(s.pace_bps / 10 / kPaceFramesPerSecond));
  std::string_view rest = bytes;
  while (!rest.empty()) {
    std::string_view part = rest.substr(0, key_waiting() ? rest.size() : chunk);
    rest.remove_prefix(part.size());
    s.model.feed(part);
    s.out->stream(part);
    if (!rest.empty()) {
      s.out->present(s.model);
      s.sleep(static_cast<double>(part.size()) * 10.0 / s.pace_bps);
    }
  }
}

void set_describe(Describe describe, Reading reading) {
  State& s = state();
  s.describe = std::move(describe);
  s.reading = reading;
  if (s.out && s.out->takes_notes()) s.out->read_with(s.reading);
}

void farewell(std::string_view line) {
  if (State& s = state(); s.out) s.out->farewell(line);
}

void aside(std::string_view line) {
  if (State& s = state(); s.out) s.out->aside(line);
}

void show_screen(std::string_view text) {
  if (State& s = state(); s.out && s.describe && s.out->takes_notes()) s.out->note(s.describe(text));
  show_text(text);
  show_text("\n");
}

bool key_waiting() {
  State& s = state();
  return s.keys && s.keys->key_waiting();
}

uint8_t read_key() {
  State& s = state();
  if (!s.keys || !s.out) program_exit(0, ExitReason::end_of_input);
  sync_windows();
  if (!s.keys->key_waiting()) s.out->present(s.model);
  return s.keys->next_key(*s.out, s.model);
}

void show_now() {
  State& s = state();
  sync_windows();
  if (s.out) s.out->present(s.model);
}

void redraw_all() {
  State& s = state();
  if (!s.out) return;
  s.out->forget();
  show_now();
}

void flush_typeahead() {
  State& s = state();
  if (s.keys && s.out && s.keys->discard_waiting(*s.out, s.model)) return;
  while (key_waiting()) read_key();
}

void set_window(int left, int top, int right, int bottom) {
  window_op([&](ScreenModel& m) { m.set_window(left, top, right, bottom); });
}

void clear_window() {
  window_op([](ScreenModel& m) { m.clear_window(); });
}

void set_text_color(int c) { state().model.set_text_color(c); }

void set_text_background(int c) { state().model.set_text_background(c); }

void window_write(std::string_view text) {
  if (State& s = state(); s.out && s.describe && s.out->takes_notes())
    if (ScreenNote note = s.describe(text); note.known) s.out->window_note(note);
  window_op([&](ScreenModel& m) { m.window_write(text); });
}

void window_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::vector<char> buffer(n > 0 ? static_cast<size_t>(n) + 1 : 1);
  if (n > 0) std::vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  window_write(std::string_view(buffer.data(), n > 0 ? static_cast<size_t>(n) : 0));
}

void window_goto(int col, int row) {
  window_op([&](ScreenModel& m) { m.window_goto(col, row); });
}

uint8_t read_key_echo() {
  uint8_t key = read_key();
  window_op([&](ScreenModel& m) { m.window_put(key == 0 ? uint8_t{' '} : key); });
  return key;
}

void save_region(int left, int top, int right, int bottom, uint8_t* buffer) {
  state().model.save_region(left, top, right, bottom, buffer);
}

const ScreenModel& screen() { return state().model; }

void restore_region(int left, int top, int right, int bottom, const uint8_t* buffer) {
  window_op([&](ScreenModel& m) { m.restore_region(left, top, right, bottom, buffer); });
}

ScreenModel save_screen() { return state().model; }

void restore_screen(const ScreenModel& saved) {
  window_op([&](ScreenModel& m) { m.restore(saved); });
  if (State& s = state(); s.out) s.out->screen_restored(s.model);
}

}  // namespace console
