// The PNG writer, through libansilove.
#include "export/png_writer.h"

#include "export/ans_writer.h"
#include "export/issue_map.h"
#include "export/listing.h"

#ifdef QUILLPOST_HAVE_ANSILOVE
#include <ansilove.h>
#endif

namespace exporter {
namespace {

constexpr const char* kNotBuiltIn =
    "this quillpost was built without libansilove, so it cannot write PNG pictures";

}  // namespace

#ifdef QUILLPOST_HAVE_ANSILOVE

bool png_available() { return true; }

std::string png_of(const std::string& ansi) {
  ansilove_ctx ctx;
  ansilove_options options;
  if (ansilove_init(&ctx, &options) != 0) throw ExportError("cannot start libansilove");
  // The library reads the bytes where the context points and never writes them; maplen 0 says
  // there is no mapping of its own to undo.
  std::string bytes = ansi;
  ctx.buffer = reinterpret_cast<uint8_t*>(bytes.data());
  ctx.length = bytes.size();
  ctx.maplen = 0;
  options.font = ANSILOVE_FONT_CP437;  // the VGA 8x16 font
  options.bits = 9;                    // 9-pixel cells: the ninth column as the VGA draws it
  options.columns = 80;
  // SGR 5 is blink, never a bright background: without iCE colours the library draws a blinking
  // cell steady, in the phase in which it is visible.
  options.icecolors = false;
  std::string png;
  bool ok = ansilove_ansi(&ctx, &options) == 0;
  if (ok) png.assign(reinterpret_cast<const char*>(ctx.png.buffer), static_cast<size_t>(ctx.png.length));
  std::string error = ok ? "" : ansilove_error(&ctx);
  ctx.buffer = nullptr;
  ansilove_clean(&ctx);
  if (!ok) throw ExportError("libansilove could not draw a screen: " + error);
  return png;
}

#else

bool png_available() { return false; }

std::string png_of(const std::string&) { throw ExportError(kNotBuiltIn); }

#endif

void write_png(const OutputDir& dir, const Tick& tick) {
  if (!png_available()) throw ExportError(kNotBuiltIn);
  Listing index;
  for (const IssuePage& page : issue_pages()) {
    for (size_t i = 0; i < page.screens.size(); ++i) {
      std::string name = page.folder + "/" + screen_stem(page, i) + ".png";
      dir.write(name, png_of(ansi_screen(render(page.screens[i]))));
      index.add(name, utf8_of(describe(page, static_cast<int>(i))));
      tick();
    }
  }
  dir.write("index.txt", index.text(false));
}

}  // namespace exporter
