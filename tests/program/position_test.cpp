// The reading position: its file read from a table of good and bad texts and files, written
// whole, kept on the way out, and opened again with F4 and --resume.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "issue/content.h"
#include "reader/position.h"
#include "session/policy.h"
#include "shell/shell.h"

namespace {

using harness::kEsc;
using reader::Place;
using reader::PlaceKind;

// Checks the kept reading position at three levels: the text format alone, the file on disk, and
// whole program runs. Text cases go through parse_position and format_position; file cases use
// read_position and write_position on a path inside a harness::StateDir. Run cases feed keys to
// the program, after which reader::here() still holds the last place and keep_position() writes it
// out, so the order is run, keep, then read the file. The current place, the session policy and
// the environment are shared by the whole process, so tests that change them have to mind what
// they leave behind.
const std::string kHeader = "quillpost-position 1\n";

// Returns the first item with this key and throws if there is none, which fails the calling test.
// The key must belong to an item that leads to an article, because the pointer is dereferenced as
// it stands.
const issue::Article& article_of(const issue::Section& s, char key) {
  for (int i = 0; i < s.item_count; ++i)
    if (s.items[i].key == key) return *s.items[i].article;
  throw std::runtime_error("no such item");
}

// Pages count from 0 here but from 1 in the file, so page_of(nodes, 6) is the place written as
// "page 7".
Place page_of(const issue::Article& a, int16_t page) { return {PlaceKind::page, nullptr, &a, page}; }
// The article stays null and the page 0, because tests compare whole places and the parser must
// give back exactly this.
Place menu_of(const issue::Section& s) { return {PlaceKind::menu, &s, nullptr, 0}; }

// Makes the folders first, since a fresh StateDir does not have them yet. Binary mode keeps line
// ends as given, and the temporary stream closes at the end of the statement, so the text is in
// the file when this returns.
void write_file(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The place follows the loops: an inner loop's place while it runs, the outer one's once it ends,
// and the inner one's still while the program is ending from inside it.
TEST(Here, TheInnermostLoopsPlaceUntilItEnds) {
  // Clears a place that an earlier run in the same process may have left; the last two lines of
  // this test show that loading resets it.
  reader::load_kept_position();
  const issue::Article& letter = article_of(issue::editors_corner, 'A');
  reader::Here page_one({PlaceKind::page_one});
  {
    reader::Here menu(menu_of(issue::editors_corner));
    {
      reader::Here reading(page_of(letter, 0));
      reading.move_to(page_of(letter, 3));
      EXPECT_EQ(reader::here(), page_of(letter, 3));
    }
    EXPECT_EQ(reader::here(), menu_of(issue::editors_corner));
    // The exception destroys the inner Here by unwinding, unlike the block above, where it ended
    // normally. The two endings must differ: a normal end gives the menu back, an unwinding one
    // leaves page index 5 in force.
    try {
      reader::Here reading(page_of(letter, 5));
      throw console::ProgramExit{0, console::ExitReason::quit};
    } catch (const console::ProgramExit&) {
    }
    EXPECT_EQ(reader::here(), page_of(letter, 5)) << "the way out keeps the page";
  }
  // The exception was caught inside the menu's block, so the menu's own Here ended normally and
  // hands the place back to Page One.
  EXPECT_EQ(reader::here(), Place{PlaceKind::page_one});
  // Loading drops the current place even though page_one is still alive.
  reader::load_kept_position();
  EXPECT_EQ(reader::here().kind, PlaceKind::none);
}

TEST(PositionFile, ReadsWhatItWritesAndNothingElse) {
  struct Case {
    const char* name;
    std::string text;
    // nullopt means the whole text must be refused; no case expects a part of a bad text to be
    // used.
    std::optional<Place> place;
  };
  const issue::Article& letter = article_of(issue::editors_corner, 'A');
  const issue::Article& nodes = article_of(issue::editors_corner, 'B');
  // An entry with a bulletin takes a page directly, while one with a section takes nothing, or an
  // item, followed by a page if the item is an article. Article B has 30 pages, so 30 is accepted
  // as index 29 and 31 is refused. The last case passes its length, 30 bytes, because a plain C
  // string would stop at the NUL after the 20 characters of the first line.
  const std::vector<Case> cases = {
      {"article page", kHeader + "entry E\nitem B\npage 7\n", page_of(nodes, 6)},
      {"first page", kHeader + "entry E\nitem A\npage 1\n", page_of(letter, 0)},
      {"last page", kHeader + "entry E\nitem B\npage 30\n", page_of(nodes, 29)},
      {"no last line end", kHeader + "entry E\nitem B\npage 7", page_of(nodes, 6)},
      {"bulletin page", kHeader + "entry A\npage 5\n", page_of(issue::announcements, 4)},
      {"section menu", kHeader + "entry W\n", menu_of(issue::writers_block)},
      {"submenu", kHeader + "entry F\nitem A\n", menu_of(issue::fillers_travel_submenu)},
      {"page one", kHeader + "page-one\n", Place{PlaceKind::page_one, nullptr, nullptr, 0}},
      {"empty", "", std::nullopt},
      {"header only", kHeader, std::nullopt},
      {"other version", "quillpost-position 2\nentry E\n", std::nullopt},
      {"other format", "[position]\nsection=E\n", std::nullopt},
      {"CR LF", "quillpost-position 1\r\nentry E\r\n", std::nullopt},
      {"page past the end", kHeader + "entry E\nitem B\npage 31\n", std::nullopt},
      {"page zero", kHeader + "entry E\nitem B\npage 0\n", std::nullopt},
      {"page with a leading zero", kHeader + "entry E\nitem B\npage 07\n", std::nullopt},
      {"page not a number", kHeader + "entry E\nitem B\npage seven\n", std::nullopt},
      {"page too big for a number", kHeader + "entry E\nitem B\npage 99999999999999\n", std::nullopt},
      {"page of a menu", kHeader + "entry E\npage 1\n", std::nullopt},
      {"bulletin without a page", kHeader + "entry A\n", std::nullopt},
      {"article without a page", kHeader + "entry E\nitem B\n", std::nullopt},
      {"item of a bulletin", kHeader + "entry A\nitem B\npage 1\n", std::nullopt},
      {"item past an article", kHeader + "entry E\nitem B\nitem A\npage 1\n", std::nullopt},
      {"single screen", kHeader + "entry B\nitem A\n", std::nullopt},
      {"unknown entry", kHeader + "entry Z\n", std::nullopt},
      {"quit is no entry", kHeader + "entry Q\n", std::nullopt},
      {"unknown item", kHeader + "entry E\nitem Z\npage 1\n", std::nullopt},
      {"lower-case key", kHeader + "entry e\nitem b\npage 7\n", std::nullopt},
      {"blank line", kHeader + "entry E\n\nitem B\npage 7\n", std::nullopt},
      {"trailing blank", kHeader + "entry E\nitem B \npage 7\n", std::nullopt},
      {"unknown line", kHeader + "entry E\nfoo\n", std::nullopt},
      {"page one and more", kHeader + "page-one\nentry E\n", std::nullopt},
      {"too long", kHeader + "entry W\n" + std::string(2000, '#'), std::nullopt},
      {"NUL bytes", std::string("quillpost-position 1\0\nentry E\n", 30), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reader::parse_position(c.text), c.place) << c.name;
    // The place is tested first because back() must not be called on the empty text. The accepted
    // text without a last line end is left out, since formatting adds that line end and the two
    // would differ.
    if (c.place && c.text.back() == '\n') {
      EXPECT_EQ(reader::format_position(*c.place), c.text) << c.name;
    }
  }
}

TEST(PositionFile, EveryPageAndMenuOfTheIssueGoesThereAndBack) {
  int pages = 0, menus = 0;
  // ASSERT_FALSE leaves only this lambda, so after a failure the walk goes on and the totals are
  // still counted.
  auto round_trip = [&](const Place& p) {
    std::string text = reader::format_position(p);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(reader::parse_position(text), p) << text;
  };
  for (int i = 0; i < issue::page_one_entry_count; ++i) {
    const issue::PageOneEntry& e = issue::page_one_entries[i];
    if (e.bulletin)
      for (int16_t p = 0; p < e.bulletin->count; ++p, ++pages) round_trip(page_of(*e.bulletin, p));
    // Entries that lead to neither a bulletin nor a section have no place to keep and are passed
    // over.
    if (!e.section) continue;
    // A stack of menus still to visit, so submenus are reached at any depth. A Place holds only a
    // pointer to its section or article, so each round trip also proves that format_position finds
    // the entry and item keys leading there.
    std::vector<const issue::Section*> todo{e.section};
    while (!todo.empty()) {
      const issue::Section* s = todo.back();
      todo.pop_back();
      round_trip(menu_of(*s));
      ++menus;
      for (int k = 0; k < s->item_count; ++k) {
        const issue::MenuItem& it = s->items[k];
        // The kind decides which pointer of the item is read; items of other kinds, such as single
        // screens, add nothing to the totals.
        if (it.kind == issue::ItemKind::submenu) todo.push_back(it.submenu);
        if (it.kind == issue::ItemKind::article)
          for (int16_t p = 0; p < it.article->count; ++p, ++pages) round_trip(page_of(*it.article, p));
      }
    }
  }
  // Fixed totals catch a walk that skips content and would otherwise pass without checking it.
  // They must be changed along with the issue's pages or menus.
  EXPECT_EQ(pages, 279 + 9);
  EXPECT_EQ(menus, 9);
  // A place of no kind has no text form, and the empty string stands for that.
  EXPECT_EQ(reader::format_position({}), "");
}

TEST(PositionFile, MissingUnreadableAndStrangeFilesAreIgnored) {
  harness::StateDir state;
  std::string path = state.position_file();
  EXPECT_EQ(reader::read_position(path), std::nullopt);  // missing, its folder too
  std::filesystem::create_directories(path);               // a folder where the file should be
  EXPECT_EQ(reader::read_position(path), std::nullopt);
  // The folder has to go before write_file can create a file of the same name.
  std::filesystem::remove(path);
  // The file starts with a valid position, so a reader that used the good beginning and ignored
  // the rest would fail here.
  write_file(path, kHeader + "entry W\n" + std::string(5000, 'x'));
  EXPECT_EQ(reader::read_position(path), std::nullopt);
  // The same path now reads well, which shows that the refusals above came from what was there and
  // not from the path.
  write_file(path, kHeader + "entry W\n");
  EXPECT_EQ(reader::read_position(path), menu_of(issue::writers_block));
  EXPECT_EQ(reader::read_position(""), std::nullopt);
  // The device opens but yields no bytes, and an empty text holds no place.
  EXPECT_EQ(reader::read_position("/dev/null"), std::nullopt);
}

TEST(PositionFile, LivesUnderXdgStateHomeOrTheHome) {
  struct Case {
    const char* state;  // nullptr: unset
    const char* home;
    const char* path;
  };
  // Copied into strings at once, because setenv may invalidate what getenv returned. A variable
  // that was unset comes back as an empty one, which position_path treats alike, as the table
  // shows.
  std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  std::string saved_state = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
  // XDG_STATE_HOME counts only when it is an absolute path; unset, empty or relative, it gives way
  // to .local/state under HOME. With no HOME either, the path is empty, meaning there is nowhere
  // to keep a position.
  for (Case c : {Case{"/s", "/h", "/s/quillpost/position"},
                 Case{nullptr, "/h", "/h/.local/state/quillpost/position"},
                 Case{"", "/h", "/h/.local/state/quillpost/position"},
                 Case{"relative/dir", "/h", "/h/.local/state/quillpost/position"},
                 Case{nullptr, nullptr, ""}, Case{nullptr, "", ""}}) {
    c.state ? ::setenv("XDG_STATE_HOME", c.state, 1) : ::unsetenv("XDG_STATE_HOME");
    c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
    EXPECT_EQ(reader::position_path(), c.path) << (c.state ? c.state : "(unset)");
  }
  ::setenv("HOME", saved_home.c_str(), 1);
  ::setenv("XDG_STATE_HOME", saved_state.c_str(), 1);
}

TEST(PositionFile, IsWrittenWholeThroughARenameIntoAPrivateFolder) {
  harness::StateDir state;
  std::string path = state.position_file();
  const issue::Article& nodes = article_of(issue::editors_corner, 'B');
  // An empty string means success; otherwise the result is the reason for the failure.
  EXPECT_EQ(reader::write_position(path, page_of(nodes, 6)), "");
  EXPECT_EQ(harness::read_file(path), kHeader + "entry E\nitem B\npage 7\n");
  // The second text is shorter than the first, so leftovers of the old one would show up in the
  // comparison.
  EXPECT_EQ(reader::write_position(path, menu_of(issue::roundabout)), "");
  EXPECT_EQ(harness::read_file(path), kHeader + "entry R\n");
  // Only the file itself is left in its folder, which only its owner may enter.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(state.path() + "/quillpost"))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"position"});
  struct stat st {};
  ASSERT_EQ(::stat((state.path() + "/quillpost").c_str(), &st), 0);
  // The folder was made by write_position, so this checks the exact mode it sets.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // Only the group and other bits are tested; the owner's bits are left open.
  EXPECT_EQ(st.st_mode & 0077, 0u);
  // Where nothing can be written, it says why and leaves nothing behind.
  EXPECT_NE(reader::write_position("/proc/quillpost/position", menu_of(issue::roundabout)), "");
  // A folder stands where the file should go, and a file cannot be renamed over a folder. The
  // listing below then shows that no helper file stayed beside it.
  std::filesystem::create_directories(state.path() + "/blocked/position");
  EXPECT_NE(reader::write_position(state.path() + "/blocked/position", menu_of(issue::roundabout)), "");
  names.clear();
  for (const auto& e : std::filesystem::directory_iterator(state.path() + "/blocked"))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"position"});
}

// A run that ends where the file already says leaves the file as it is; one that moved replaces it
// whole, through a rename (a new file, never the old one rewritten in place).
TEST(PositionFile, IsTouchedOnlyWhenThePlaceMoved) {
  harness::StateDir state;
  std::string path = state.position_file();
  const issue::Article& nodes = article_of(issue::editors_corner, 'B');
  ASSERT_EQ(reader::write_position(path, page_of(nodes, 6)), "");
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  // An old time, so that a rewrite could not hide inside the clock's resolution.
  const timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};
  // Set after the first stat, which is used only for its inode number; the times are compared with
  // old_times instead.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old_times, 0), 0);

  // "e" and "b" open the article at page 1, and six PgDn lead to page 7, index 6, which is what
  // the file already says.
  harness::run_from_page_one({"e", "b", harness::kPgDn, harness::kPgDn, harness::kPgDn,
                              harness::kPgDn, harness::kPgDn, harness::kPgDn});
  ASSERT_EQ(reader::here(), page_of(nodes, 6));
  EXPECT_EQ(reader::keep_position(), "");
  struct stat same {};
  ASSERT_EQ(::stat(path.c_str(), &same), 0);
  // The same inode rules out a rename, and the old time below rules out a rewrite in place.
  EXPECT_EQ(same.st_ino, before.st_ino);
  EXPECT_EQ(same.st_mtim.tv_sec, old_times[1].tv_sec);

  // One step forward from page 1 gives page 2, which differs from the kept page 7, so this time
  // the file must be replaced.
  harness::run_from_page_one({"e", "b", "d"});
  EXPECT_EQ(reader::keep_position(), "");
  EXPECT_EQ(harness::read_file(path), kHeader + "entry E\nitem B\npage 2\n");
  struct stat moved {};
  ASSERT_EQ(::stat(path.c_str(), &moved), 0);
  // A rename needs the new file to exist beside the old one, so the two cannot share an inode
  // number.
  EXPECT_NE(moved.st_ino, before.st_ino);
  EXPECT_GT(moved.st_mtim.tv_sec, old_times[1].tv_sec);
}

// The whole program: where the reader was when the run ended is what is kept.
TEST(KeptPosition, IsWhereTheReaderWasOnEveryWayOut) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // from Page One; the input ends after them
    std::string kept;               // "" when nothing is written
  };
  // A screen without a place of its own, such as the advertisement, leaves its menu as the kept
  // place. A page reached through a search is kept under its own entry, A, rather than V where the
  // search began; after ESC, V's menu is the place again.
  const std::vector<Case> cases = {
      {"article page", {"e", "b", "d", "d"}, kHeader + "entry E\nitem B\npage 3\n"},
      {"last page after End", {"e", "b", harness::kEnd}, kHeader + "entry E\nitem B\npage 30\n"},
      {"bulletin page", {"n", "d"}, kHeader + "entry N\npage 2\n"},
      {"menu after leaving an article", {"e", "b", kEsc}, kHeader + "entry E\n"},
      {"submenu", {"f", "a"}, kHeader + "entry F\nitem A\n"},
      {"advertisement keeps its menu", {"b", "a"}, kHeader + "entry B\n"},
      {"page one", {"e", "r"}, kHeader + "page-one\n"},
      {"instant quit", {"w", "i"}, kHeader + "entry W\n"},
      {"quit with the closing screens", {"h", "q", "x", "x", "x"}, kHeader + "entry H\n"},
      {"reading a search hit", {"v", harness::kF3, "modem", harness::kEnter, "a", "d"},
       kHeader + "entry A\npage 5\n"},
      {"back from a search hit", {"v", harness::kF3, "modem", harness::kEnter, "a", "d", kEsc},
       kHeader + "entry V\n"},
  };
  for (const Case& c : cases) {
    // A new state folder for each case, so a file from the case before cannot satisfy the check.
    harness::StateDir state;
    harness::run_from_page_one(c.keys);
    EXPECT_EQ(reader::keep_position(), "") << c.name;
    EXPECT_EQ(harness::read_file(state.position_file()), c.kept) << c.name;
  }
  // Ended in the opening screens: nothing to keep, the old file stays.
  harness::StateDir state;
  write_file(state.position_file(), kHeader + "entry W\n");
  // With no keys at all the input ends before Page One, so there is no current place.
  // keep_position then reports success without touching the file.
  harness::run({}, {});
  EXPECT_EQ(reader::keep_position(), "");
  EXPECT_EQ(harness::read_file(state.position_file()), kHeader + "entry W\n");
}

TEST(KeptPosition, ARemoteSessionNeitherReadsNorWritesIt) {
  harness::StateDir state;
  write_file(state.position_file(), kHeader + "entry W\n");
  session::Policy remote;
  remote.remote = true;
  remote.keep_position = false;
  // The policy stays set for the whole process until it is replaced, so it must be put back before
  // the test ends.
  session::set_policy(remote);
  auto r = harness::run_from_page_one({harness::ext(62), "e", "a"});
  EXPECT_EQ(r.bells, 1u);  // F4: nothing kept for this caller
  // Skipping the write is no error, so the result is empty here too.
  EXPECT_EQ(reader::keep_position(), "");
  // Only now, because keep_position under the default policy would replace the file with the
  // article the run ended in.
  session::set_policy({});
  EXPECT_EQ(harness::read_file(state.position_file()), kHeader + "entry W\n");
}

TEST(F4, OpensTheKeptPageAsIfReachedFromPageOne) {
  harness::StateDir state;
  write_file(state.position_file(), kHeader + "entry E\nitem B\npage 7\n");
  const issue::Article& nodes = article_of(issue::editors_corner, 'B');
  // Frame n is the screen at wait n, after n keys. Frame 1 is page 7, frame 2 page 8, frame 3 the
  // section menu and frame 4 Page One. The second F4 gives page 7 again, not 8: turning pages
  // during a run does not change what F4 opens. The last ESC makes frame 6, the seventh, and "i"
  // quits.
  auto r = harness::run_from_page_one({harness::ext(62), "d", kEsc, kEsc, harness::ext(62), kEsc, "i"});
  ASSERT_GE(r.frames.size(), 7u);
  EXPECT_TRUE(harness::shows_page(r.frames[1], nodes.pages[6]));
  EXPECT_TRUE(harness::shows_page(r.frames[2], nodes.pages[7]));
  EXPECT_TRUE(harness::shows(r.frames[3], issue::editors_corner.menu));
  EXPECT_TRUE(harness::shows(r.frames[4], issue::page_one));
  EXPECT_TRUE(harness::shows_page(r.frames[5], nodes.pages[6]));  // the kept page, again
  EXPECT_EQ(r.bells, 0u);
}

TEST(F4, WithNothingKeptOnlyRings) {
  // Three ways to have nothing to open: no file, a valid position that is Page One itself, and a
  // text that is refused.
  for (const std::string& kept : {std::string(), kHeader + "page-one\n", std::string("garbage\n")}) {
    harness::StateDir state;
    // An empty string here means that no file is made, not that an empty one is.
    if (!kept.empty()) write_file(state.position_file(), kept);
    auto r = harness::run_from_page_one({harness::ext(62), "i"});
    EXPECT_EQ(r.bells, 1u) << kept;
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_EQ(r.frames[1].cells(), r.frames[0].cells());
    // Equal byte counts at the two waits mean nothing was drawn in between; the bell shows only in
    // r.bells.
    EXPECT_EQ(r.bytes_at_wait[1], r.bytes_at_wait[0]);
  }
}

TEST(F4, ElsewhereThanPageOneDoesNothing) {
  harness::StateDir state;
  write_file(state.position_file(), kHeader + "entry W\n");
  // The file holds a usable place, so an F4 that worked here would show the menu of entry W. It
  // does not ring either, unlike F4 on Page One with nothing kept.
  auto r = harness::run_from_page_one({"e", harness::ext(62), "a", harness::ext(62), "i"});
  EXPECT_EQ(r.bells, 0u);
  ASSERT_GE(r.frames.size(), 4u);
  // Frame 1 is the menu opened by "e"; frame 2, after F4, must still be that menu.
  EXPECT_TRUE(harness::shows(r.frames[2], issue::editors_corner.menu));
}

// --resume: straight to the kept place, then on as if it had been reached from Page One.
TEST(Resume, StartsAtTheKeptPlace) {
  struct Case {
    const char* name;
    std::string kept;
    std::vector<std::string> keys;
    std::vector<issue::Screen> pages;  // what each wait shows: a page (with the prompt) or a menu
    // Runs parallel to pages and must have the same length, since both are read with one index.
    // True selects the check for a page, false the one for a plain screen.
    std::vector<bool> is_page;
  };
  const issue::Article& nodes = article_of(issue::editors_corner, 'B');
  // The first wait already shows the kept place, before any key. In the article case that is page
  // 30, the last; "d" from there leads to the section menu, "r" to Page One and "i" quits, so
  // three keys make three frames. A bulletin has no menu above it, so ESC goes straight to Page
  // One, while the submenu passes through its parent menu first.
  const std::vector<Case> cases = {
      {"article", kHeader + "entry E\nitem B\npage 30\n", {"d", "r", "i"},
       {nodes.pages[29], issue::editors_corner.menu, issue::page_one}, {true, false, false}},
      {"bulletin", kHeader + "entry A\npage 3\n", {kEsc, "i"},
       {issue::announcements.pages[2], issue::page_one}, {true, false}},
      {"submenu", kHeader + "entry F\nitem A\n", {kEsc, kEsc, "i"},
       {issue::fillers_travel_submenu.menu, issue::fillers_travel.menu, issue::page_one},
       {false, false, false}},
      {"page one", kHeader + "page-one\n", {"i"}, {issue::page_one}, {false}},
  };
  for (const Case& c : cases) {
    harness::StateDir state;
    write_file(state.position_file(), c.kept);
    // The second argument asks for the resume.
    auto r = harness::run_fn([] { shell::start({}, true); }, c.keys);
    // Must be an ASSERT, because the loop below indexes frames by the number of expected pages.
    ASSERT_EQ(r.frames.size(), c.pages.size()) << c.name;
    for (size_t i = 0; i < c.pages.size(); ++i)
      EXPECT_TRUE(c.is_page[i] ? harness::shows_page(r.frames[i], c.pages[i]) : harness::shows(r.frames[i], c.pages[i]))
          << c.name << " wait " << i;
    // The second opening screen must not appear anywhere in the output, not even between two
    // waits, where no frame would catch it.
    EXPECT_EQ(r.bytes.find(issue::opening_screen_2), std::string::npos) << c.name;
  }
}

TEST(Resume, WithNothingKeptStartsAsUsual) {
  // Page 31 is one past the end of a 30-page article, so the file is refused and the start is the
  // same as with no file.
  for (const std::string& kept : {std::string(), kHeader + "entry E\nitem B\npage 31\n"}) {
    harness::StateDir state;
    if (!kept.empty()) write_file(state.position_file(), kept);
    // The two "x" keys pass the two opening screens, so frame 1 is the second of them and frame 2
    // is Page One, where "i" quits.
    auto r = harness::run_fn([] { shell::start({}, true); }, {"x", "x", "i"});
    ASSERT_EQ(r.frames.size(), 3u);
    EXPECT_TRUE(harness::shows(r.frames[1], issue::opening_screen_2));
    EXPECT_TRUE(harness::shows(r.frames[2], issue::page_one));
  }
}

}  // namespace
