// The Windows rules for save names and the state folder, checked on every system.
#include <string>

#include <gtest/gtest.h>

#include "platform/windows/names.h"

namespace {

using platform::windows::creatable_name;

TEST(WindowsNames, DevicesAndInvalidNamesCannotBeCreated) {
  struct Case {
    const char* name;
    bool creatable;
  };
  // Device names are matched without regard to case and up to the first dot, so con.txt.bak is
  // refused, while CONSOLE and LPT10 merely begin like one and pass. COM0 passes although COM1 and
  // com9.txt do not. The tab entry holds a real tab character followed by "here", and the last
  // entry is COM with a superscript one in UTF-8, which Windows counts as a digit here.
  const Case cases[] = {
      {"article.txt", true},  {"ARTICLE", true},     {"con.txt.bak", false},
      {"CON", false},         {"con", false},        {"Con.txt", false},
      {"PRN", false},         {"aux.log", false},    {"NUL", false},
      {"nul.", false},        {"COM1", false},       {"com9.txt", false},
      {"LPT1", false},        {"lpt9", false},       {"COM0", true},
      {"LPT10", true},        {"COM", true},         {"CONSOLE", true},
      {"icon", true},         {"CON .txt", false},   {"conin$", false},
      {"name.", false},       {"name ", false},      {"a<b", false},
      {"a>b", false},         {"a:b", false},        {"a\"b", false},
      {"a|b", false},         {"a?b", false},        {"a*b", false},
      {"a/b", false},         {"a\\b", false},       {"tab\there", false},
      {"", false},            {".hidden", true},     {"caf\xC3\xA9.txt", true},
      {"COM\xC2\xB9", false},
  };
  for (const Case& c : cases) EXPECT_EQ(creatable_name(c.name), c.creatable) << c.name;
}

// Both separators count, and a path with neither is returned whole. Since creatable_name refuses
// a/b and a\b, a path has to be cut down to its last part before it is checked.
TEST(WindowsNames, TheLastPartOfAPathIsTheName) {
  EXPECT_EQ(platform::windows::last_part("C:\\saves\\CON"), "CON");
  EXPECT_EQ(platform::windows::last_part("saves/a.txt"), "a.txt");
  EXPECT_EQ(platform::windows::last_part("a.txt"), "a.txt");
}

TEST(WindowsNames, ThePositionLivesUnderLocalAppData) {
  struct Case {
    const char* local_app_data;
    std::string folder;
  };
  // A backslash already at the end is not doubled, which also covers a drive root. A relative,
  // empty or null folder yields an empty string.
  const Case cases[] = {
      {"C:\\Users\\ada\\AppData\\Local", "C:\\Users\\ada\\AppData\\Local\\Quillpost"},
      {"C:\\Users\\ada\\AppData\\Local\\", "C:\\Users\\ada\\AppData\\Local\\Quillpost"},
      {"D:\\", "D:\\Quillpost"},
      {"\\\\server\\home", "\\\\server\\home\\Quillpost"},
      {"relative\\folder", ""},
      {"", ""},
      {nullptr, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::windows::state_folder_in(c.local_app_data), c.folder)
        << (c.local_app_data ? c.local_app_data : "(unset)");
}

}  // namespace
