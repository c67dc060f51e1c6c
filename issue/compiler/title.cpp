// The animated title.
#include "issue/compiler/title.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "issue/compiler/canvas.h"
#include "issue/compiler/picture.h"

namespace content {
namespace {

enum class Layer { frame, blocks, text };

Layer layer_of(uint8_t ch) {
  if (ch >= 0xB3 && ch <= 0xDA) return Layer::frame;
  if ((ch >= 0xB0 && ch <= 0xB2) || (ch >= 0xDB && ch <= 0xDF)) return Layer::blocks;
  return Layer::text;
}

// A run of cells on one row, one attribute and one layer.
struct Piece {
  Layer layer;
  int row, col, length;
  uint8_t attr;
};

// The attribute most blank cells have: the one the picture cleared the screen with.
uint8_t background_of(const console::Grid& cells) {
  std::array<int, 256> count{};
  for (const auto& c : cells)
    if (c.ch == ' ') ++count[c.attr];
  return static_cast<uint8_t>(std::max_element(count.begin(), count.end()) - count.begin());
}

// Cuts the drawn cells into pieces of `cells_per_step` cells on average (runs shorter than
// that stay whole), then puts them in drawing order.
std::vector<Piece> pieces_of(const FinalScreen& s, uint8_t background, double cells_per_step) {
  std::vector<Piece> pieces;
  const console::Cell blank{' ', background};
  double budget = 0;
  for (int row = 1; row <= console::kRows; ++row) {
    for (int col = 1; col <= console::kCols;) {
      const console::Cell& first = s.cells[(row - 1) * console::kCols + (col - 1)];
      if (first == blank) {
        ++col;
        continue;
      }
      Piece p{layer_of(first.ch), row, col, 0, first.attr};
      budget += cells_per_step;
      int max_length = std::max(1, static_cast<int>(budget));
      while (col <= console::kCols && p.length < max_length) {
        const console::Cell& c = s.cells[(row - 1) * console::kCols + (col - 1)];
        if (c == blank || c.attr != p.attr || layer_of(c.ch) != p.layer) break;
        ++p.length;
        ++col;
      }
      budget = std::max(0.0, budget - p.length);
      pieces.push_back(p);
    }
  }
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.layer == Layer::blocks && a.col != b.col) return a.col < b.col;
    return false;  // rows stay in reading order
  });
  return pieces;
}

}  // namespace

int pacing_after(int step) {
  if (step % 7 == 3) return 2;
  if (step % 11 == 5) return 4;
  return 3;
}

std::vector<int> pacing_runs(int steps, int total) {
  std::vector<int> runs;
  int sum = 0;
  for (int i = 0; i < steps; ++i) {
    runs.push_back(pacing_after(i));
    sum += runs.back();
  }
  if (total <= 0 || steps == 0) return runs;
  // Even out to `total`: first the runs that move toward three, then threes away from it,
  // visiting the steps in a scattered order so that the changes spread over the whole replay.
  int delta = total - sum, way = delta > 0 ? 1 : -1;
  for (int from : {3 - way, 3}) {
    for (int k = 0; k < steps && delta != 0; ++k) {
      int& run = runs[static_cast<size_t>((static_cast<long long>(k) * 7919) % steps)];
      if (run != from) continue;
      run += way;
      delta -= way;
    }
  }
  return runs;
}

TitleReplay replay_title(const FinalScreen& s, double cells_per_step, int pacing_total) {
  TitleReplay r;
  r.cells_per_step = cells_per_step;
  uint8_t background = background_of(s.cells);
  std::vector<Piece> pieces = pieces_of(s, background, cells_per_step);
  std::vector<int> runs = pacing_runs(static_cast<int>(pieces.size()), pacing_total);
  r.bytes = "\x1B[2J" + sgr_for_attr(background) + "\x1B[2J";
  uint8_t pen = background;
  int cur_row = 1, cur_col = 1;
  for (const Piece& p : pieces) {
    if (p.row != cur_row || p.col != cur_col) r.bytes += cursor_to(p.row, p.col);
    if (p.attr != pen) {
      r.bytes += sgr_for_attr(p.attr);
      pen = p.attr;
    }
    for (int i = 0; i < p.length; ++i)
      r.bytes += static_cast<char>(s.cells[(p.row - 1) * console::kCols + (p.col - 1 + i)].ch);
    int end = p.col + p.length;  // past column 80 the cursor is at once on the next row
    cur_row = end > console::kCols ? p.row + 1 : p.row;
    cur_col = end > console::kCols ? 1 : end;
    int pacing = runs[static_cast<size_t>(r.steps++)];
    for (int i = 0; i < pacing; ++i) r.bytes += "\x1B[s";
    r.pacing_sequences += pacing;
  }
  if (s.cursor_row != cur_row || s.cursor_col != cur_col)
    r.bytes += cursor_to(s.cursor_row, s.cursor_col);
  if (s.pen != pen) r.bytes += sgr_for_attr(s.pen);
  return r;
}

TitleReplay replay_title(const FinalScreen& s, size_t target_bytes, int target_pacing) {
  // The step size is searched finely: each one cuts the picture a little differently, and
  // one of them usually draws in exactly the bytes the pacing leaves. Only step counts that
  // mostly-three runs can pace are taken (a run averages between 2.75 and 3.25).
  auto gap = [&](const TitleReplay& x) {
    return x.bytes.size() > target_bytes ? x.bytes.size() - target_bytes
                                         : target_bytes - x.bytes.size();
  };
  TitleReplay best;
  for (int step = 10000; step <= 40000; ++step) {
    double cells = step / 10000.0;
    TitleReplay r = replay_title(s, cells, target_pacing);
    if (r.steps * 13 < target_pacing * 4) break;  // steps only get longer from here
    if (r.steps * 11 > target_pacing * 4) continue;
    if (best.bytes.empty() || gap(r) < gap(best)) best = std::move(r);
    if (gap(best) == 0) break;
  }
  return best.bytes.empty() ? replay_title(s, 1.0, target_pacing) : best;
}

}  // namespace content
