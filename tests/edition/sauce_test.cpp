// The SAUCE record: every field at its offset, with its padding, numbers little-endian.
#include <gtest/gtest.h>

#include "edition/ans_writer.h"
#include "edition/sauce.h"

namespace {

using edition::SauceFields;

// Checks the record's layout byte by byte, then its place at the end of an art file. The tests
// start from this one filled-in set of fields; the table of cases compares a slice of the record
// for each field, and the later tests change a few fields first. Each of the four bytes of the
// file size differs, so a swapped order shows.
SauceFields sample() {
  SauceFields f;
  f.title = "The Long Night of the Nodes 7/30";
  f.author = "Della Harmon";
  f.group = "Quillpost Magazine";
  f.date = "19931201";
  f.file_size = 0x01020304;
  f.tinfo[0] = 80;
  f.tinfo[1] = 25;
  f.flags = edition::kNinePixelSpacing;
  f.font = "IBM VGA";
  return f;
}

struct FieldCase {
  const char* name;
  size_t offset;
  std::string bytes;
};

class SauceField : public testing::TestWithParam<FieldCase> {};

TEST_P(SauceField, SitsAtItsOffset) {
  std::string record = edition::sauce_record(sample());
  // Stops here on a wrong size, since substr throws when the offset lies past the end.
  ASSERT_EQ(record.size(), edition::kSauceSize);
  const FieldCase& c = GetParam();
  EXPECT_EQ(record.substr(c.offset, c.bytes.size()), c.bytes);
}

// Each text field starts where the one before it ends: title 7 + 35 = 42, author 42 + 20 = 62,
// group 62 + 20 = 82. Values holding zero bytes are built with a length, as a plain literal would
// end at the first zero.
INSTANTIATE_TEST_SUITE_P(
    Record, SauceField,
    testing::Values(
        FieldCase{"id_and_version", 0, "SAUCE00"},
        FieldCase{"title_padded_with_spaces", 7, "The Long Night of the Nodes 7/30   "},
        FieldCase{"author_padded_with_spaces", 42, "Della Harmon        "},
        FieldCase{"group", 62, "Quillpost Magazine  "},
        FieldCase{"date", 82, "19931201"},
        FieldCase{"file_size_little_endian", 90, std::string("\x04\x03\x02\x01", 4)},
        FieldCase{"data_type_character_file_type_ansi", 94, std::string("\x01\x01", 2)},
        FieldCase{"columns_and_lines", 96, std::string("\x50\x00\x19\x00", 4)},
        FieldCase{"tinfo3_tinfo4_comments_zero", 100, std::string(5, '\0')},
        FieldCase{"flags_nine_pixel_letter_spacing", 105, "\x04"},
        FieldCase{"font_padded_with_nuls", 106, std::string("IBM VGA") + std::string(15, '\0')}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Sauce, LongFieldsAreCutToTheirWidth) {
  SauceFields f = sample();
  f.title = std::string(40, 't');
  f.author = std::string(30, 'a');
  f.font = std::string(30, 'f');
  std::string record = edition::sauce_record(f);
  ASSERT_EQ(record.size(), edition::kSauceSize);
  EXPECT_EQ(record.substr(7, 35), std::string(35, 't'));
  // The author still starts at 42, so the five letters cut from the title did not spill into it.
  EXPECT_EQ(record.substr(42, 20), std::string(20, 'a'));
  EXPECT_EQ(record.substr(106), std::string(22, 'f'));
}

TEST(Sauce, AnsFileIsTheArtThenEndOfFileThenTheRecord) {
  std::string art = "\x1B[0m\x1B[2Jhello";
  SauceFields f = sample();
  // The size counts the art alone, without the end-of-file byte or the record.
  f.file_size = static_cast<uint32_t>(art.size());
  std::string file = edition::ans_file(art, f);
  ASSERT_EQ(file.size(), art.size() + 1 + edition::kSauceSize);
  EXPECT_EQ(file.substr(0, art.size()), art);
  EXPECT_EQ(file[art.size()], '\x1A');
  // The record starts one byte after the art because 0x1A stands between them.
  EXPECT_EQ(file.substr(art.size() + 1, 7), "SAUCE00");
}

}  // namespace
