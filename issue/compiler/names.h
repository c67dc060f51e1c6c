// The register of the names (issue/content/names.txt): every board, person, handle,
// place and game the pieces mention, what each one is, and which pieces may mention it.
//
//   # a comment
//   common WORD WORD ...                words that do not make two names alike (Harrow, Lake)
//   NAME | KIND | WHAT | PIECES [| family NAME]
//
// KIND is person, handle, board, place, group, business, game, program or product. PIECES are
// piece names (an article's or picture's file name without folder or extension) separated by
// spaces, or "*" for a name any piece may use. Entries with the same family belong together (a
// household, a board and the group that runs it) and may share words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "issue/compiler/diagnostics.h"
#include "issue/compiler/likeness.h"
#include "issue/compiler/piece.h"

namespace content {

inline constexpr const char* kNameRegister = "names.txt";

struct NameEntry {
  std::string name, kind, what, family;
  std::vector<std::string> pieces;
  bool anywhere = false;
  int line = 0;
};

struct NameRegister {
  std::vector<NameEntry> entries;
  std::vector<std::string> common;  // lower case
};

NameRegister parse_name_register(std::string_view where, std::string_view text,
                                 Diagnostics& diags);

// The words a name is known by: a person's surname, every other name's words of three letters
// or more that are not common.
std::vector<std::string> name_words(const NameEntry& e, const NameRegister& reg);

// Entries that clash: the same name twice, two names sharing a word (two Pruitt families, two
// boards called Tin Can), two persons sharing a first name (two Dennises), near-twins by
// `likeness` (words of their names, or persons' first names), two persons whose first names
// and surnames begin with the same two letters (Rudy Haines, Russ Haskins), and a name whose
// words run together make another's word (North Shore, Northshore Nexus), unless they are one
// family.
// Also pieces the register names that the issue does not have, and pieces listed for a name
// that never use it.
void check_name_register(std::string_view where, const NameRegister& reg,
                         const std::vector<Piece>& pieces, Diagnostics& diags);

// Every use of a registered name (for a person, of the surname) in a piece the register does not
// list for it: a second, unrelated somebody by the same name.
void check_names(const NameRegister& reg, const std::vector<Piece>& pieces, Diagnostics& diags);

}  // namespace content
