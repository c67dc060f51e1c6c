// The art pack as a ZIP for a file area: DOS names, FILE_ID.DIZ first, the archive libzip makes.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "edition/zip_writer.h"

namespace {

// An upper-case DOS name: one to eight characters, a dot, one to three.
bool is_8_3(const std::string& name) {
  size_t dot = name.find('.');
  if (dot == std::string::npos || dot == 0 || dot > 8 || name.size() - dot - 1 > 3 ||
      name.size() == dot + 1)
    return false;
  for (size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (i == dot) continue;
    if (!(std::isupper(c) || std::isdigit(c) || c == '-' || c == '_')) return false;
  }
  return true;
}

TEST(Zip, EveryEntryHasADistinctDosNameAndFileIdDizComesFirst) {
  std::vector<edition::PackFile> pack = edition::pack_files([] {});
  std::vector<edition::ZipEntry> entries = edition::zip_entries(pack);
  ASSERT_EQ(entries.size(), pack.size() + 2);
  EXPECT_EQ(entries[0].name, "FILE_ID.DIZ");
  EXPECT_EQ(entries[1].name, "INDEX.TXT");
  std::set<std::string> names;
  for (const edition::ZipEntry& e : entries) {
    EXPECT_TRUE(is_8_3(e.name)) << e.name;
    EXPECT_TRUE(names.insert(e.name).second) << "twice: " << e.name;
  }
  // The art in reading order, each file its pack file, and the index maps every name.
  for (size_t i = 0; i < pack.size(); ++i) {
    EXPECT_EQ(entries[i + 2].bytes, pack[i].bytes);
    EXPECT_NE(entries[1].bytes.find(entries[i + 2].name + "  " + pack[i].name), std::string::npos)
        << pack[i].name;
  }
}

TEST(Zip, DosNamesTakeTheFolderNumberAndTheNumberInIt) {
  EXPECT_EQ(edition::dos_name("03-editors-corner", 2), "03-002.ANS");
  EXPECT_EQ(edition::dos_name("10-windows", 17), "10-017.ANS");
}

TEST(Zip, TheArchiveHoldsItsEntriesInOrder) {
  if (!edition::zip_available()) GTEST_SKIP() << "libzip does not load";
  std::string zip = edition::zip_archive({{"FILE_ID.DIZ", "hello\r\n"}, {"A.ANS", "art"}});
  ASSERT_GT(zip.size(), 30u);
  EXPECT_EQ(zip.substr(0, 4), std::string("PK\x03\x04", 4));
  // The first local header's name (its length at offset 26, the name at 30).
  size_t length = static_cast<uint8_t>(zip[26]) | static_cast<uint8_t>(zip[27]) << 8;
  EXPECT_EQ(zip.substr(30, length), "FILE_ID.DIZ");
  EXPECT_NE(zip.find("A.ANS"), std::string::npos);
}

}  // namespace
