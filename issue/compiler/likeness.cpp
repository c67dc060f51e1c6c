// How alike two words of names are, as a reader who meets them pages apart would take them.
#include "issue/compiler/likeness.h"

#include <string_view>
#include <utility>
#include <vector>

namespace content {
namespace {

// Whether two words of the same length, or of lengths one apart, differ by a single letter
// changed, added or dropped.
bool one_letter_apart(const std::string& a, const std::string& b) {
  const std::string& s = a.size() <= b.size() ? a : b;
  const std::string& l = a.size() <= b.size() ? b : a;
  if (l.size() - s.size() > 1) return false;
  size_t i = 0;
  while (i < s.size() && s[i] == l[i]) ++i;
  if (i == s.size()) return l.size() != s.size();
  size_t skip = s.size() == l.size() ? 1 : 0;  // changed, or added in the longer word
  return s.compare(i + skip, std::string::npos, l, i + 1, std::string::npos) == 0;
}

}  // namespace

Likeness likeness(const std::string& x, const std::string& y) {
  if (x == y) return Likeness::same;
  if (x.size() < 4 || y.size() < 4) return Likeness::none;
  const std::string& s = x.size() <= y.size() ? x : y;
  const std::string& l = x.size() <= y.size() ? y : x;
  const size_t apart = l.size() - s.size();
  auto ends_alike = [&](size_t n) { return l.compare(l.size() - n, n, s, s.size() - n, n) == 0; };
  bool twins = l.compare(0, s.size(), s) == 0 ||                                // Pell, Pelletier
               (s.size() >= 7 && x.compare(0, 5, y, 0, 5) == 0) ||              // Thorngrim, Thornwick
               (x[0] == y[0] && one_letter_apart(x, y)) ||                       // Arne, Arnie
               (s.size() >= 5 && x.compare(0, 2, y, 0, 2) == 0 && ends_alike(2) &&
                apart <= 1) ||                                                   // Pratt, Pruitt
               (s.size() >= 7 && (x.compare(x.size() - 4, 4, y, 0, 4) == 0 ||
                                  y.compare(y.size() - 4, 4, x, 0, 4) == 0));  // Grimwald, Thorngrim
  return twins ? Likeness::twins : Likeness::none;
}

Likeness person_or_place_likeness(const std::string& x, const std::string& y) {
  if (Likeness l = likeness(x, y); l != Likeness::none) return l;
  const size_t apart = x.size() > y.size() ? x.size() - y.size() : y.size() - x.size();
  bool alike = x.size() >= 5 && y.size() >= 5 && x.compare(0, 3, y, 0, 3) == 0 && apart <= 1;
  return alike ? Likeness::twins : Likeness::none;  // Dunmore, Dunbar
}

Likeness surname_likeness(const std::string& x, const std::string& y) {
  if (Likeness l = person_or_place_likeness(x, y); l != Likeness::none) return l;
  bool patronymic = x.size() >= 7 && y.size() >= 7 &&
                    x.compare(x.size() - 3, 3, y, y.size() - 3, 3) == 0;  // Sorensen, Pettersen
  return patronymic ? Likeness::twins : Likeness::none;
}

Likeness first_name_likeness(const std::string& x, const std::string& y) {
  // Short forms a reader takes for the same woman or man.
  static const std::vector<std::pair<std::string_view, std::string_view>> kShortForms = {
      {"tess", "theresa"}, {"terry", "theresa"}, {"bess", "elizabeth"}, {"beth", "elizabeth"},
      {"liz", "elizabeth"}, {"peg", "margaret"},  {"peggy", "margaret"}, {"meg", "margaret"},
      {"bill", "william"},  {"will", "william"},  {"bob", "robert"},     {"rob", "robert"},
      {"dick", "richard"},  {"rick", "richard"},  {"jim", "james"},      {"jack", "john"},
      {"kate", "katherine"}, {"kathy", "kathleen"}, {"sandy", "sandra"}, {"al", "albert"},
  };
  if (Likeness l = person_or_place_likeness(x, y); l != Likeness::none) return l;
  const std::string& s = x.size() <= y.size() ? x : y;
  const std::string& l = x.size() <= y.size() ? y : x;
  if (s.size() >= 2 && l.compare(0, s.size(), s) == 0) return Likeness::twins;  // Ed, Eddie
  if (s.size() >= 4 && x.compare(0, 2, y, 0, 2) == 0 && l.size() - s.size() <= 1)
    return Likeness::twins;  // Edna, Edith; Hattie, Hannah
  for (auto [short_form, full] : kShortForms)
    if ((x == short_form && y == full) || (x == full && y == short_form)) return Likeness::twins;
  return Likeness::none;
}

}  // namespace content
