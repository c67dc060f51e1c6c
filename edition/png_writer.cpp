// The PNG writer, through libansilove.
#include "edition/png_writer.h"

#include "edition/ans_writer.h"
#include "edition/issue_map.h"
#include "edition/listing.h"
#include "edition/parallel.h"

#include <iterator>
#include <string_view>
#include <utility>

#include "console/cp437.h"

#ifdef QUILLPOST_HAVE_ANSILOVE
#include <ansilove.h>

#include "edition/run_time_library.h"
#endif

namespace edition {

namespace {

// The CRC-32 of PNG chunks (ISO 3309, the polynomial reflected), over `bytes`.
uint32_t crc32_of(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char ch : bytes) {
    crc ^= static_cast<uint8_t>(ch);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

void put_be32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// CP437 text in Latin-1, which tEXt chunks hold: the accented letters the two share, and '?'
// for the rest.
std::string latin1_of(std::string_view cp437) {
  std::string out;
  for (char ch : cp437) {
    auto b = static_cast<uint8_t>(ch);
    if (b < 0x80) {
      out += ch;
      continue;
    }
    std::string_view utf8 = console::cp437_utf8(b);
    // A two-byte UTF-8 sequence from C2 or C3 is a code point below 256: Latin-1's own.
    bool latin = utf8.size() == 2 && (static_cast<uint8_t>(utf8[0]) & 0xFE) == 0xC2;
    out += latin ? static_cast<char>(((utf8[0] & 0x03) << 6) | (utf8[1] & 0x3F)) : '?';
  }
  return out;
}

// The picture's title, author and description, each a tEXt chunk when given.
[[maybe_unused]] std::string with_text(std::string png, const PngText& text) {
  const std::pair<const char*, const std::string*> fields[] = {
      {"Title", &text.title}, {"Author", &text.author}, {"Description", &text.description}};
  // Chunks go in after IHDR in reverse, so that they end up in the order of the table.
  for (auto it = std::rbegin(fields); it != std::rend(fields); ++it)
    if (!it->second->empty()) png = with_text_chunk(png, it->first, latin1_of(*it->second));
  return png;
}

}  // namespace

std::string with_text_chunk(const std::string& png, const std::string& keyword,
                            const std::string& latin1) {
  // The signature (8 bytes), then IHDR: length, type, 13 bytes of data, CRC.
  constexpr size_t kAfterHeader = 8 + 4 + 4 + 13 + 4;
  if (png.size() < kAfterHeader || png.compare(12, 4, "IHDR") != 0)
    throw EditionError("libansilove drew something that is not a PNG");
  std::string data = "tEXt" + keyword + '\0' + latin1;
  std::string chunk;
  put_be32(chunk, static_cast<uint32_t>(data.size() - 4));
  chunk += data;
  put_be32(chunk, crc32_of(data));
  return png.substr(0, kAfterHeader) + chunk + png.substr(kAfterHeader);
}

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

// The library's functions, loaded on first use and kept for the run.
const Ansilove& ansilove() {
  static const Ansilove lib = [] {
    Ansilove l;
    void* handle = open_run_time_library(kLibrary, "libansilove1", l.failure);
    if (!handle) return l;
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
  if (!png_available()) throw EditionError(ansilove().failure);
}

std::string png_of(const std::string& ansi, int scale, const PngText& text) {
  require_png();
  const Ansilove& lib = ansilove();
  ansilove_ctx ctx;
  ansilove_options options;
  if (lib.init(&ctx, &options) != 0) throw EditionError("cannot start libansilove");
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
  options.scale_factor = static_cast<uint8_t>(scale > 1 ? scale : 0);  // 0: as drawn
  std::string png;
  bool ok = lib.ansi(&ctx, &options) == 0;
  if (ok) png.assign(reinterpret_cast<const char*>(ctx.png.buffer), static_cast<size_t>(ctx.png.length));
  std::string error = ok ? "" : lib.error(&ctx);
  ctx.buffer = nullptr;
  lib.clean(&ctx);
  if (!ok) throw EditionError("libansilove could not draw a screen: " + error);
  return with_text(png, text);
}

#else

bool png_available() { return false; }

void require_png() {
  throw NotBuilt("this quillpost was built without libansilove, so it cannot write PNG pictures");
}

std::string png_of(const std::string&, int, const PngText&) { require_png(); return {}; }

#endif

std::string screen_png(const IssuePage& page, size_t screen, int scale) {
  SauceFields sauce = sauce_for(page, screen, 0);
  PngText text{sauce.title, sauce.author, describe(page, static_cast<int>(screen))};
  return png_of(ansi_screen(render(page.screens[screen])), scale, text);
}

std::vector<std::vector<Made>> screen_pngs(int scale) {
  struct Screen {
    const IssuePage* page;
    size_t index;
  };
  std::vector<Screen> screens;
  for (const IssuePage& page : issue_pages())
    for (size_t i = 0; i < page.screens.size(); ++i) screens.push_back({&page, i});
  // Drawing is the slow part: the pictures are drawn on every core, and the writers then write
  // them one by one in the issue's order, exactly as one after the other would.
  std::vector<Made> drawn = in_parallel(screens.size(), [&](size_t n) {
    return screen_png(*screens[n].page, screens[n].index, scale);
  });
  std::vector<std::vector<Made>> pngs(issue_pages().size());
  size_t n = 0;
  for (size_t p = 0; p < pngs.size(); ++p)
    for (size_t i = 0; i < issue_pages()[p].screens.size(); ++i) pngs[p].push_back(std::move(drawn[n++]));
  return pngs;
}

const std::string& bytes_of(const Made& png) {
  if (png.error) std::rethrow_exception(png.error);
  return png.bytes;
}

void write_png(const saving::OutputDir& dir, const Tick& tick, int scale) {
  require_png();
  const std::vector<std::vector<Made>> pngs = screen_pngs(scale);
  Listing index;
  for (size_t p = 0; p < pngs.size(); ++p) {
    const IssuePage& page = issue_pages()[p];
    for (size_t i = 0; i < page.screens.size(); ++i) {
      std::string name = page.folder + "/" + screen_stem(page, i) + ".png";
      dir.write(name, bytes_of(pngs[p][i]));
      index.add(name, utf8_of(describe(page, static_cast<int>(i))));
      tick();
    }
  }
  dir.write("index.txt", index.text(false));
}

}  // namespace edition
