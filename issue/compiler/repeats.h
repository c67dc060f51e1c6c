// Sentences printed twice: the same sentence of eight words or more in two pieces of the issue.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "issue/compiler/diagnostics.h"
#include "issue/compiler/piece.h"

namespace content {

inline constexpr int kRepeatWords = 8;

// The sentences of a text: each as its words in lower case joined by single spaces, with the
// source line it starts on.
struct Sentence {
  std::string words;
  int count = 0;
  int line = 0;
};
std::vector<Sentence> sentences(std::string_view text);

// Reports every sentence of kRepeatWords words or more that another piece already printed,
// against the later piece, naming the earlier one.
void check_repeated_sentences(const std::vector<Piece>& pieces, Diagnostics& diags);

}  // namespace content
