// The web edition's search finds what F3 finds: the same pages in the same order, for queries of
// one word and several, in any case, with accents, apart and together. The page's script runs
// in node (skipped without it) over the index the edition writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "edition/html_script.h"
#include "edition/issue_map.h"
#include "reader/search.h"

namespace {

// Runs `command`, answering its standard output.
std::string run(const std::string& command) {
  std::string out;
  std::FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

TEST(HtmlSearch, FindsThePagesF3FindsInItsOrder) {
  if (run("command -v node").empty()) GTEST_SKIP() << "node is not installed";
  // CP437 queries, as typed in the program.
  const std::vector<std::string> queries = {
      "modem", "MODEM", "Modems", "long night", "night long", "the nodes", "sysop", "caf\x82",
      "CAF\x90", "cafe", "CAFE", "Graca", "gra\x87" "a", "GRA\x80" "A", "ines",
      "sao paulo", "xyzzyq", "", "  --  ", "a b c", "baud rate", "inkwell harrow", "14.4", "ray okafor"};
  const issue::SearchIndex& index = issue::search_index;
  std::vector<std::string> hrefs(static_cast<size_t>(index.page_count)), labels(hrefs.size());
  char tmpl[] = "/tmp/qp-search-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  write_file(dir + "/index.js", edition::search_index_script(index, hrefs, labels));
  write_file(dir + "/search.js", edition::search_script());
  std::string driver =
      "globalThis.window = globalThis;\n"
      "const fs = require('fs');\n"
      "eval(fs.readFileSync(process.argv[2], 'utf8'));\n"
      "eval(fs.readFileSync(process.argv[3], 'utf8'));\n"
      "for (const q of fs.readFileSync(process.argv[4], 'utf8').split('\\n').slice(0, -1))\n"
      "  console.log(window.QP_SEARCH(q).map((h) => h.page + (h.length > 1 || "
      "h.at >= 0 ? ':' + h.at : '')).join(' '));\n";
  write_file(dir + "/driver.js", driver);
  std::string lines;
  for (const std::string& q : queries) lines += edition::utf8_of(q) + "\n";
  write_file(dir + "/queries.txt", lines);
  std::string out = run("node " + dir + "/driver.js " + dir + "/index.js " + dir + "/search.js " +
                        dir + "/queries.txt");
  std::filesystem::remove_all(dir);
  std::vector<std::string> got;
  for (size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
    got.push_back(out.substr(at, nl - at));
  ASSERT_EQ(got.size(), queries.size()) << out;
  int found_some = 0;
  for (size_t i = 0; i < queries.size(); ++i) {
    reader::Found f = reader::search(index, queries[i], SIZE_MAX);
    std::string want;
    for (const reader::Hit& h : f.hits)
      want += (want.empty() ? "" : " ") + std::to_string(h.page) + ":" + std::to_string(h.word);
    EXPECT_EQ(got[i], want) << "query \"" << queries[i] << "\"";
    found_some += f.hits.empty() ? 0 : 1;
  }
  EXPECT_GT(found_some, 8);  // the table finds pages, not only nothing
}

}  // namespace
