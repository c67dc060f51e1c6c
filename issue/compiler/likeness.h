// How alike two words of names are: the same word, near-twins a reader would mix up, or neither.
#pragma once

#include <string>

namespace content {

// How two words of names compare: the same word, near-twins a reader would mix up (of four
// letters or more: one the start of the other, as Pell and Pelletier; the same first four and
// lengths at most two apart, as Whitcomb and Whitlow; the same first five in long words, as
// Thorngrim and Thornwick; or one letter changed, added or dropped after the same first
// letter, as Arne and Arnie), or neither.
//   Also: the same first two and last two letters, lengths at most one apart, in words of five letters or
// more (Pratt, Pruitt); and the first four letters of the one the last four of the other, in words of
// seven or more (Grimwald, Thorngrim).
enum class Likeness { none, same, twins };
Likeness likeness(const std::string& x, const std::string& y);
// The same for persons' first names, with those of person_or_place_likeness and three more: one the start of the other in any length
// (Ed, Eddie), the same first two letters and lengths at most one apart in names of four or
// more (Edna, Edith; Hattie, Hannah), and the usual short forms (Tess, Theresa).
Likeness first_name_likeness(const std::string& x, const std::string& y);
// The same when one of the two names is a person's or a place's, with one more: the same first
// three letters and lengths at most one apart, in words of five or more (Dunmore, Dunbar).
Likeness person_or_place_likeness(const std::string& x, const std::string& y);
// The same for two persons' surnames, with those of person_or_place_likeness and one more: the same last three letters in names of
// seven or more (Sorensen, Pettersen; Sadowski, Grabowski).
Likeness surname_likeness(const std::string& x, const std::string& y);
}  // namespace content
