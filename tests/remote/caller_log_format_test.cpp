// The caller log's words as a sysop reads them: no byte of a caller's reaches it as it came, and
// a saved file's whole name stands in it however long its path.
#include <gtest/gtest.h>

#include <string>

#include "remote/caller_log.h"

namespace {

struct EscapeCase {
  const char* name;
  std::string in;
  std::string out;
};

class LogEscaped : public testing::TestWithParam<EscapeCase> {};

TEST_P(LogEscaped, NoCallerByteReachesTheLogAsItIs) {
  EXPECT_EQ(remote::log_escaped(GetParam().in, 16), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LogEscaped,
    testing::Values(EscapeCase{"printable", "Della Harmon", "Della Harmon"},
                    EscapeCase{"line_end", "a\r\nb", "a\\x0D\\x0Ab"},
                    EscapeCase{"escape_sequence", "\x1B[2J", "\\x1B[2J"},
                    EscapeCase{"quote_and_backslash", "\"\\", "\\x22\\x5C"},
                    EscapeCase{"high_and_nul", std::string("\xFF\0", 2), "\\xFF\\x00"},
                    EscapeCase{"cut", std::string(300, 'x'), std::string(16, 'x') + "..."}),
    [](const auto& p) { return std::string(p.param.name); });

struct PathCase {
  const char* name;
  std::string path;
  std::string shown;
};

class LogPath : public testing::TestWithParam<PathCase> {};

TEST_P(LogPath, TheFileNameIsAlwaysWholeTheFolderCutFromItsStart) {
  EXPECT_EQ(remote::log_path(GetParam().path, 40), GetParam().shown);
}

const std::string kName = std::string(30, 'n') + ".txt";  // 34 bytes

INSTANTIATE_TEST_SUITE_P(
    Table, LogPath,
    testing::Values(
        PathCase{"short", "saves/june/desk.txt", "saves/june/desk.txt"},
        PathCase{"long_folder", "/var/lib/quillpost/guest/20270103-225805-3f2a9c1b/" + kName,
                 "...1b/" + kName},
        PathCase{"name_alone_too_long", "/srv/" + std::string(50, 'x'),
                 "..." + std::string(50, 'x')},
        // Escaped, the folder's last byte would not fit: it goes whole, never half an escape.
        PathCase{"escapes_never_cut", "/a\x01/" + kName, ".../" + kName},
        PathCase{"no_folder", "desk\".txt", "desk\\x22.txt"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
