// Saves for remote callers: none without a save folder, file names only, a folder of each
// caller's own, a cap, no way out through links; and the door sessions that name the caller.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "caller.h"
#include "export/save_place.h"
#include "issue/content.h"
#include "remote/limits.h"

namespace {

using caller::Caller;
using caller::TempDir;

const std::string kF2 = "\x1BOQ";  // as an xterm-like terminal sends it
// Opening bytes of a saved article, compared raw, so the bytes above 127 must reach the file
// unchanged. The last \xCD escape ends at the T because T is not a hex digit.
const std::string kHeader = "\r\n       \xCC\xCD\xCD\xCD\xCDThis article is Copyrighted";

// The working directory is a fresh folder while the object lives, so a stray write shows.
class InTempDir {
 public:
  // home_ takes the old directory before the body changes it. The working directory belongs to the
  // whole process, so a relative path such as "saves" resolves inside dir for as long as the
  // object lives.
  InTempDir() : home_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir.path());
  }
  // The destructor's body runs before the members are destroyed, so the process has already left
  // the folder when dir's own destructor runs.
  ~InTempDir() { std::filesystem::current_path(home_); }
  TempDir dir;

 private:
  std::filesystem::path home_;
};

// Opens the Editor's Desk from the opening screens.
// From the start, the Editor's Desk.
void open_article(Caller& call) {
  // A failed ASSERT returns from this helper only: the failure is recorded, but the calling test
  // runs on from its next line.
  ASSERT_TRUE(call.to_page_one());
  ASSERT_TRUE(call.open_editors_desk());
}

TEST(RemoteSave, WithoutASaveFolderNothingIsOfferedAndTheReaderStaysOnThePage) {
  InTempDir cwd;
  Caller call({"--telnet"});
  open_article(call);
  // Moving to the second page first lets the later checks tell "stayed on this page" from "was
  // sent back to the start of the article".
  call.send("d");
  ASSERT_TRUE(call.wait_for("--- The Year on the Boards ---"));
  call.send(kF2);
  ASSERT_TRUE(call.wait_for("not offered on this board.")) << call.screen().dump_text();
  EXPECT_NE(call.screen().dump_text().find("Saving articles to a file is"), std::string::npos);
  // The mask keeps the three background bits of the attribute, so the text colour and the top bit
  // do not matter: 0x4F and 0xCE both give 0x40.
  EXPECT_EQ(call.screen().cell(5, 12).attr & 0x70, 0x40);  // the notice's red box
  call.send("x");
  ASSERT_TRUE(call.wait_gone("not offered on this board."));
  // Still the second page, whole, with its prompt.
  EXPECT_NE(call.screen().dump_text().find("--- The Year on the Boards ---"), std::string::npos);
  EXPECT_NE(call.screen().dump_text().find("<ESC>Quit this article"), std::string::npos);
  call.send("\x1B");
  ASSERT_TRUE(call.wait_for("eturn to PageOne"));
  call.send("i");
  EXPECT_EQ(call.result().status, 0);
  // Looked at after result(), so a file written while the program was ending would show here too.
  EXPECT_TRUE(cwd.dir.tree().empty());
}

// name becomes the end of the test's name, so it has to be unique in the table and made of
// letters, digits and underscores. typed is what goes into the dialog, byte for byte.
struct NameCase {
  const char* name;
  std::string typed;
  bool accepted;
};

class SaveName : public testing::TestWithParam<NameCase> {};

// Each name gets a fresh folder and a caller of its own. The whole tree is compared, not just the
// expected file, so a leftover temporary file or a write elsewhere fails the test as well.
TEST_P(SaveName, OnlyAPlainFileNameIsWrittenAndOnlyInTheCallersFolder) {
  const NameCase& c = GetParam();
  InTempDir cwd;
  std::filesystem::create_directory("saves");
  Caller call({"--telnet", "--save-dir", cwd.dir.path() + "/saves"});
  open_article(call);
  ASSERT_TRUE(call.save_as(c.typed));
  if (c.accepted) {
    ASSERT_TRUE(call.wait_gone("Save this article as :"));
    // A guest's folder name is not known beforehand, so it is looked up while the session is still
    // open. An empty answer means no folder was made.
    const std::string own = caller::own_folder("saves");
    ASSERT_NE(own, "");
    EXPECT_EQ(cwd.dir.tree(), (std::vector<std::string>{"saves", "saves/guest", own,
                                                        own + "/" + c.typed}));
    std::string file = caller::read_file(own + "/" + c.typed);
    EXPECT_EQ(file.substr(0, kHeader.size()), kHeader);
    EXPECT_NE(file.find("From the Editor's Desk"), std::string::npos);
  } else {
    ASSERT_TRUE(call.wait_for("cannot open")) << call.screen().dump_text();
    // A refused name leaves no trace: not even the guest folder has been created by then.
    EXPECT_EQ(cwd.dir.tree(), std::vector<std::string>{"saves"});
  }
  // The call has to end before the last count. With an accepted name the tree shrinks from four
  // entries to two, saves and saves/guest; with a refused one it stays at one.
  call.send("x");
  call.send("i");
  call.hang_up();
  // The session's folder goes with it.
  EXPECT_EQ(cwd.dir.tree().size(), c.accepted ? 2u : 1u);
}

// "a\x01" "b" is written as two literals because b is a hex digit: joined up, \x01b would be the
// single byte 0x1B. The pairs "-" and "a-", ".." and "a..b" show that a dash or a dot is refused
// for where it stands, not for being there.
INSTANTIATE_TEST_SUITE_P(
    Table, SaveName,
    testing::Values(NameCase{"plain", "letter.txt", true}, NameCase{"one_letter", "a", true},
                    NameCase{"every_kind", "Desk-93_v2.TXT", true},
                    NameCase{"dots_inside", "a..b", true},
                    NameCase{"parent", "../x.txt", false}, NameCase{"dot_dot", "..", false},
                    NameCase{"slash", "a/b", false}, NameCase{"absolute", "/tmp/x", false},
                    NameCase{"leading_dot", ".profile", false},
                    NameCase{"blank", "my letter", false},
                    NameCase{"control_byte", "a\x01" "b", false},
                    NameCase{"tab", "a\tb", false},
                    NameCase{"backslash", "..\\x", false},
                    NameCase{"cp437_letter", "caf\x82", false},
                    NameCase{"star", "*", false}, NameCase{"tilde", "~", false},
                    // sz would read "-" as its standard input, "-x" as an option.
                    NameCase{"dash", "-", false}, NameCase{"leading_dash", "-rf", false},
                    NameCase{"dash_inside", "a-", true}),
    [](const auto& p) { return std::string(p.param.name); });

struct EnterCase {
  const char* name;
  std::string enter;
};

class SaveEnter : public testing::TestWithParam<EnterCase> {};

// The session goes on after the save, because a leftover NUL or LF would do its harm at the next
// key read, not in the saved file.
TEST_P(SaveEnter, EveryFormOfEnterEndsTheNameAndNothingOfItStays) {
  InTempDir cwd;
  std::filesystem::create_directory("saves");
  Caller call({"--telnet", "--save-dir", "saves"});
  open_article(call);
  ASSERT_TRUE(call.save_as("desk.txt", GetParam().enter));
  ASSERT_TRUE(call.wait_gone("Save this article as :"));
  EXPECT_TRUE(caller::exists(caller::own_folder("saves") + "/desk.txt"));
  // Back on the first page, waiting: the tail of Enter was not taken as a key.
  call.send("d");
  EXPECT_TRUE(call.wait_for("--- The Year on the Boards ---"));
  call.send("\x1B");
  ASSERT_TRUE(call.wait_for("eturn to PageOne"));
  call.send("i");
  EXPECT_EQ(call.result().status, 0);
  // Two entries remain, saves and saves/guest: the folder of this session, with desk.txt in it,
  // went when the call ended.
  EXPECT_EQ(cwd.dir.tree().size(), 2u);
}

// cr_nul gives its length, 2. Without it the string would stop at the NUL and the case would
// repeat "cr".
INSTANTIATE_TEST_SUITE_P(Table, SaveEnter,
                         testing::Values(EnterCase{"cr_nul", std::string("\r\0", 2)},
                                         EnterCase{"cr_lf", "\r\n"}, EnterCase{"cr", "\r"}),
                         [](const auto& p) { return std::string(p.param.name); });

// A door caller's drop file (DOOR32.SYS) naming the caller `alias`, whose folder is saves/ALIAS.
std::vector<std::string> door_of(caller::TempDir& dir, const std::string& alias) {
  // The lines come in the order door32() uses further down: the alias is the seventh, the minutes
  // left the ninth and the emulation the tenth. The alias is lowered for the folder, so "June"
  // saves into saves/june.
  dir.write("DOOR32.SYS",
            std::string("0\r\n0\r\n0\r\nx\r\n1\r\nW B\r\n") + alias + "\r\n10\r\n30\r\n1\r\n");
  // Both paths are relative, so dir has to be the working directory when the Caller starts.
  return {"--telnet", "--save-dir", "saves", "--door", "DOOR32.SYS"};
}

TEST(RemoteSave, AFullFolderTakesNoNewFileAndSaysSo) {
  InTempDir cwd;
  std::filesystem::create_directories("saves/june");
  for (int i = 0; i < saving::kMaxFilesPerCaller; ++i)
    cwd.dir.write("saves/june/f" + std::to_string(i) + ".txt", "old");
  {
    Caller call(door_of(cwd.dir, "June"));
    open_article(call);
    ASSERT_TRUE(call.save_as("new.txt"));
    ASSERT_TRUE(call.wait_for("Your folder is full (100 files).")) << call.screen().dump_text();
    call.send("x");
    // The key that closes the box also leaves the article, so it has to be opened again before the
    // second save.
    ASSERT_TRUE(call.wait_for("eturn to PageOne"));
    // A file the caller has already may be written again.
    call.send("a");
    ASSERT_TRUE(call.wait_for("by Della Harmon, Editor"));
    ASSERT_TRUE(call.save_as("f7.txt"));
    ASSERT_TRUE(call.wait_gone("Save this article as :"));
    call.send("\x1B");
    ASSERT_TRUE(call.wait_for("eturn to PageOne"));
    call.send("i");
    call.result();
  }
  EXPECT_FALSE(caller::exists("saves/june/new.txt"));
  // The file held "old" before the call, so finding the header shows that it was really rewritten.
  // A named caller's folder, unlike a guest's, is still there after the session.
  EXPECT_EQ(caller::read_file("saves/june/f7.txt").substr(0, kHeader.size()), kHeader);
}

// Three ways out of the folder are tried: a symbolic link as the file, a hard link as the file,
// and a caller's folder that is itself a link. Each has to be refused when the file is opened,
// before a byte is written.
TEST(RemoteSave, ALinkInTheSaveFolderLeadsNowhere) {
  InTempDir cwd;
  std::filesystem::create_directories("saves/june");
  std::filesystem::create_directory("outside");
  cwd.dir.write("outside/target.txt", "keep me");
  // The target is absolute because a relative one would be resolved from saves/june, where the
  // link lives, and would point at nothing.
  std::filesystem::create_symlink(cwd.dir.path() + "/outside/target.txt", "saves/june/link.txt");
  cwd.dir.write("outside/hard.txt", "keep me too");
  // A hard link is an ordinary file with a second name, so a check for symbolic links would not
  // notice it; writing into it in place would change outside/hard.txt.
  std::filesystem::create_hard_link("outside/hard.txt", "saves/june/hard.txt");
  // Another caller's folder that is a link to somewhere else.
  std::filesystem::create_directory_symlink(cwd.dir.path() + "/outside", "saves/walt");
  for (auto [drop_alias, name] : {std::pair<const char*, const char*>{"June", "link.txt"},
                                  std::pair<const char*, const char*>{"June", "hard.txt"},
                                  std::pair<const char*, const char*>{"Walt", "new.txt"}}) {
    // door_of() writes DOOR32.SYS anew on each round, so the next session starts under that
    // round's alias.
    Caller call(door_of(cwd.dir, drop_alias));
    open_article(call);
    ASSERT_TRUE(call.save_as(name));
    ASSERT_TRUE(call.wait_for("cannot open")) << name << "\n" << call.screen().dump_text();
    call.send("x");
    call.send("i");
    call.hang_up();
  }
  EXPECT_EQ(caller::read_file("outside/target.txt"), "keep me");
  EXPECT_EQ(caller::read_file("outside/hard.txt"), "keep me too");
  EXPECT_FALSE(caller::exists("outside/new.txt"));
}

// The limit is tested from both sides: 59 characters pass in silence and the next one rings. The
// bell draws nothing, so it is looked for in the bytes received and not on the screen.
TEST(RemoteSave, TheSixtiethCharacterRingsTheCallersBell) {
  InTempDir cwd;
  std::filesystem::create_directory("saves");
  Caller call({"--telnet", "--save-dir", "saves"});
  open_article(call);
  call.send(kF2);
  ASSERT_TRUE(call.wait_for("Save this article as :"));
  call.send(std::string(59, 'n'));
  ASSERT_TRUE(call.wait_for(std::string(20, 'n')));
  EXPECT_EQ(call.peer.data.find('\a'), std::string::npos);
  call.send("n");
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waiting for a text that never comes serves as a short pause in which more bytes can be taken
  // in. The deadline turns a missing bell into a failure instead of an endless loop.
  while (call.peer.data.find('\a') == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    call.wait_for("never on screen", 0.05);
  EXPECT_NE(call.peer.data.find('\a'), std::string::npos);
  call.send("\x1B");
  call.send("i");
  call.hang_up();
}

// ---------------------------------------------------------------------------------------------
// File names and caller folders on their own
// ---------------------------------------------------------------------------------------------

TEST(SaveRules, PlainFileNames) {
  for (const char* ok : {"a", "A.TXT", "x-y_z.1", "a..b", "99", "trailing."})
    EXPECT_TRUE(saving::plain_file_name(ok)) << ok;
  // The strings are std::string so that "a\0b" can carry its length, 3. As a plain literal it
  // would end at the NUL and become "a", which is an accepted name.
  for (const std::string& bad :
       std::vector<std::string>{"", ".", "..", ".x", "a/b", "../a", "a b", "a\\b", "a:b", "a\x7f",
                                std::string("a\0b", 3), "\xe9", "a*", "a?", "$HOME", "`x`", "-",
                                "-x", "--help"})
    EXPECT_FALSE(saving::plain_file_name(bad)) << bad;
}

// A name that is already usable, or differs only in capitals, gives its folder directly. One that
// had to change otherwise gets '+' and 16 hex digits, so "Della Harmon" gives 13 + 16 = 29
// characters. "Guest" is tagged too, because plain "guest" belongs to callers without a name.
TEST(SaveRules, CallerFolders) {
  struct Case {
    std::string caller, folder_start;
    bool tagged;
  };
  for (const Case& c : std::vector<Case>{{"inkwell", "inkwell", false},
                                         {"Inkwell", "inkwell", false},
                                         {"Della Harmon", "della_harmon+", true},
                                         {"../../etc", "_.._etc+", true},
                                         {"..", "caller+", true},
                                         {".hidden", "hidden+", true},
                                         {"", "guest", false},
                                         {"Guest", "guest+", true},
                                         {std::string(80, 'z'), std::string(40, 'z') + "+",
                                          true}}) {
    std::string f = saving::caller_folder(c.caller);
    EXPECT_EQ(f.substr(0, c.folder_start.size()), c.folder_start) << c.caller;
    EXPECT_EQ(f.size(), c.folder_start.size() + (c.tagged ? 16 : 0)) << f;
    // One plain path component: a name made safe, then perhaps the tag.
    std::string untagged = f.substr(0, f.find('+'));
    EXPECT_TRUE(saving::plain_file_name(untagged)) << f;
    // With no tag the search starts past the end of f and finds nothing, so the check holds for
    // untagged folders as well.
    EXPECT_EQ(f.find_first_not_of("0123456789abcdef", untagged.size() + 1), std::string::npos) << f;
  }
  // Names that differ only where they had to change still get folders of their own.
  EXPECT_NE(saving::caller_folder("Bob!"), saving::caller_folder("Bob?"));
  // A handle that spells another caller's tagged folder does not get that folder, whichever way
  // the tag is written.
  const std::string sam = saving::caller_folder("Sam Smith");
  EXPECT_NE(saving::caller_folder(sam), sam);
  std::string dashed = sam;
  dashed[dashed.find('+')] = '-';
  EXPECT_NE(saving::caller_folder(dashed), sam);
  // Capitals are lowered without a tag for other names, so both spellings are checked: neither may
  // end up in the folder of the nameless callers.
  EXPECT_NE(saving::caller_folder("Guest"), saving::caller_folder(""));
  EXPECT_NE(saving::caller_folder("GUEST"), saving::caller_folder(""));
}

// ---------------------------------------------------------------------------------------------
// Door sessions
// ---------------------------------------------------------------------------------------------

std::string door32(int comm, int handle, const std::string& alias, int minutes, int emulation) {
  // Eleven lines in the fixed order of DOOR32.SYS. comm 2 says that handle is an inherited socket,
  // comm 0 that the session runs on standard input and output; emulation 0 asks for plain text and
  // 1 for ANSI.
  return std::to_string(comm) + "\r\n" + std::to_string(handle) +
         "\r\n38400\r\nInkwell BBS\r\n7\r\nDella Harmon\r\n" + alias + "\r\n100\r\n" +
         std::to_string(minutes) + "\r\n" + std::to_string(emulation) + "\r\n1\r\n";
}

TEST(Door, AnInheritedTelnetSocketIsTheConnectionAndTheAliasTheFolder) {
  InTempDir cwd;
  std::filesystem::create_directory("saves");
  // The drop file must name the socket's descriptor, which is known only once the socket exists,
  // so the arguments come from a function that is given fd and writes the file first.
  Caller call(
      [&](int fd) {
        cwd.dir.write("DOOR32.SYS", door32(2, fd, "Inkwell", 30, 1));
        return std::vector<std::string>{"--door", "DOOR32.SYS", "--save-dir", "saves"};
      },
      true);
  open_article(call);
  // The greeting came over the inherited socket: it speaks telnet.
  ASSERT_FALSE(call.peer.commands.empty());
  ASSERT_TRUE(call.save_as("desk.txt", std::string("\r\0", 2)));
  ASSERT_TRUE(call.wait_gone("Save this article as :"));
  call.send("\x1B");
  ASSERT_TRUE(call.wait_for("eturn to PageOne"));
  call.send("i");
  EXPECT_EQ(call.result().status, 0);
  EXPECT_TRUE(caller::exists("saves/inkwell/desk.txt"));
}

TEST(Door, OnStandardInputAndOutputTheBytesAreTheCallers) {
  InTempDir cwd;
  cwd.dir.write("DOOR32.SYS", door32(0, 0, "Inkwell", 30, 1));
  Caller call({"--door", "DOOR32.SYS"}, false);
  ASSERT_TRUE(call.to_page_one());
  // Byte 255 begins every telnet command, so its absence from the raw output shows that none was
  // sent.
  EXPECT_EQ(call.wire.find('\xff'), std::string::npos);  // no telnet
  call.send("i");
  EXPECT_EQ(call.result().status, 0);
}

TEST(Door, TheCallersTimeEndsTheSessionOnTime) {
  InTempDir cwd;
  std::vector<std::string> lines(52, "0");
  lines[0] = "COM0:";
  lines[9] = "Ray Okafor";
  lines[17] = "2";  // seconds: the one-minute line at once, the end two seconds in
  lines[19] = "GR";
  std::string text;
  for (auto& l : lines) text += l + "\r\n";
  cwd.dir.write("DOOR.SYS", text);
  Caller call({"--door", "DOOR.SYS", "/0"}, false);
  ASSERT_TRUE(call.wait_for(remote::kTimeNotice)) << call.screen().dump_text();
  caller::Result r = call.result();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.reason, console::ExitReason::quit);
}

struct BadDoor {
  const char* name;
  std::string text;  // "" : no file at all
};

class DoorRefused : public testing::TestWithParam<BadDoor> {};

// result() comes first because the output is complete only when the program has ended; an empty
// wire then means the caller never saw a byte.
TEST_P(DoorRefused, StatusTwoBeforeAnythingIsDrawn) {
  InTempDir cwd;
  if (!GetParam().text.empty()) cwd.dir.write("DOOR32.SYS", GetParam().text);
  Caller call({"--door", "DOOR32.SYS"}, false);
  EXPECT_EQ(call.result().status, 2);
  EXPECT_TRUE(call.wire.empty());
}

// "malformed" turns the leading 2 into z, so the first line is no longer a number.
// "handle_not_open" is a well-formed file whose descriptor, 987, is not expected to be open.
INSTANTIATE_TEST_SUITE_P(
    Table, DoorRefused,
    testing::Values(BadDoor{"missing", ""}, BadDoor{"truncated", "2\r\n7\r\n38400\r\n"},
                    BadDoor{"malformed", door32(2, 7, "x", 30, 1).replace(0, 1, "z")},
                    BadDoor{"handle_not_open", door32(2, 987, "Inkwell", 30, 1)}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// The handle names a socket, but no connection to a caller: a datagram socket, a listening
// socket, a stream socket never connected.
TEST(Door, ASocketThatIsNoCallersConnectionIsRefused) {
  InTempDir cwd;
  struct Kind {
    const char* name;
    int domain, type;
    bool listen;
  };
  for (Kind k : {Kind{"udp", AF_INET, SOCK_DGRAM, false}, Kind{"listening", AF_INET, SOCK_STREAM, true},
                 Kind{"unconnected", AF_INET, SOCK_STREAM, false},
                 Kind{"unix_datagram", AF_UNIX, SOCK_DGRAM, false}}) {
    int fd = ::socket(k.domain, k.type | SOCK_CLOEXEC, 0);
    // Descriptors 0 to 2 are the standard streams; a socket that landed there would test something
    // else.
    ASSERT_GE(fd, 3) << k.name;
    if (k.listen) {
      // The port stays zero, which lets the system pick a free one, so the test cannot collide
      // with another listener.
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
      ASSERT_EQ(::listen(fd, 1), 0);
    }
    cwd.dir.write("DOOR32.SYS", door32(2, fd, "Inkwell", 30, 1));
    Caller call({"--door", "DOOR32.SYS"}, false);
    EXPECT_EQ(call.result().status, 2) << k.name;
    EXPECT_TRUE(call.wire.empty()) << k.name;
    ::close(fd);
  }
}

TEST(Door, AnAsciiCallerGetsPlainLines) {
  InTempDir cwd;
  cwd.dir.write("DOOR32.SYS", door32(0, 0, "Inkwell", 30, 0));
  Caller call({"--door", "DOOR32.SYS", "--idle", "0.01", "/0"}, false);
  bool closed = false;
  std::string got;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The raw output is gathered here, since the test is about the bytes themselves. The loop ends
  // on the text, on a closed connection or after ten seconds, so a silent program fails the test
  // and does not hang it.
  while (got.find("Keys:") == std::string::npos && !closed &&
         std::chrono::steady_clock::now() < deadline)
    got += call.take(20, closed);
  EXPECT_NE(got.find("Keys:"), std::string::npos) << got;
  // The idle notice is a line for them too.
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // got is not cleared, so a notice that arrived together with the "Keys:" line still counts.
  while (got.find(remote::kIdleNotice) == std::string::npos && !closed &&
         std::chrono::steady_clock::now() < deadline)
    got += call.take(20, closed);
  EXPECT_NE(got.find(remote::kIdleNotice), std::string::npos) << got;
  EXPECT_EQ(got.find('\x1B'), std::string::npos);  // no escape sequences
  // The cast matters where char is signed: 0xCD would be -51 there and pass as less than 128.
  for (char c : got) EXPECT_LT(static_cast<unsigned char>(c), 128) << "not 7-bit";
  call.send("i");
  EXPECT_EQ(call.result().status, 0);
}

}  // namespace
