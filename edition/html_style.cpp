// The web edition's style sheet and its icon.
#include "edition/html_style.h"

#include <algorithm>
#include <cstdio>

#include "console/render.h"

namespace edition {
namespace {

// A colour as CSS "#RRGGBB".
std::string css_colour(uint32_t rgb) {
  // Eight bytes hold the "#", six digits and the closing NUL. Small values are padded with zeros,
  // so 0xAA gives #0000AA; a value above 0xFFFFFF would lose its last digits.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(rgb));
  return buf;
}

// Turns a colour number into the one-character end of its class name: 10 gives "a", so the class
// is .fa.
constexpr char kHex[] = "0123456789abcdef";

// How much of a cell's height (in sixteenths, from the top) a block glyph fills with its
// foreground, and how much of it shows (a shade): 0 for a glyph that is not a block.
struct Block {
  // The glyph's CP437 code, compared with the character byte of the cell.
  uint8_t ch;
  int top, bottom;  // the foreground's rows, [top, bottom) of 16
  // Below 1 it is written as fill-opacity, and the cell's background shows through.
  double opacity;
};
// The full block, the upper and lower halves, then the three shades from light to dark. No code
// appears twice, so a cell gets at most one foreground rectangle; a glyph not listed here leaves
// just its background.
constexpr Block kBlocks[] = {
    {0xDB, 0, 16, 1.0},  {0xDF, 0, 8, 1.0},    {0xDC, 8, 16, 1.0},
    {0xB0, 0, 16, 0.25}, {0xB1, 0, 16, 0.5},   {0xB2, 0, 16, 0.75},
};

}  // namespace

std::string html_style() {
  // The screen's font size divides the free width by 49: 80 cells of 0.6em make 48em, and one is
  // spare. With a 16px root font, a 375px phone has 335px free, which gives about 6.8px a
  // character and a screen some 328px wide. From 1020px up the 20px limit holds. Blink animates
  // the colour alone, and since an animation overrides ordinary declarations, it works although
  // the .f classes come later in the sheet.
  std::string css =
      "/* Quillpost Magazine, Vol.3 No.12: the web edition's look. The screens are the DOS text\n"
      "   screen: 80x25 cells in the CGA colours, a font that draws box and block characters.\n"
      "   A screen takes the width there is, down to a phone's (80 cells of 0.6em in the width\n"
      "   less the margins) and up to a comfortable size; its text stays text. */\n"
      "html { background: #000000; color: #AAAAAA; -webkit-text-size-adjust: 100%;\n"
      "  text-size-adjust: 100%; }\n"
      "body { margin: 1rem; font-family: \"DejaVu Sans\", \"Liberation Sans\", Arial, sans-serif;\n"
      "  overflow-wrap: anywhere; }\n"
      "h1 { font-size: 1.1em; color: #FFFF55; }\n"
      "h2 { font-size: 1em; color: #55FFFF; }\n"
      "a { color: #55FFFF; }\n"
      "nav { margin: 0.5em 0; }\n"
      ".screen { display: block; width: max-content; max-width: 100%; overflow: hidden;\n"
      "  margin: 0 0 0.25em 0; padding: 0;\n"
      "  font-family: \"DejaVu Sans Mono\", \"Liberation Mono\", \"Noto Sans Mono\", Consolas,\n"
      "    \"Lucida Console\", Menlo, monospace;\n"
      "  font-size: min(20px, calc((100vw - 2.5rem) / 49));\n"
      "  /* A little less than the font's height: the rows' backgrounds and block glyphs meet. */\n"
      "  line-height: 1.125; letter-spacing: 0; word-spacing: 0; font-kerning: none;\n"
      "  font-variant-ligatures: none; font-synthesis: none; tab-size: 8;\n"
      "  white-space: pre; color: #AAAAAA; background: #000000; }\n"
      ".screen a { color: inherit; text-decoration: none; }\n"
      ".screen a:hover, .screen a:focus { outline: 1px solid #FFFFFF; }\n"
      ".files, .label { margin: 0.5em 0; font-size: 0.85em; }\n"
      ".label h2 { display: inline; margin-right: 0.5em; }\n"
      ".label a, .label label, .turn a, .pages a, .items a, .bar a, .gallery figcaption a {\n"
      "  display: inline-block; min-height: 24px; min-width: 24px; padding: 0.25em 0.1em;\n"
      "  line-height: 1.5; }\n"
      "/* The masthead band's words in a pair that reads (the screen's own are yellow and dark\n"
      "   grey on cyan). */\n"
      ".screen .band span { color: #000000; }\n"
      ".sr { position: absolute; width: 1px; height: 1px; margin: -1px; overflow: hidden;\n"
      "  clip: rect(0 0 0 0); white-space: nowrap; }\n"
      "/* A page of text: the exact screen where it fits at a readable size; on a narrower\n"
      "   screen its text, in the screen's colours at the reader's size, the exact screen a tap\n"
      "   away (the label of its checkbox). A picture: its picture, which the reader can zoom. */\n"
      ".exact, .label label, .read, .shot { display: none; }\n"
      ".read { font-family: \"DejaVu Sans Mono\", \"Liberation Mono\", \"Noto Sans Mono\", Consolas,\n"
      "  Menlo, monospace; font-size: 1rem; line-height: 1.5; color: #AAAAAA; max-width: 80ch; }\n"
      ".read p, .read h3 { margin: 0 0 1em 0; padding-left: min(calc(var(--i, 0) * 1ch), 30%);\n"
      "  text-indent: calc(var(--h, 0) * 1ch); }\n"
      ".read h3 { font-size: 1rem; color: #FFFFFF; }\n"
      ".read .c { text-align: center; padding: 0; margin: 0; }\n"
      ".read .l span { display: block; white-space: pre-wrap;\n"
      "  padding-left: min(calc(var(--i, 0) * 1ch), 30%); }\n"
      ".read .f { margin: 0 0 1em 0; overflow-x: auto; font: inherit; line-height: 1.25;\n"
      "  white-space: pre; }\n"
      ".read hr { border: 0; border-top: 1px solid #555555; margin: 0.5em 0 1em 0; }\n"
      ".turn a { margin-right: 0.75em; }\n"
      "@media (max-width: 50rem) {\n"
      "  .exact { display: block; position: absolute; opacity: 0; width: 1px; height: 1px;\n"
      "    margin: 0; }\n"
      "  .label label { display: inline-block; border: 1px solid #55FFFF; color: #55FFFF;\n"
      "    padding: 0.25em 0.5em; margin: 0 0.5em 0 0; cursor: pointer; }\n"
      "  .exact:focus-visible ~ .label label { outline: 2px solid #FFFFFF; }\n"
      "  .page .read { display: block; }\n"
      "  .page .screen, .exact:checked ~ .read { display: none; }\n"
      "  .exact:checked ~ .screen { display: block; }\n"
      "  .exact:checked ~ .label label { background: #55FFFF; color: #000000; }\n"
      "  .shot { display: block; width: 100%; height: auto; image-rendering: pixelated; }\n"
      "  .shot ~ .screen { display: none; }\n"
      "}\n"
      ".gallery { display: grid; gap: 1em;\n"
      "  grid-template-columns: repeat(auto-fill, minmax(min(100%, 360px), 1fr)); }\n"
      "/* Laid out as it scrolls into view: the gallery holds every screen of the issue. */\n"
      ".gallery figure { margin: 0; content-visibility: auto; contain-intrinsic-size: auto 320px; }\n"
      ".gallery img { width: 100%; height: auto; image-rendering: pixelated; }\n"
      ".gallery figcaption { font-size: 0.85em; }\n"
      "mark { background: #00AAAA; color: #000000; }\n"
      "input, button { font: inherit; }\n"
      "/* DOS blink: the foreground goes and comes back, the background stays. */\n"
      "@keyframes qp-blink { 50% { color: transparent; } }\n"
      ".k { animation: qp-blink 0.914s step-end infinite; }\n"
      "@media (prefers-reduced-motion: reduce) { .k { animation: none; } }\n";
  // The attribute's low four bits choose the foreground, hence sixteen classes, .f0 to .ff.
  for (int i = 0; i < 16; ++i)
    css += std::string(".f") + kHex[i] + " { color: " + css_colour(console::render::kCgaPalette[i]) +
           "; }\n";
  // A background has three bits, hence .b0 to .b7; the attribute's top bit is the blink, which has
  // its own class .k.
  for (int i = 0; i < 8; ++i)
    css += std::string(".b") + kHex[i] +
           " { background: " + css_colour(console::render::kCgaPalette[i]) + "; }\n";
  return css;
}

std::string icon_svg(const console::ScreenModel& screen, int top, int left, int rows, int cols) {
  // One cell is 8 by 16 units, the size of a VGA text cell, so the sixteenths in kBlocks serve
  // directly as SVG units.
  constexpr int kW = 8, kH = 16;
  // The picture is a square as long as the longer side, with the art centred in it. Six rows by
  // eight columns are 64 by 96 units: the side is 96, x0 is 16 and y0 is 0.
  int side = std::max(cols * kW, rows * kH);
  int x0 = (side - cols * kW) / 2, y0 = (side - rows * kH) / 2;
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(side) +
                    " " + std::to_string(side) + "\" shape-rendering=\"crispEdges\">"
                    "<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>";
  // Appends a rectangle one cell wide to `out`. SVG paints in document order, so later calls cover
  // earlier ones.
  auto rect = [&](int x, int y, int h, uint32_t rgb, double opacity) {
    out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(kW) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + css_colour(rgb) + "\"";
    // to_string gives six decimals; the first four characters are enough, so 0.25 is written
    // "0.25" and 0.5 "0.50".
    if (opacity < 1) out += " fill-opacity=\"" + std::to_string(opacity).substr(0, 4) + "\"";
    out += "/>";
  };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      // r and c count from 0 while the screen counts from 1, so the first cell read is (top, left)
      // itself.
      const auto& cell = screen.cell(top + r, left + c);
      int x = x0 + c * kW, y = y0 + r * kH;
      // Background 0 is skipped, since the black rectangle under everything already shows it. The
      // mask drops the blink bit: attributes 0x1F and 0x9F both give background 1.
      if ((cell.attr >> 4) & 7) rect(x, y, kH, console::render::kCgaPalette[(cell.attr >> 4) & 7], 1);
      // Drawn after the background, so that a half block covers just its half and a shade mixes
      // with the colour beneath. Attribute 0x1F gives foreground 15.
      for (const Block& b : kBlocks)
        if (b.ch == cell.ch)
          rect(x, y + b.top, b.bottom - b.top, console::render::kCgaPalette[cell.attr & 15], b.opacity);
    }
  }
  return out + "</svg>\n";
}

}  // namespace edition
