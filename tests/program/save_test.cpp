// Saving an article: the dialog, the file it writes, and the ways a save can fail.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"
#include "issue/content.h"
#include "issue/keys.h"

namespace {

using harness::kEsc;
using harness::kF2;
using harness::run;

const issue::Article& editors_letter() {
  return *issue::find_item(issue::editors_corner, 'A')->article;
}

// The file a save of `a` must produce: the header, then every page without its clear, each LF
// stored as CR CR LF (these pages have no line of 80 characters or more).
std::string expected_file(const issue::Article& a) {
  std::string file = "\r\n       \xCC\xCD\xCD\xCD\xCDThis article is Copyrighted (c) Quillpost Magazine"
                     "\xCD\xCD\xCD\xCD\xB9\r\n\r\n";
  for (int i = 0; i < a.count; ++i) {
    std::string_view page = a.pages[i];
    EXPECT_EQ(page.substr(0, 4), "\x1B[2J");
    for (char c : page.substr(4)) {
      if (c == '\n') file += "\r\r";
      file += c;
    }
  }
  return file;
}

std::vector<std::string> page_down(int times) { return std::vector<std::string>(times, "d"); }

TEST(Save, F2OnTheSeventhPageSavesAllPagesThenShowsTheFirst) {
  const issue::Article& a = editors_letter();
  ASSERT_EQ(a.count, 10);
  harness::ScratchDir dir;
  std::vector<std::string> keys = {"e", "a"};
  for (auto& k : page_down(6)) keys.push_back(k);
  keys.push_back(kF2);
  keys.push_back("letter.txt\r");
  keys.push_back(kEsc);
  keys.push_back("i");
  auto r = harness::run_from_page_one(keys);
  ASSERT_EQ(r.frames.size(), 12u);
  // The dialog asked for the name on the seventh page.
  std::string dialog = r.frames[9].dump_text();
  EXPECT_NE(dialog.find("Save this article as :"), std::string::npos);
  EXPECT_NE(dialog.find("( ESC to abort )"), std::string::npos);
  // Back on the first page after the save.
  EXPECT_TRUE(harness::shows_page(r.frames[8], a.pages[6]));
  EXPECT_TRUE(harness::shows_page(r.frames[10], a.pages[0]));
  EXPECT_TRUE(harness::shows(r.frames[11], issue::editors_corner.menu));
  bool exists = false;
  std::string file = harness::read_file("letter.txt", &exists);
  ASSERT_TRUE(exists);
  EXPECT_EQ(file, expected_file(a));
}

TEST(Save, DialogDrawsItsBoxAndBlinksWhileSaving) {
  harness::ScratchDir dir;
  auto r = harness::run_from_page_one({"e", "a", kF2, "x\r", kEsc, "i"});
  ASSERT_GE(r.frames.size(), 4u);
  const console::ScreenModel& d = r.frames[3];
  EXPECT_EQ(d.cell(5, 12).attr & 0x70, 0x40);   // the red border's corner
  EXPECT_EQ(d.cell(15, 55).attr & 0x70, 0x40);
  EXPECT_EQ(d.cell(6, 13).attr, 0x70);          // the grey field, black text
  EXPECT_EQ(d.cursor_row(), 11);                // the name waits on row 11, column 20
  EXPECT_EQ(d.cursor_col(), 20);
  // After Enter the "Saving" line is drawn in blinking red on grey on the field's 8th row, and it
  // stays there while the pages are written.
  bool saw_saving = false;
  for (const auto& w : r.window_frames) {
    if (w.dump_text().find(">>>>>Saving this article<<<<<") == std::string::npos) continue;
    saw_saving = true;
    EXPECT_EQ(w.cell(13, 17).ch, '>');
    EXPECT_EQ(w.cell(13, 17).attr, 0xF4);
  }
  EXPECT_TRUE(saw_saving);
}

TEST(Save, TheNameIsTypedWithBackspaceAndEnterRules) {
  harness::ScratchDir dir;
  // BS first changes nothing, Enter on an empty name is ignored, BS drops the last character.
  auto r = harness::run_from_page_one({"e", "a", kF2, std::string("\b\r") + "ab\bc\r", kEsc, "i"});
  bool ac = false, abc = false;
  harness::read_file("ac", &ac);
  harness::read_file("abc", &abc);
  EXPECT_TRUE(ac);
  EXPECT_FALSE(abc);
  EXPECT_EQ(r.status, 0);
}

// An extended key typed into the name: its zero appends nothing (it echoes as a blank), and its
// scan code arrives as a byte of its own, typed like any other.
TEST(Save, AnExtendedKeyInTheNameAddsItsScanCodeAsACharacter) {
  struct Case {
    std::string key;
    char scan;
  };
  for (const Case& c : {Case{harness::kF1, ';'}, Case{harness::kPgDn, 'Q'}, Case{harness::ext(68), 'D'}}) {
    harness::ScratchDir dir;
    auto r = harness::run_from_page_one({"e", "a", kF2, "ab" + c.key + "c", "\r", kEsc, "i"});
    EXPECT_EQ(r.status, 0);
    const std::string name = std::string("ab") + c.scan + "c";
    bool saved = false;
    harness::read_file(name, &saved);
    EXPECT_TRUE(saved) << name;
    // The field as the reader saw it before Enter: the zero's blank, then the scan code.
    ASSERT_GE(r.frames.size(), 5u);
    std::string field;
    for (int col = 20; col < 25; ++col) field += static_cast<char>(r.frames[4].cell(11, col).ch);
    EXPECT_EQ(field, "ab " + std::string(1, c.scan) + "c") << name;
  }
}

TEST(Save, EscInTheDialogReturnsToTheMenuAndWritesNothing) {
  harness::ScratchDir dir;
  auto r = harness::run_from_page_one({"e", "a", "d", kF2, "never", kEsc, "i"});
  ASSERT_EQ(r.frames.size(), 7u);
  EXPECT_TRUE(harness::shows(r.frames[6], issue::editors_corner.menu));
  bool exists = true;
  harness::read_file("never", &exists);
  EXPECT_FALSE(exists);
}

TEST(Save, ANameThatCannotBeOpenedIsReportedAndLeavesTheArticle) {
  harness::ScratchDir dir;
  auto r = harness::run_from_page_one({"e", "a", kF2, "no/such/dir\r", "x", "i"});
  ASSERT_EQ(r.frames.size(), 6u);
  std::string box = r.frames[4].dump_text();
  EXPECT_NE(box.find("Sorry, Quillpost Magazine"), std::string::npos);
  EXPECT_NE(box.find("cannot open"), std::string::npos);
  EXPECT_TRUE(harness::shows(r.frames[5], issue::editors_corner.menu));
}

TEST(Save, AFailedWriteIsReportedNotPassedOffAsSuccess) {
  auto r = harness::run_from_page_one({"e", "a", kF2, "/dev/full\r", "x", "i"});
  ASSERT_EQ(r.frames.size(), 6u);
  std::string box = r.frames[4].dump_text();
  EXPECT_NE(box.find("Sorry, Quillpost Magazine"), std::string::npos);
  EXPECT_NE(box.find("could not write /dev/full"), std::string::npos);
  EXPECT_EQ(box.find("Saving this article"), std::string::npos);
  EXPECT_TRUE(harness::shows(r.frames[5], issue::editors_corner.menu));
}

TEST(Save, TheFieldTakesAtMost59Characters) {
  harness::ScratchDir dir;
  std::string name(59, 'n');
  auto r = harness::run_from_page_one({"e", "a", kF2, name + "XYZ\r", kEsc, "i"});
  EXPECT_EQ(r.bells, 3u);  // one for each key the full field refused
  bool exists = false;
  harness::read_file(name, &exists);
  EXPECT_TRUE(exists);
  // The refused keys were not echoed: the field shows the 59 letters and nothing else.
  ASSERT_FALSE(r.window_frames.empty());
  const console::ScreenModel& field = r.window_frames.back();
  std::string typed;
  for (int row = 11; row <= 12; ++row)
    for (int col = 13; col <= 54; ++col) typed += static_cast<char>(field.cell(row, col).ch);
  EXPECT_EQ(std::count(typed.begin(), typed.end(), 'n'), 59);
  EXPECT_EQ(typed.find_first_of("XYZ"), std::string::npos);
}

TEST(Save, ANameBeyondAsciiGetsItsUtf8SpellingOnDisk) {
  // Keys arrive as CP437 bytes (the decoder turns UTF-8 typing into them): 0x82 is e-acute.
  harness::ScratchDir dir;
  auto r = harness::run_from_page_one({"e", "a", kF2, "caf\x82.txt\r", kEsc, "i"});
  bool exists = false;
  harness::read_file("caf\xC3\xA9.txt", &exists);
  EXPECT_TRUE(exists);
  // The dialog echoed the glyph itself.
  bool echoed = false;
  for (const auto& w : r.window_frames)
    echoed = echoed || w.dump_text().find("caf\xC3\xA9.txt") != std::string::npos;
  EXPECT_TRUE(echoed);
}

TEST(Save, QuickModeIgnoresF2) {
  auto r = run({"/0"}, {"e", "a", kF2, "d", kEsc, "i"});
  ASSERT_EQ(r.frames.size(), 6u);
  EXPECT_EQ(r.frames[3].cells(), r.frames[2].cells());
}

}  // namespace
