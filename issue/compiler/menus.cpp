// Page One and the section menus, drawn from the catalogue.
#include "issue/compiler/menus.h"

#include "issue/compiler/text.h"

namespace content {
namespace {

using namespace layout;

// Code page 437 single-line box drawing and blocks.
constexpr uint8_t kHorizontal = 0xC4, kVertical = 0xB3;
constexpr uint8_t kTopLeft = 0xDA, kTopRight = 0xBF, kBottomLeft = 0xC0, kBottomRight = 0xD9;
// Tees are named for the way their arm points: kTeeRight sits on the column's left line and opens
// into a rule.
constexpr uint8_t kTeeDown = 0xC2, kTeeRight = 0xC3, kTeeLeft = 0xB4;
constexpr uint8_t kFullBlock = 0xDB, kLowerHalf = 0xDC, kUpperHalf = 0xDF;

// DOS colours.
constexpr int kBlack = 0, kBlue = 1, kCyan = 3, kRed = 4, kLightGrey = 7, kDarkGrey = 8,
              kLightGreen = 10, kLightCyan = 11, kLightRed = 12, kYellow = 14, kWhite = 15;

constexpr uint8_t kScreen = attr(kLightGrey, kBlack);
constexpr uint8_t kFrame = attr(kBlue, kBlack);
// Foreground equals background, so the band is one solid colour whatever glyph fills it.
constexpr uint8_t kBand = attr(kCyan, kCyan);

// The colours of one menu row: brackets, key letter, the rest of the label.
struct RowColours {
  uint8_t brackets, key, label;
};

constexpr RowColours kEntryColours{attr(kRed, kBlack), attr(kLightGreen, kBlack), attr(kYellow, kBlack)};
constexpr RowColours kQuitColours{attr(kRed, kBlack), attr(kLightRed, kBlack), attr(kLightCyan, kBlack)};
constexpr RowColours kGreyColours{attr(kDarkGrey, kBlack), attr(kDarkGrey, kBlack), attr(kDarkGrey, kBlack)};

// Item boxes: the section's box is blue, a submenu's second box cyan.
constexpr int kBoxBackground = kBlue;
constexpr int kSubmenuBoxBackground = kCyan;

// Code page 437 has one byte per character, so sizes taken after this conversion are screen
// columns; UTF-8 sizes would not be.
std::string cp437(std::string_view utf8, int line, Diagnostics& diags) {
  return utf8_to_cp437(utf8, "catalogue.txt", line, diags);
}

// "<K>abel" from column 5.
void draw_label(Canvas& c, int row, char key, std::string_view rest, RowColours colours) {
  c.put(row, kLabelColumn, '<', colours.brackets);
  c.put(row, kLabelColumn + 1, static_cast<uint8_t>(key), colours.key);
  c.put(row, kLabelColumn + 2, '>', colours.brackets);
  c.put(row, kLabelColumn + 3, rest, colours.label);
}

// The frame, the band and the menu column with every entry; `chosen` lit (all lit when null).
Canvas draw_layout(const Catalogue& cat, const Section* chosen, Diagnostics& diags) {
  Canvas c(kScreen);
  c.put(kFrameTop, 1, kTopLeft, kFrame);
  c.fill(kFrameTop, 2, 79, kHorizontal, kFrame);
  c.put(kFrameTop, 80, kTopRight, kFrame);

  c.put(kBandRow, 1, kVertical, kFrame);
  c.fill(kBandRow, 2, 79, kFullBlock, kBand);
  c.put(kBandRow, 80, kVertical, kFrame);
  // Both forms of the tab fill the same seven columns, so the red block at kTabColumn + 7 fits
  // either.
  if (chosen) {
    c.put(kBandRow, kTabColumn, "Page", attr(kWhite, kRed));
    c.put(kBandRow, kTabColumn + 4, "one", attr(kDarkGrey, kRed));
  } else {
    c.put(kBandRow, kTabColumn, "PageOne", attr(kWhite, kRed));
  }
  c.put(kBandRow, kTabColumn + 7, kFullBlock, attr(kRed, kCyan));
  c.put(kBandRow, kNameColumn, "Quillpost Magazine", attr(kYellow, kCyan));
  std::string volume = cp437(cat.volume, 0, diags);
  // Centres the volume in its 11 columns: 6 characters leave 5, halved to 2, so it starts at
  // column 68. The cast keeps the subtraction signed; an unsigned one would wrap for a volume
  // wider than the field.
  c.put(kBandRow, kVolumeColumn + (kVolumeWidth - static_cast<int>(volume.size())) / 2, volume,
        attr(kDarkGrey, kCyan));

  c.put(kFrameBottom, 1, kBottomLeft, kFrame);
  c.fill(kFrameBottom, 2, 79, kHorizontal, kFrame);
  // The tees must follow the fill, which would otherwise overwrite them with the plain line.
  c.put(kFrameBottom, kColumnLeft, kTeeDown, kFrame);
  c.put(kFrameBottom, kColumnRight, kTeeDown, kFrame);
  c.put(kFrameBottom, 80, kBottomRight, kFrame);

  // Each entry, rules included, takes exactly one row. entry_row() counts the same way, so a
  // change to the spacing here must be made there too, or the item boxes will hang under the wrong
  // entry.
  int row = kFirstRow;
  for (const PageOneRow& entry : cat.page_one) {
    if (entry.kind == EntryKind::rule) {
      c.put(row, kColumnLeft, kTeeRight, kFrame);
      c.fill(row, kColumnLeft + 1, kColumnRight - 1, kHorizontal, kFrame);
      c.put(row, kColumnRight, kTeeLeft, kFrame);
      ++row;
      continue;
    }
    c.put(row, kColumnLeft, kVertical, kFrame);
    c.put(row, kColumnRight, kVertical, kFrame);
    std::string label = cp437(entry.label, entry.line, diags);
    // The label's first character is dropped because the bracketed key stands in its place:
    // "Letters" with key L is drawn as "<L>etters". The test for an empty label matters because
    // substr(1) on an empty view throws.
    std::string_view rest = std::string_view(label).substr(label.empty() ? 0 : 1);
    if (entry.kind == EntryKind::quit) {
      if (chosen) {
        std::string ret = cp437(chosen->return_label, chosen->line, diags);
        // The return row is keyed R, whatever key the quit entry has in the catalogue.
        draw_label(c, row, 'R', std::string_view(ret).substr(1), kQuitColours);
      } else {
        draw_label(c, row, entry.key, rest, kQuitColours);
      }
    } else {
      // The kind is tested as well as the target, so an entry of another kind with the same target
      // stays grey.
      bool lit = !chosen || (entry.kind == EntryKind::section && entry.target == chosen->id);
      RowColours colours = kEntryColours;
      if (entry.cyan) colours.label = attr(kLightCyan, kBlack);
      draw_label(c, row, entry.key, rest, lit ? colours : kGreyColours);
    }
    ++row;
  }
  // `row` is now one past the last entry, so the column closes directly below it: ten entries fill
  // rows 5 to 14 and this line lands on 15.
  c.put(row, kColumnLeft, kBottomLeft, kFrame);
  c.fill(row, kColumnLeft + 1, kColumnRight - 1, kHorizontal, kFrame);
  c.put(row, kColumnRight, kBottomRight, kFrame);
  return c;
}

// The row of Page One's entry for section `id`, or 0.
int entry_row(const Catalogue& cat, std::string_view id) {
  // Rows start at 5, which leaves 0 free to mean "not found".
  int row = kFirstRow;
  for (const PageOneRow& entry : cat.page_one) {
    if (entry.kind == EntryKind::section && entry.target == id) return row;
    ++row;
  }
  return 0;
}

// A box of the section's shown items whose top border lies on `top`; returns the row of each
// item's line through `rows` (0 for hidden items).
void draw_box(Canvas& c, const Section& s, int top, int col, int background, std::string_view name,
              std::vector<int>& rows, Diagnostics& diags) {
  int last = col + kBoxWidth - 1;
  // The half-block borders keep what lies under their other half.
  auto border = [&](int row, uint8_t glyph) {
    // The glyph's half takes the box colour as foreground, and the other half keeps the background
    // already in the cell, read from bits 4 to 6 of its attribute. Over white on blue, 0x1F, that
    // gives 1, blue. The canvas must therefore hold everything beneath the box before the box is
    // drawn.
    for (int x = col; x <= last; ++x)
      c.put(row, x, glyph, attr(background, (c.at(row, x).attr >> 4) & 7));
  };
  border(top, kLowerHalf);
  int row = top + 1;
  // Indexed like s.items, with hidden items left at 0, so a caller can look up a row by item
  // index.
  rows.assign(s.items.size(), 0);
  for (size_t i = 0; i < s.items.size(); ++i) {
    const Item& it = s.items[i];
    if (it.hidden) continue;
    std::string title = cp437(it.title, it.line, diags);
    // Cut after conversion, so the limit counts columns and cannot split a UTF-8 sequence. The cut
    // itself is not reported.
    if (static_cast<int>(title.size()) > kMaxTitle) title.resize(kMaxTitle);
    // Paints the full width first, so that short titles leave no trace of the picture beneath.
    c.fill(row, col, last, ' ', attr(kWhite, background));
    c.put(row, col + 1, '<', attr(kRed, background));
    c.put(row, col + 2, static_cast<uint8_t>(it.key), attr(kLightGreen, background));
    c.put(row, col + 3, '>', attr(kRed, background));
    c.put(row, col + 5, title, attr(kWhite, background, it.blink));
    rows[i] = row++;
  }
  // `row` is the first row after the shown items. With the top border on row 8 and three shown
  // items, they take rows 9 to 11 and this border row 12.
  border(row, kUpperHalf);
  if (row > kLastBoxRow)
    diags.error(name, 0,
                "the item box runs down to row " + std::to_string(row) + "; it must end by row " +
                    std::to_string(kLastBoxRow));
}

}  // namespace

Canvas draw_page_one(const Catalogue& cat, Diagnostics& diags) { return draw_layout(cat, nullptr, diags); }

// Works from the outside in: the layout lit for the top-level section, that section's box, then a
// submenu's own box. Each step relies on rows found by the one before, and a failed lookup is
// reported and returns the picture as drawn so far.
Canvas draw_section_menu(const Catalogue& cat, const Section& section, Diagnostics& diags) {
  const Section* top = section.parent.empty() ? &section : cat.section(section.parent);
  std::string name = "menu " + section.id;
  if (!top) {
    diags.error(name, 0, "the submenu's parent is not in the catalogue");
    return Canvas(kScreen);
  }
  Canvas c = draw_layout(cat, top, diags);
  int row = entry_row(cat, top->id);
  if (row == 0) {
    diags.error(name, 0, "the section has no entry on Page One");
    return c;
  }
  std::vector<int> rows;
  draw_box(c, *top, row + 1, top->box_column, kBoxBackground, name, rows, diags);
  // An address comparison: `top` points at `section` itself only when it has no parent, and then
  // the menu is complete.
  if (top == &section) return c;
  // The submenu's box hangs under the item that opens it.
  int opener_row = 0;
  // If several items open the submenu, the last one decides. A hidden opener contributes row 0 and
  // so ends in the error below.
  for (size_t i = 0; i < top->items.size(); ++i)
    if (top->items[i].kind == ItemKind::submenu && top->items[i].target == section.id)
      opener_row = rows[i];
  if (opener_row == 0) {
    diags.error(name, 0, "no shown item of " + top->id + " opens this submenu");
    return c;
  }
  std::vector<int> sub_rows;
  // Drawn last so that it covers the parent's box where they overlap; its half-block borders pick
  // up that box's blue.
  draw_box(c, section, opener_row + 1, section.box_column, kSubmenuBoxBackground, name, sub_rows,
           diags);
  return c;
}

std::string menu_screen(const Canvas& canvas, bool newline) {
  std::string out = draw_bytes(canvas);
  out += kMenuEnd;
  if (newline) out += '\n';
  return out;
}

// Looks only at the finished bytes, so it does not depend on how the screen was made. With
// `newline` false a trailing line feed also fails, since the bytes must then end in kMenuEnd
// itself.
void check_menu_ending(std::string_view name, std::string_view bytes, bool newline,
                       Diagnostics& diags) {
  std::string end(kMenuEnd);
  if (newline) end += '\n';
  if (!bytes.ends_with(end))
    diags.error(name, 0,
                std::string("a menu screen must end with ESC[23;1H ESC[0m") +
                    (newline ? " and a line feed" : " (and no line feed)"));
}

}  // namespace content
