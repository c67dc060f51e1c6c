// Drop files: the three layouts, told apart by name and by shape, the malformed and cut-short
// files a board can leave behind, and the samples shipped for sysops.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "drop_lines.h"
#include "remote/dropfile.h"
#include "../support/read_file.h"

namespace {

using caller::door32;
using caller::file_of;
using remote::DropKind;

// A DOOR.SYS of 52 lines: 90 seconds and 2 minutes left, graphics.
std::vector<std::string> door_sys() {
  std::vector<std::string> l(52, "0");
  l[0] = "COM0:";
  l[9] = "Ray Okafor";
  // The two times differ on purpose of the check: 90 seconds against 2 minutes, which is 120
  // seconds. The result tells which line was used, and the table expects 120 only once l[17] is
  // "0".
  l[17] = "90";
  l[18] = "2";
  l[19] = "GR";
  return l;
}

// A DORINFO1.DEF: ASCII, 30 minutes.
std::vector<std::string> dorinfo() {
  // The caller's name is the seventh and eighth lines joined by a space, not the second and third,
  // which hold another name. Index 9 is the graphics line the cases change, and index 11 holds the
  // minutes: 30 gives the expected 1800 seconds.
  return {"THE INKWELL", "WALT", "BRENNAN", "COM0", "0 BAUD,N,8,1", "0", "JUNE", "OSTROWSKI",
          "HARROW FALLS", "0", "50", "30", "-1"};
}

// Takes the lines by value, so a case edits its own copy, and returns them so the call can stand
// inside a table entry or file_of(). `change` has to take its argument by reference, as the
// lambdas do with auto&, or its edit would be lost.
template <typename F>
std::vector<std::string> with(std::vector<std::string> lines, F change) {
  change(lines);
  return lines;
}

// One well-formed file and what parsing it must give. The time is in seconds whatever unit the
// layout uses, so 45 minutes is 2700. The DOOR.SYS and DORINFO cases expect comm type 0 and handle
// -1, while a DOOR32.SYS gives both from its first two lines.
struct GoodCase {
  // Becomes the last part of the test's name, so it must be unique within its table and hold only
  // letters, digits and underscores, as googletest requires.
  const char* name;
  const char* file_name;
  std::vector<std::string> lines;
  DropKind kind;
  int comm_type, handle;
  const char* caller;
  int seconds_left;
  bool ansi;
};

class GoodDropFile : public testing::TestWithParam<GoodCase> {};

// Parses from memory: the file name is passed only as a hint to the layout, and no file of that
// name needs to exist.
TEST_P(GoodDropFile, GivesTheCallerTheirTimeAndTheirTerminal) {
  const GoodCase& c = GetParam();
  std::string error;
  auto d = remote::parse_drop_file(c.file_name, file_of(c.lines), error);
  // Has to be an ASSERT: the checks below read through `d`, which is empty when parsing fails.
  ASSERT_TRUE(d.has_value()) << error;
  EXPECT_EQ(d->kind, c.kind);
  EXPECT_EQ(d->comm_type, c.comm_type);
  EXPECT_EQ(d->handle, c.handle);
  EXPECT_EQ(d->caller(), c.caller);
  EXPECT_EQ(d->seconds_left, c.seconds_left);
  EXPECT_EQ(d->ansi, c.ansi);
}

// Cases named "by_shape" carry a file name that tells nothing, so the lines alone must decide the
// layout. The endless time shows a ceiling: 2147483647 minutes times 60 would overflow a 32-bit
// int, and 60,000,000 seconds is expected instead. DOOR32.SYS may lack its eleventh line, and
// DOOR.SYS may stop at 31 lines.
INSTANTIATE_TEST_SUITE_P(
    Table, GoodDropFile,
    testing::Values(
        GoodCase{"door32", "DOOR32.SYS", door32(), DropKind::door32_sys, 2, 7, "Inkwell", 2700,
                 true},
        GoodCase{"door32_lower_case_path", "/var/bbs/node3/door32.sys", door32(),
                 DropKind::door32_sys, 2, 7, "Inkwell", 2700, true},
        GoodCase{"door32_no_alias_real_name", "Door32.Sys",
                 with(door32(), [](auto& l) { l[6] = ""; }), DropKind::door32_sys, 2, 7,
                 "Della Harmon", 2700, true},
        GoodCase{"door32_local_ascii", "DOOR32.SYS",
                 with(door32(), [](auto& l) { l[0] = "0"; l[1] = "0"; l[9] = "0"; }),
                 DropKind::door32_sys, 0, 0, "Inkwell", 2700, false},
        GoodCase{"door32_ten_lines", "DOOR32.SYS",
                 with(door32(), [](auto& l) { l.pop_back(); }), DropKind::door32_sys, 2, 7,
                 "Inkwell", 2700, true},
        GoodCase{"door32_by_shape", "drop.txt", door32(), DropKind::door32_sys, 2, 7, "Inkwell",
                 2700, true},
        GoodCase{"door32_endless_time", "DOOR32.SYS",
                 with(door32(), [](auto& l) { l[8] = "2147483647"; }), DropKind::door32_sys, 2, 7,
                 "Inkwell", 60'000'000, true},
        GoodCase{"door_sys_seconds_first", "DOOR.SYS", door_sys(), DropKind::door_sys, 0, -1,
                 "Ray Okafor", 90, true},
        GoodCase{"door_sys_minutes_when_no_seconds", "door.sys",
                 with(door_sys(), [](auto& l) { l[17] = "0"; }), DropKind::door_sys, 0, -1,
                 "Ray Okafor", 120, true},
        GoodCase{"door_sys_no_graphics", "DOOR.SYS",
                 with(door_sys(), [](auto& l) { l[19] = "NG"; }), DropKind::door_sys, 0, -1,
                 "Ray Okafor", 90, false},
        GoodCase{"door_sys_seven_bit", "DOOR.SYS",
                 with(door_sys(), [](auto& l) { l[19] = "7E"; }), DropKind::door_sys, 0, -1,
                 "Ray Okafor", 90, false},
        GoodCase{"door_sys_short_form", "DOOR.SYS",
                 with(door_sys(), [](auto& l) { l.resize(31); }), DropKind::door_sys, 0, -1,
                 "Ray Okafor", 90, true},
        GoodCase{"door_sys_by_shape", "caller.dat", door_sys(), DropKind::door_sys, 0, -1,
                 "Ray Okafor", 90, true},
        GoodCase{"dorinfo", "DORINFO1.DEF", dorinfo(), DropKind::dorinfo_def, 0, -1,
                 "JUNE OSTROWSKI", 1800, false},
        GoodCase{"dorinfo_node_two_ansi", "dorinfo2.def",
                 with(dorinfo(), [](auto& l) { l[9] = "1"; }), DropKind::dorinfo_def, 0, -1,
                 "JUNE OSTROWSKI", 1800, true},
        GoodCase{"dorinfo_dialect_two", "DORINFO1.DEF",
                 with(dorinfo(), [](auto& l) { l[9] = "2"; }), DropKind::dorinfo_def, 0, -1,
                 "JUNE OSTROWSKI", 1800, true},
        GoodCase{"dorinfo_by_shape", "info.def", dorinfo(), DropKind::dorinfo_def, 0, -1,
                 "JUNE OSTROWSKI", 1800, false}),
    [](const auto& p) { return std::string(p.param.name); });

// Holds raw text rather than lines, so a case can end in the middle of a line, use bare LF or
// contain NUL bytes.
struct BadCase {
  const char* name;
  const char* file_name;
  std::string text;
  const char* error;  // a part of the message
  const char* absent = nullptr;  // a text the message must not hold
};

class BadDropFile : public testing::TestWithParam<BadCase> {};

TEST_P(BadDropFile, IsRefusedWithAMessageNamingTheLine) {
  const BadCase& c = GetParam();
  std::string error;
  auto d = remote::parse_drop_file(c.file_name, c.text, error);
  EXPECT_FALSE(d.has_value());
  EXPECT_NE(error.find(c.error), std::string::npos) << error;
  // Most cases leave this null, and searching a string for a null pointer is undefined.
  if (c.absent) {
    EXPECT_EQ(error.find(c.absent), std::string::npos) << error;
  }
}

// `keep` must not exceed the number of lines, or the end iterator would run past the vector. Each
// line kept still ends in CR LF; a case that wants a torn last line appends it, so 8 whole lines
// and a "4" are reported as 9.
std::string cut(const std::vector<std::string>& lines, size_t keep) {
  return file_of(std::vector<std::string>(lines.begin(), lines.begin() + keep));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadDropFile,
    testing::Values(
        BadCase{"empty", "DOOR32.SYS", "", "cut short: 0 lines"},
        BadCase{"door32_cut_short", "DOOR32.SYS", cut(door32(), 7), "DOOR32.SYS is cut short: 7"},
        BadCase{"door32_cut_mid_line", "DOOR32.SYS", cut(door32(), 8) + "4", "cut short: 9"},
        BadCase{"door32_comm_type_word", "DOOR32.SYS",
                file_of(with(door32(), [](auto& l) { l[0] = "telnet"; })), "line 1"},
        BadCase{"door32_comm_type_three", "DOOR32.SYS",
                file_of(with(door32(), [](auto& l) { l[0] = "3"; })), "line 1"},
        BadCase{"door32_handle_negative", "DOOR32.SYS",
                file_of(with(door32(), [](auto& l) { l[1] = "-4"; })), "line 2"},
        BadCase{"door32_minutes_word", "DOOR32.SYS",
                file_of(with(door32(), [](auto& l) { l[8] = "lots"; })), "line 9"},
        BadCase{"door32_emulation_missing", "DOOR32.SYS",
                file_of(with(door32(), [](auto& l) { l[9] = ""; })), "line 10"},
        BadCase{"door32_no_name", "DOOR32.SYS",
                file_of(with(door32(), [](auto& l) { l[5] = ""; l[6] = ""; })), "names no caller"},
        BadCase{"door32_huge_number", "DOOR32.SYS",
                file_of(with(door32(), [](auto& l) { l[8] = "99999999999999999999"; })),
                "line 9"},
        // The line is quoted with its control bytes shown, never sent as they are.
        BadCase{"door32_escape_in_quote", "DOOR32.SYS",
                file_of(with(door32(), [](auto& l) { l[8] = "\x1B]0;owned\x07\\"; })),
                "not \"\\x1B]0;owned\\x07\\x5C\""},
        BadCase{"door_sys_cut_short", "DOOR.SYS", cut(door_sys(), 19), "DOOR.SYS is cut short"},
        BadCase{"door_sys_graphics_word", "DOOR.SYS",
                file_of(with(door_sys(), [](auto& l) { l[19] = "COLOR"; })), "line 20"},
        BadCase{"door_sys_seconds_word", "DOOR.SYS",
                file_of(with(door_sys(), [](auto& l) { l[17] = "1:30"; })), "line 18"},
        BadCase{"dorinfo_cut_short", "DORINFO1.DEF", cut(dorinfo(), 11), "DORINFO1.DEF is cut"},
        BadCase{"dorinfo_graphics_three", "DORINFO1.DEF",
                file_of(with(dorinfo(), [](auto& l) { l[9] = "3"; })), "line 10"},
        BadCase{"dorinfo_level_word", "DORINFO1.DEF",
                file_of(with(dorinfo(), [](auto& l) { l[10] = "sysop"; })), "line 11"},
        // A file that is no drop file is never quoted, whatever its name.
        BadCase{"password_file_named_as_one", "DOOR32.SYS",
                "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/:/bin/false\n" + cut(door32(), 9),
                "DOOR32.SYS line 1 should be the comm type", "root"},
        // Only the start of a bad line is quoted.
        BadCase{"long_bad_line_cut", "DOOR32.SYS",
                file_of(with(door32(), [](auto& l) { l[8] = "0123456789abcdefSECRET"; })),
                "not \"0123456789abcdef\"", "SECRET"},
        BadCase{"unknown_shape", "notes.txt", "hello\r\nworld\r\n", "not a drop file"},
        BadCase{"binary_noise", "x.bin", std::string("\x00\xff\x01\x02", 4), "not a drop file"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// The samples shipped for sysops: each parses, all three naming the same call, and the README
// beside them names every line of each.
TEST(SampleDropFiles, ParseAsTheirReadmeSays) {
  // Must be set in the test's environment; the check below stops the test before a null pointer is
  // made into a string.
  const char* root = std::getenv("QP_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  const std::string dir = std::string(root) + "/dist/examples/";
  struct Sample {
    const char* name;
    DropKind kind;
    const char* caller;
    int seconds_left, node;
    size_t lines;
  };
  const std::string readme = support::read_file(dir + "README");
  // The expected names differ because the layouts do: the first sample yields an alias, the last a
  // name in capitals. The last also expects node 0 where the others expect 3.
  for (const Sample& s : {Sample{"DOOR32.SYS", DropKind::door32_sys, "Inkwell", 2700, 3, 11},
                          Sample{"DOOR.SYS", DropKind::door_sys, "Della Harmon", 2700, 3, 52},
                          Sample{"DORINFO1.DEF", DropKind::dorinfo_def, "DELLA HARMON", 2700, 0,
                                 13}}) {
    SCOPED_TRACE(s.name);
    std::string error;
    auto d = remote::read_drop_file(dir + s.name, error);
    ASSERT_TRUE(d.has_value()) << error;
    EXPECT_EQ(d->kind, s.kind);
    EXPECT_EQ(d->caller(), s.caller);
    EXPECT_EQ(d->seconds_left, s.seconds_left);
    EXPECT_EQ(d->node, s.node);
    EXPECT_TRUE(d->ansi);
    // As boards write them: CR LF after every line, no comments.
    const std::string text = support::read_file(dir + s.name);
    size_t ends = 0;
    // Steps over both bytes of each pair found. A line ended by a bare LF adds nothing, so the
    // count would fall short of s.lines.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
      ++ends;
    EXPECT_EQ(ends, s.lines);
    // With the count above, this rules out an unterminated line after the last CR LF.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // The README's section for the file lists lines 1 to the last, in order.
    size_t at = readme.find(std::string(s.name) + " (" + std::to_string(s.lines) + " lines)");
    ASSERT_NE(at, std::string::npos);
    // Each search starts where the last one matched, so the labels have to appear in rising order
    // after the heading.
    for (size_t n = 1; n <= s.lines; ++n) {
      char label[8];
      // The leading newline matches a number only at the start of a README line, padded to two
      // columns: 3 gives "\n 3 " and 12 gives "\n12 ". With numbers up to 52 that is four
      // characters and the NUL, within the 8 bytes.
      std::snprintf(label, sizeof label, "\n%2zu ", n);
      at = readme.find(label, at);
      ASSERT_NE(at, std::string::npos) << "line " << n;
    }
  }
}

}  // namespace
