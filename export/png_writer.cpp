// The PNG writer, through libansilove.
#include "export/png_writer.h"

#include "export/ans_writer.h"
#include "export/issue_map.h"
#include "export/listing.h"
#include "export/parallel.h"

#ifdef QUILLPOST_HAVE_ANSILOVE
#include <ansilove.h>
#include <dlfcn.h>
#endif

namespace exporter {

#ifdef QUILLPOST_HAVE_ANSILOVE

namespace {

// libansilove is loaded only when pictures are drawn: it brings the whole of libgd with it
// (dozens of image libraries), which every reader's and every remote caller's process would
// otherwise map at start-up for nothing.
constexpr const char* kLibrary = "libansilove.so.1";

struct Ansilove {
  decltype(&ansilove_init) init = nullptr;
  decltype(&ansilove_ansi) ansi = nullptr;
  decltype(&ansilove_error) error = nullptr;
  decltype(&ansilove_clean) clean = nullptr;
  std::string failure;  // why it could not be loaded ("" when it was)
};

template <typename F>
bool bind(void* handle, const char* name, F& fn) {
  fn = reinterpret_cast<F>(::dlsym(handle, name));
  return fn != nullptr;
}

// The library's functions, loaded on first use and kept for the run.
const Ansilove& ansilove() {
  static const Ansilove lib = [] {
    Ansilove l;
    void* handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      l.failure = std::string("cannot load ") + kLibrary + " (Debian: libansilove1)" +
                  (why ? std::string(": ") + why : "");
      return l;
    }
    if (!bind(handle, "ansilove_init", l.init) || !bind(handle, "ansilove_ansi", l.ansi) ||
        !bind(handle, "ansilove_error", l.error) || !bind(handle, "ansilove_clean", l.clean))
      l.failure = std::string(kLibrary) + " lacks the functions this program draws with";
    return l;
  }();
  return lib;
}

}  // namespace

bool png_available() { return ansilove().failure.empty(); }

void require_png() {
  if (!png_available()) throw ExportError(ansilove().failure);
}

std::string png_of(const std::string& ansi) {
  require_png();
  const Ansilove& lib = ansilove();
  ansilove_ctx ctx;
  ansilove_options options;
  if (lib.init(&ctx, &options) != 0) throw ExportError("cannot start libansilove");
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
  bool ok = lib.ansi(&ctx, &options) == 0;
  if (ok) png.assign(reinterpret_cast<const char*>(ctx.png.buffer), static_cast<size_t>(ctx.png.length));
  std::string error = ok ? "" : lib.error(&ctx);
  ctx.buffer = nullptr;
  lib.clean(&ctx);
  if (!ok) throw ExportError("libansilove could not draw a screen: " + error);
  return png;
}

#else

bool png_available() { return false; }

void require_png() {
  throw ExportError("this quillpost was built without libansilove, so it cannot write PNG pictures");
}

std::string png_of(const std::string&) { require_png(); return {}; }

#endif

void write_png(const OutputDir& dir, const Tick& tick) {
  require_png();
  struct Screen {
    const IssuePage* page;
    size_t index;
  };
  std::vector<Screen> screens;
  for (const IssuePage& page : issue_pages())
    for (size_t i = 0; i < page.screens.size(); ++i) screens.push_back({&page, i});
  // Drawing is the slow part: the pictures are drawn on every core, then written one by one in
  // the issue's order, exactly as one after the other would (up to the first that failed).
  std::vector<Made> pngs = in_parallel(screens.size(), [&](size_t n) {
    return png_of(ansi_screen(render(screens[n].page->screens[screens[n].index])));
  });
  Listing index;
  for (size_t n = 0; n < screens.size(); ++n) {
    const IssuePage& page = *screens[n].page;
    if (pngs[n].error) std::rethrow_exception(pngs[n].error);
    std::string name = page.folder + "/" + screen_stem(page, screens[n].index) + ".png";
    dir.write(name, pngs[n].bytes);
    index.add(name, utf8_of(describe(page, static_cast<int>(screens[n].index))));
    tick();
  }
  dir.write("index.txt", index.text(false));
}

}  // namespace exporter
