// The register of the names, and the checks that keep every name to one somebody.
#include "issue/compiler/names.h"

#include <algorithm>
#include <map>
#include <set>

#include "console/ascii.h"
#include "issue/compiler/text.h"

namespace content {
namespace {

std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  while (true) {
    size_t at = s.find(sep);
    out.push_back(trim(s.substr(0, at)));
    if (at == std::string_view::npos) break;
    s.remove_prefix(at + 1);
  }
  return out;
}

std::vector<std::string> words_of(std::string_view s) {
  std::vector<std::string> out;
  for (std::string_view w : split(s, ' '))
    if (!w.empty()) out.emplace_back(w);
  return out;
}

bool word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Whether the character that ends just before `at`, or starts at `at`, is a letter: ASCII
// letters and digits, and the accented letters of Latin-1 (UTF-8 lead byte 0xC3); box drawing
// and other symbols keep words apart.
bool letter_before(const std::string& s, size_t at) {
  if (at == 0) return false;
  size_t lead = at - 1;
  while (lead > 0 && (static_cast<unsigned char>(s[lead]) & 0xC0) == 0x80) --lead;
  unsigned char c = static_cast<unsigned char>(s[lead]);
  return c < 0x80 ? word_char(s[lead]) : c == 0xC3;
}
bool letter_at(const std::string& s, size_t at) {
  if (at >= s.size()) return false;
  unsigned char c = static_cast<unsigned char>(s[at]);
  return c < 0x80 ? word_char(s[at]) : c == 0xC3;
}

// A word of a name without its possessive and punctuation: "Dutchman's" is "Dutchman".
std::string bare(std::string_view w) {
  if (w.size() > 2 && (w.substr(w.size() - 2) == "'s")) w.remove_suffix(2);
  std::string out;
  for (char c : w)
    if (word_char(c)) out += c;
  return out;
}

const std::vector<std::string_view> kKinds = {"person", "handle", "board", "place",
                                              "group",  "business", "game", "program", "product"};

// What the pieces are searched for: a person's surname, any other name without a leading "The".
std::string needle(const NameEntry& e) {
  std::vector<std::string> w = words_of(e.name);
  if (w.empty()) return {};
  if (e.kind == "person") return bare(w.back());
  std::string_view name = e.name;
  if (name.substr(0, 4) == "The " && w.size() > 1) name.remove_prefix(4);
  return std::string(name);
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Offsets in `flat` where `what`, or `shouted` (the name in capitals, as in a heading such as
// "THE CELLAR DOOR -- (614) 555-0917"), stands as whole words. Case counts otherwise, so that
// the surname Bell is not the telephone's bell.
std::vector<size_t> find_words(const std::string& flat, const std::string& what,
                               const std::string& shouted = {}) {
  std::vector<size_t> found;
  if (what.empty()) return found;
  std::vector<std::string> forms = {what};
  if (!shouted.empty() && shouted != what) forms.push_back(shouted);
  for (const std::string& form : forms) {
    for (size_t at = flat.find(form); at != std::string::npos; at = flat.find(form, at + 1)) {
      bool starts = !letter_before(flat, at);
      bool ends = !letter_at(flat, at + form.size());
      if (starts && ends) found.push_back(at);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The name as a heading in capitals would print it.
std::string shouted(const NameEntry& e) {
  return upper(e.kind == "person" ? needle(e) : e.name);
}

std::string described(const NameEntry& e) {
  return "\"" + e.name + "\" (" + e.kind + ", " + e.what + ")";
}

std::string listed(const NameEntry& e) {
  std::string out;
  for (const std::string& p : e.pieces) out += (out.empty() ? "" : " ") + p;
  return out.empty() ? "no piece" : out;
}

bool common_word(const NameRegister& reg, const std::string& w) {
  return std::find(reg.common.begin(), reg.common.end(), w) != reg.common.end();
}

// A person's first name, lower case, past a title such as "Mrs." ("" for none).
std::string first_name(const NameEntry& e, const NameRegister& reg) {
  if (e.kind != "person") return {};
  for (const std::string& w : words_of(e.name)) {
    std::string b = console::ascii_lower(bare(w));
    if (b.size() > 1 && !common_word(reg, b)) return b;  // past titles and initials
  }
  return {};
}

// A name other than a person's with its words run together, in lower case and without a
// leading "The": "northshore" for North Shore.
std::string run_together(const NameEntry& e) {
  if (e.kind == "person") return {};
  std::string out;
  for (const std::string& w : words_of(e.name)) {
    std::string b = console::ascii_lower(bare(w));
    if (out.empty() && b == "the") continue;
    out += b;
  }
  return out;
}

}  // namespace

NameRegister parse_name_register(std::string_view where, std::string_view text,
                                 Diagnostics& diags) {
  NameRegister reg;
  int number = 0;
  for (std::string_view line : split_lines(text).lines) {
    ++number;
    std::string_view t = trim(line);
    if (t.empty() || t.front() == '#') continue;
    if (t.substr(0, 7) == "common ") {
      for (const std::string& w : words_of(t.substr(7))) reg.common.push_back(console::ascii_lower(w));
      continue;
    }
    std::vector<std::string_view> f = split(t, '|');
    if (f.size() < 4 || f.size() > 5 || f[0].empty()) {
      diags.error(where, number, "an entry is NAME | KIND | WHAT | PIECES [| family NAME]");
      continue;
    }
    NameEntry e;
    e.name = std::string(f[0]);
    e.kind = std::string(f[1]);
    e.what = std::string(f[2]);
    e.line = number;
    if (std::find(kKinds.begin(), kKinds.end(), f[1]) == kKinds.end())
      diags.error(where, number, "unknown kind \"" + e.kind + "\"");
    for (const std::string& p : words_of(f[3])) {
      if (p == "*") e.anywhere = true;
      else e.pieces.push_back(p);
    }
    if (f.size() == 5) {
      if (f[4].substr(0, 7) != "family " || trim(f[4].substr(7)).empty())
        diags.error(where, number, "the fifth field is \"family NAME\"");
      else e.family = std::string(trim(f[4].substr(7)));
    }
    reg.entries.push_back(std::move(e));
  }
  return reg;
}

std::vector<std::string> name_words(const NameEntry& e, const NameRegister& reg) {
  std::vector<std::string> out;
  std::vector<std::string> w = words_of(e.name);
  if (e.kind == "person") {
    if (!w.empty()) out.push_back(console::ascii_lower(bare(w.back())));
    return out;
  }
  for (const std::string& word : w) {
    std::string b = console::ascii_lower(bare(word));
    if (b.size() < 3 || common_word(reg, b)) continue;
    if (std::find(out.begin(), out.end(), b) == out.end()) out.push_back(b);
  }
  return out;
}

namespace {

// What an entry is compared by: the words of its name, a person's first name, its name run
// together.
struct Known {
  const NameEntry* entry;
  std::vector<std::string> words;
  std::string first, joined;
  // A first name that is not also the one word it is compared by as a surname.
  bool own_first() const { return !first.empty() && words != std::vector<std::string>{first}; }
};

enum class Compared { name, person_or_place, surname, first_name };

Likeness compare(Compared how, const std::string& x, const std::string& y) {
  switch (how) {
    case Compared::first_name: return first_name_likeness(x, y);
    case Compared::surname: return surname_likeness(x, y);
    case Compared::person_or_place: return person_or_place_likeness(x, y);
    case Compared::name: break;
  }
  return likeness(x, y);
}

// Reports every way the later entry `b` reads as the earlier `a`.
void check_pair(std::string_view where, const Known& a, const Known& b, Diagnostics& diags) {
  const NameEntry& ea = *a.entry;
  const NameEntry& eb = *b.entry;
  const std::string pair = described(eb) + " and " + described(ea) + " (line " +
                           std::to_string(ea.line) + ")";
  const std::string remedy = "; rename one, or give both the same family";
  auto clash = [&](const std::string& y, const std::string& x, Compared how) {
    Likeness l = compare(how, x, y);
    if (l == Likeness::none) return;
    std::string said = how == Compared::first_name ? "first name" : "name";
    diags.error(where, eb.line,
                pair + (l == Likeness::same ? " share the " + said + " \"" + y + "\""
                                            : " are near-twins (\"" + y + "\", \"" + x + "\")") +
                    remedy);
  };
  auto lives = [](const NameEntry& e) { return e.kind == "person" || e.kind == "place"; };
  Compared how = ea.kind == "person" && eb.kind == "person" ? Compared::surname
                 : lives(ea) || lives(eb)                   ? Compared::person_or_place
                                                            : Compared::name;
  for (const std::string& x : a.words)
    for (const std::string& y : b.words) clash(y, x, how);
  if (!a.first.empty() && !b.first.empty() && (a.own_first() || b.own_first()))
    clash(b.first, a.first, Compared::first_name);
  // Two people whose first names and surnames both begin alike: Rudy Haines, Russ Haskins.
  if (a.own_first() && b.own_first() && !a.words.empty() && !b.words.empty() &&
      a.first.compare(0, 2, b.first, 0, 2) == 0 && a.words[0].compare(0, 2, b.words[0], 0, 2) == 0)
    diags.error(where, eb.line, pair + " begin alike in both names" + remedy);
  // A name run together is the other's word: North Shore, the Northshore Nexus.
  for (auto [one, other] : {std::pair{&a, &b}, std::pair{&b, &a}})
    for (const std::string& w : other->words)
      if (w.size() >= 6 && w == one->joined && one->words != std::vector<std::string>{w})
        diags.error(where, eb.line, pair + " read as one (\"" + w + "\")" + remedy);
}

// A piece listed for a name that never uses it: the register has gone stale.
void check_listed_uses(std::string_view where, const NameRegister& reg,
                       const std::vector<Piece>& pieces, Diagnostics& diags) {
  std::map<std::string, std::string> flat;  // piece name -> its words on one line
  for (const Piece& p : pieces)
    if (!p.missing) flat[piece_name(p.file)] = flatten(p.text).text;
  for (const NameEntry& e : reg.entries) {
    std::string what = needle(e), caps = shouted(e);
    for (const std::string& name : e.pieces) {
      auto it = flat.find(name);
      if (it != flat.end() && find_words(it->second, what, caps).empty())
        diags.warning(where, e.line,
                      "\"" + e.name + "\" is listed for " + name + ", which never names it");
    }
  }
}

}  // namespace

void check_name_register(std::string_view where, const NameRegister& reg,
                         const std::vector<Piece>& pieces, Diagnostics& diags) {
  std::set<std::string> names;
  for (const Piece& p : pieces) names.insert(piece_name(p.file));
  std::vector<Known> known;
  for (const NameEntry& e : reg.entries)
    known.push_back({&e, name_words(e, reg), first_name(e, reg), run_together(e)});
  for (size_t i = 0; i < known.size(); ++i) {
    const NameEntry& b = *known[i].entry;
    for (const std::string& p : b.pieces)
      if (!names.count(p)) diags.error(where, b.line, "no piece is called \"" + p + "\"");
    for (size_t j = 0; j < i; ++j) {
      const NameEntry& a = *known[j].entry;
      if (console::ascii_lower(a.name) == console::ascii_lower(b.name)) {
        diags.error(where, b.line,
                    described(b) + " is already registered as " + described(a) + " (line " +
                        std::to_string(a.line) + ")");
        continue;
      }
      if (!a.family.empty() && a.family == b.family) continue;
      check_pair(where, known[j], known[i], diags);
    }
  }
  check_listed_uses(where, reg, pieces, diags);
}

void check_names(const NameRegister& reg, const std::vector<Piece>& pieces, Diagnostics& diags) {
  // What each entry is searched for, worked out once.
  std::vector<std::string> needles, caps;
  for (const NameEntry& e : reg.entries) {
    needles.push_back(needle(e));
    caps.push_back(shouted(e));
  }
  for (const Piece& p : pieces) {
    if (p.missing) continue;
    FlatText flat = flatten(p.text);
    std::string name = piece_name(p.file);
    // A household shares its surname: a piece may use it if any entry by that name lists it.
    std::set<std::string> allowed;
    for (size_t i = 0; i < reg.entries.size(); ++i) {
      const NameEntry& e = reg.entries[i];
      if (e.anywhere || std::find(e.pieces.begin(), e.pieces.end(), name) != e.pieces.end())
        allowed.insert(needles[i]);
    }
    for (size_t i = 0; i < reg.entries.size(); ++i) {
      const NameEntry& e = reg.entries[i];
      const std::string& what = needles[i];
      if (allowed.count(what)) continue;
      std::vector<size_t> found = find_words(flat.text, what, caps[i]);
      if (found.empty()) continue;
      std::string used = e.kind == "person" && what != e.name
                             ? "the surname of " + described(e)
                             : described(e);
      diags.error(p.file, flat.line_at(found.front()),
                  used + " is used here, but " + std::string(kNameRegister) + ":" +
                      std::to_string(e.line) + " has it only in " + listed(e) +
                      "; register this one apart, or list the piece");
    }
  }
}

}  // namespace content
