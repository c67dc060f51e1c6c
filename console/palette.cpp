// Which colours the host terminal is sent, and whether it erases in them.
#include <string_view>

#include "console/output_choice.h"

namespace console {
namespace {

bool set_and_not_empty(const char* v) { return v && *v; }

}  // namespace

render::Palette host_palette(ColorDepth asked, const char* term, const char* colorterm,
                             const char* no_color) {
  switch (asked) {
    case ColorDepth::none: return render::Palette::mono;
    case ColorDepth::c16: return render::Palette::ansi16;
    case ColorDepth::c256: return render::Palette::fixed256;
    case ColorDepth::truecolor: return render::Palette::rgb;
    case ColorDepth::guess: break;
  }
  // The reader's NO_COLOR outranks what the terminal says it can do.
  if (set_and_not_empty(no_color)) return render::Palette::mono;
  const std::string_view c = colorterm ? colorterm : "";
  if (c == "truecolor" || c == "24bit") return render::Palette::rgb;
  if (term && std::string_view(term).find("256color") != std::string_view::npos)
    return render::Palette::fixed256;
  return render::Palette::ansi16;
}

bool erases_in_background(const char* term, const char* tmux) {
  const std::string_view t = term ? term : "";
  if (t.substr(0, 6) != "screen" || set_and_not_empty(tmux)) return true;
  return t.find("bce") != std::string_view::npos;
}

}  // namespace console
