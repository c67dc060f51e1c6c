// A synthetic DOS-ANSI stream for measuring the screen model: what the screens are made
// of, in roughly their proportions (text lines, colour changes, cursor moves, CP437 art, runs of
// save-cursor requests), generated from a fixed seed so every run measures the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

// The kinds of material, each on its own or all mixed.
enum class StreamKind { mixed, text, art, sequences };

// A tiny deterministic generator (a linear congruential one is plenty here).
class Dice {
 public:
  explicit Dice(uint32_t seed) : state_(seed) {}
  uint32_t next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t state_;
};

inline void append_text_line(std::string& s, Dice& d) {
  static constexpr const char* kWords[] = {"the",   "modem",  "caller", "board", "issue",
                                           "reader", "letter", "node",   "page",  "sysop",
                                           "night", "baud",   "file",   "menu",  "quill"};
  int width = 0, target = 30 + d.below(48);
  while (width < target) {
    const char* w = kWords[d.below(15)];
    s += w;
    s += ' ';
    width += static_cast<int>(std::char_traits<char>::length(w)) + 1;
  }
  s += "\r\n";
}

inline void append_art(std::string& s, Dice& d) {
  static constexpr uint8_t kArt[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 0xC4,
                                     0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC, 0xB3};
  int n = 10 + d.below(70);
  uint8_t glyph = kArt[d.below(14)];
  for (int i = 0; i < n; ++i) {
    if (d.below(8) == 0) glyph = kArt[d.below(14)];
    s += static_cast<char>(glyph);
  }
}

inline void append_move(std::string& s, Dice& d) {
  switch (d.below(3)) {
    case 0:
      s += "\x1B[" + std::to_string(1 + d.below(24)) + ";" + std::to_string(1 + d.below(70)) + "H";
      break;
    case 1:
      s += "\x1B[" + std::to_string(1 + d.below(5)) + "ABCD"[d.below(4)];
      break;
    default:
      s += "\x1B[H";
      break;
  }
}

inline void append_colour(std::string& s, Dice& d) {
  switch (d.below(3)) {
    case 0:
      s += "\x1B[0m";
      break;
    case 1:
      s += "\x1B[1;" + std::to_string(30 + d.below(8)) + "m";
      break;
    default:
      s += "\x1B[0;" + std::to_string(30 + d.below(8)) + ";" + std::to_string(40 + d.below(8)) +
           "m";
      break;
  }
}

inline void append_saves(std::string& s, Dice& d) {
  int n = 4 + d.below(16);
  for (int i = 0; i < n; ++i) s += "\x1B[s";
  s += "\x1B[u";
}

// About `bytes` bytes of the given kind.
inline std::string make_stream(size_t bytes, StreamKind kind = StreamKind::mixed) {
  Dice d(0x5EEDu);
  std::string s;
  s.reserve(bytes + 256);
  s += "\x1B[2J";
  while (s.size() < bytes) {
    int pick = d.below(20);
    switch (kind) {
      case StreamKind::text: pick = 0; break;
      case StreamKind::art: pick = 8; break;
      case StreamKind::sequences: pick = 12 + d.below(8); break;
      case StreamKind::mixed: break;
    }
    if (pick < 8) {
      append_text_line(s, d);
    } else if (pick < 12) {
      append_art(s, d);
    } else if (pick < 15) {
      append_colour(s, d);
    } else if (pick < 18) {
      append_move(s, d);
    } else if (pick < 19) {
      append_saves(s, d);
    } else {
      s += d.below(50) == 0 ? "\x1B[2J" : "\x1B[K";
    }
  }
  return s;
}

}  // namespace bench
