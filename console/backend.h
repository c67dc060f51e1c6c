// What the console needs from the outside world: somewhere to show the screen and somewhere to get
// keys. The program installs a terminal or a byte stream; tests install a script.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "console/screen_model.h"
#include "console/screen_note.h"

namespace console {

// An output path. The console keeps the model; an output path shows it.
class Output {
 public:
  virtual ~Output() = default;
  // Bytes of the ANSI stream as they leave the program (LF already CR LF); the model has just
  // been fed them.
  virtual void stream(std::string_view bytes) = 0;
  // Window operations changed the model since the last call. Called before the next stream bytes
  // and before presenting, so a byte stream can bring the remote side up to date first.
  virtual void windows_changed(const ScreenModel& model) = 0;
  // The program is about to wait for a key: make everything visible (one write).
  virtual void present(const ScreenModel& model) = 0;
  // A BEL was written to a window.
  virtual void bell() = 0;
  // The whole screen was put back from a copy (restore_screen), which may be quite another
  // screen than the one shown last; windows_changed follows as after any window operation.
  virtual void screen_restored(const ScreenModel&) {}
  // The program ends: show the last screen and give the terminal back as it was.
  virtual void finish(const ScreenModel& model) = 0;
  // The last thing the program says, after the last screen (CP437; see console::farewell).
  virtual void farewell(std::string_view) {}
  // Something else wrote to the reader's screen (a file transfer): what it shows is unknown, and
  // the next present() draws everything.
  virtual void forget() {}
  // What the magazine knows of the screen whose bytes come next (show_screen), and a line it
  // wants said before what the next wait shows (a save done). Only plain lines use them.
  virtual bool takes_notes() const { return false; }  // else no note is made for it
  virtual void note(const ScreenNote&) {}
  // What the magazine knows of the pop-up whose text comes next: said instead of that text.
  virtual void window_note(const ScreenNote&) {}
  // How the magazine draws its screens (its key markers, greyed entries, rules, printed forms).
  virtual void read_with(const Reading&) {}
  virtual void aside(std::string_view) {}
};

// An output path drawn for a window of its own size (the host terminal, a console drawn cell by
// cell): the key source holds keys while it is too small and has it drawn again after a resize.
class SizedOutput : public Output {
 public:
  // The window changed size: the next present() asks its size and draws everything again.
  virtual void resized() = 0;
  virtual bool needs_redraw() const = 0;
  // The window is smaller than 80x24 (as of the last present()): keys wait until it grows.
  virtual bool too_small() const = 0;
};

// A source of DOS key bytes.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // A key byte can be had without waiting.
  virtual bool key_waiting() = 0;
  // The next key byte; waits when none is waiting. `out` and `model` let the source repaint
  // while it waits (after a resize, say). Ends the program (throws ProgramExit) at end of input,
  // on Ctrl-C and on a terminating signal.
  virtual uint8_t next_key(Output& out, const ScreenModel& model) = 0;
  // Discards every key waiting now (type-ahead), as cheaply as the source can; false when it
  // leaves that to the console, which then takes the keys one by one.
  virtual bool discard_waiting(Output&, const ScreenModel&) { return false; }
};

// Installs the output path and key source the console uses from now on, with a fresh model.
void install(std::unique_ptr<Output> out, std::unique_ptr<KeySource> keys);
// Finishes the output path (restores the terminal) and drops both.
void uninstall();

}  // namespace console
