// Sentences printed twice across the pieces of the issue.
#include "issue/compiler/repeats.h"

#include <map>

namespace content {
namespace {

bool letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '\'';
}

// The lead byte of an accented Latin-1 letter in UTF-8 (é, ã, ç...); other characters above
// ASCII (box drawing, blocks, arrows) keep words apart.
bool accented_lead(char c) { return static_cast<unsigned char>(c) == 0xC3; }

bool ends_sentence(char c) { return c == '.' || c == '!' || c == '?'; }

}  // namespace

std::vector<Sentence> sentences(std::string_view text) {
  FlatText flat = flatten(text);
  std::vector<Sentence> out;
  Sentence current;
  std::string word;
  auto end_word = [&](size_t at) {
    if (word.empty()) return;
    // Quotes around a word are not part of it.
    while (!word.empty() && word.front() == '\'') word.erase(word.begin());
    while (!word.empty() && word.back() == '\'') word.pop_back();
    if (!word.empty()) {
      if (current.count == 0) current.line = flat.line_at(at);
      current.words += (current.words.empty() ? "" : " ") + word;
      ++current.count;
    }
    word.clear();
  };
  auto end_sentence = [&]() {
    if (current.count > 0) out.push_back(current);
    current = Sentence{};
  };
  const std::string& s = flat.text;
  size_t word_start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (accented_lead(c) && i + 1 < s.size()) {
      if (word.empty()) word_start = i;
      word += c;
      word += s[++i];
      continue;
    }
    if (letter(c)) {
      if (word.empty()) word_start = i;
      word += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      continue;
    }
    end_word(word_start);
    // A sentence ends at . ! or ? followed by a space or the end (quotes and brackets may
    // come between): "3.5" and "M.P." do not end one.
    if (ends_sentence(c)) {
      size_t j = i + 1;
      while (j < s.size() && (s[j] == '"' || s[j] == '\'' || s[j] == ')')) ++j;
      if (j >= s.size() || s[j] == ' ') end_sentence();
    }
  }
  end_word(word_start);
  end_sentence();
  return out;
}

void check_repeated_sentences(const std::vector<Piece>& pieces, Diagnostics& diags) {
  struct Seen {
    const Piece* piece;
    int line;
  };
  std::map<std::string, Seen> first;
  for (const Piece& p : pieces) {
    std::map<std::string, bool> here;  // a piece may repeat itself; only other pieces count
    for (const Sentence& s : sentences(p.text)) {
      if (s.count < kRepeatWords || here.count(s.words)) continue;
      here[s.words] = true;
      auto [it, added] = first.emplace(s.words, Seen{&p, s.line});
      if (added) continue;
      diags.error(p.file, s.line,
                  "this sentence is also in " + it->second.piece->file + ":" +
                      std::to_string(it->second.line) + ": \"" + s.words + "\"");
    }
  }
}

}  // namespace content
