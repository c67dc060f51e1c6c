// The Windows console drawn cell by cell: WriteConsoleOutputW from the cells the console output
// hands over, the 16 colours set while the magazine runs, an 80x25 window and buffer in a console
// of its own, everything put back on the way out.
#include <atomic>
#include <memory>

#include "platform/terminal.h"
#include "platform/windows/console_state.h"

namespace platform {
namespace windows {
namespace {

std::atomic_flag g_restoring = ATOMIC_FLAG_INIT;

// 0xRRGGBB as the console's COLORREF (0x00BBGGRR).
COLORREF colour_ref(uint32_t rgb) {
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The console is this program's alone (started by a double-click, not from a shell's window).
bool own_console() {
  DWORD ids[2];
  return ::GetConsoleProcessList(ids, 2) == 1;
}

// The window and buffer made 80x25: the window shrinks first (it may not be larger than its
// buffer), then the buffer, then the window is set again.
void fit_80x25(HANDLE out) {
  SMALL_RECT tiny{0, 0, 0, 0};
  ::SetConsoleWindowInfo(out, TRUE, &tiny);
  ::SetConsoleScreenBufferSize(out, COORD{80, 25});
  SMALL_RECT whole{0, 0, 79, 24};
  ::SetConsoleWindowInfo(out, TRUE, &whole);
}

class ConsoleScreen : public CellScreen {
 public:
  explicit ConsoleScreen(HANDLE out) : out_(out) {}

  Size size() override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(out_, &info)) return {80, 25};
    top_left_ = {info.srWindow.Left, info.srWindow.Top};
    return {info.srWindow.Right - info.srWindow.Left + 1,
            info.srWindow.Bottom - info.srWindow.Top + 1};
  }

  void draw(int x, int y, const Cell* cells, int count) override {
    CHAR_INFO run[256];
    count = std::min(count, 256);
    for (int i = 0; i < count; ++i) {
      run[i].Char.UnicodeChar = static_cast<WCHAR>(cells[i].glyph);
      run[i].Attributes = cells[i].attr;  // the PC's bit order is the console's
    }
    const auto left = static_cast<SHORT>(top_left_.X + x);
    const auto top = static_cast<SHORT>(top_left_.Y + y);
    SMALL_RECT where{left, top, static_cast<SHORT>(left + count - 1), top};
    ::WriteConsoleOutputW(out_, run, COORD{static_cast<SHORT>(count), 1}, COORD{0, 0}, &where);
  }

  void cursor(int x, int y, bool visible) override {
    CONSOLE_CURSOR_INFO c{25, visible ? TRUE : FALSE};
    ::SetConsoleCursorInfo(out_, &c);
    ::SetConsoleCursorPosition(out_, COORD{static_cast<SHORT>(top_left_.X + x),
                                           static_cast<SHORT>(top_left_.Y + y)});
  }

 private:
  HANDLE out_;
  COORD top_left_{0, 0};
};

}  // namespace

ConsoleState& console_state() {
  static ConsoleState s;
  return s;
}

void restore_console() {
  ConsoleState& c = console_state();
  if (!c.saved || g_restoring.test_and_set()) return;
  if (c.resized) {
    SMALL_RECT tiny{0, 0, 0, 0};
    ::SetConsoleWindowInfo(c.out, TRUE, &tiny);
    ::SetConsoleScreenBufferSize(c.out, c.info.dwSize);
  }
  CONSOLE_SCREEN_BUFFER_INFOEX info = c.info;
  // SetConsoleScreenBufferInfoEx takes the window one row and column short of what Get gave.
  info.srWindow.Right += 1;
  info.srWindow.Bottom += 1;
  ::SetConsoleScreenBufferInfoEx(c.out, &info);
  ::SetConsoleTextAttribute(c.out, c.info.wAttributes);
  ::SetConsoleCursorInfo(c.out, &c.cursor);
  ::SetConsoleMode(c.out, c.mode);
  ::SetConsoleOutputCP(c.code_page);
  c.saved = false;
  g_restoring.clear();
}

}  // namespace windows

bool is_cell_console(int fd) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  return !windows::is_socket(fd) && ::GetConsoleScreenBufferInfo(windows::handle_of(fd), &info);
}

std::unique_ptr<CellScreen> open_cell_screen(int fd, const uint32_t (&colours)[16]) {
  if (!is_cell_console(fd)) return nullptr;
  windows::ConsoleState& c = windows::console_state();
  c.out = windows::handle_of(fd);
  c.info.cbSize = sizeof c.info;
  if (!::GetConsoleScreenBufferInfoEx(c.out, &c.info)) return nullptr;
  ::GetConsoleCursorInfo(c.out, &c.cursor);
  ::GetConsoleMode(c.out, &c.mode);
  c.code_page = ::GetConsoleOutputCP();
  c.saved = true;
  CONSOLE_SCREEN_BUFFER_INFOEX cga = c.info;
  for (int i = 0; i < 16; ++i) cga.ColorTable[i] = windows::colour_ref(colours[i]);
  cga.srWindow.Right += 1;
  cga.srWindow.Bottom += 1;
  ::SetConsoleScreenBufferInfoEx(c.out, &cga);
  c.resized = windows::own_console();
  if (c.resized) windows::fit_80x25(c.out);
  return std::make_unique<windows::ConsoleScreen>(c.out);
}

}  // namespace platform
