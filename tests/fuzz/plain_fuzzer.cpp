// Random byte streams and window operations through the plain-lines output path, read as the
// magazine reads its screens, with notes and a wait for a key at points the input picks. Whatever the screen holds, no ESC byte may leave, and the
// ASCII path may write nothing but printable 7-bit text and CR, LF, BS and BEL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "console/plain.h"
#include "console/screen_model.h"
#include "fuzz_input.h"
#include "shell/screen_reading.h"

namespace {

using fuzz::check;

// The bytes one output path may write.
void check_bytes(std::string_view out, bool ascii) {
  for (char ch : out) {
    auto c = static_cast<unsigned char>(ch);
    check(c != 0x1B);
    if (ascii) check((c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n' || c == '\b' || c == '\a');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  console::ScreenModel model;
  std::string written[2];
  std::unique_ptr<console::Output> out[2];
  for (int i = 0; i < 2; ++i) {
    std::string* sink = &written[i];
    out[i] = console::make_plain_output([sink](std::string_view b) { sink->append(b); },
                                        {.ascii = i == 1, .crlf = i == 1});
    out[i]->read_with(shell::screen_reading());  // the magazine's markers, greys, rules, forms
  }
  size_t at = 0;
  auto byte = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  while (at < size) {
    const uint8_t op = byte();
    if (op < 0xC0) {
      size_t n = std::min<size_t>((op & 0x3F) + 1u, size - at);
      std::string_view text(reinterpret_cast<const char*>(data + at), n);
      at += n;
      model.feed(text);
      for (auto& o : out) o->stream(text);
    } else if (op < 0xE0) {
      int l = byte() % 84, t = byte() % 28, r = byte() % 84, b = byte() % 28;
      model.set_window(l, t, r, b);
      model.set_text_color(op);
      if (op & 1) model.clear_window();
      size_t n = std::min<size_t>(byte(), size - at);
      model.window_write(std::string_view(reinterpret_cast<const char*>(data + at), n));
      at += n;
      for (auto& o : out) o->windows_changed(model);
    } else if (op < 0xF0) {
      model.window_put(byte());
    } else if (op < 0xF8) {
      for (auto& o : out) o->present(model);
    } else {
      // The next screen is a page of text with a note (its layout, hidden rows), or a pop-up
      // the magazine told of.
      console::ScreenNote note;
      note.known = true;
      note.rows = (op & 1) != 0;
      note.layout = "CR PpP+pFFLLHPp";
      note.goes_on = (op & 4) != 0;
      note.words = {"Page 1 of 2, <A> Vol.3 No.12"};
      note.hidden = {"<D>Pgdown"};
      note.keys = "Keys: D next page";
      for (auto& o : out) (op & 2) ? o->window_note(note) : o->note(note);
    }
  }
  for (auto& o : out) o->finish(model);
  check_bytes(written[0], false);
  check_bytes(written[1], true);
  return 0;
}
