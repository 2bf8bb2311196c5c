// Catalogue files for tests of the screens that choose from them, written out
// here on their own: each field, then CR LF.
#pragma once

#include <string>
#include <vector>

#include "data/Catalogue.h"

namespace drill::test {

struct EntrySpec {
  std::string name, key, mark;  // the name in UTF-8
};

// The bytes of a catalogue file; names are stored in code page 437.
std::string CatalogueText(const std::vector<EntrySpec>& entries);

// Entries "Eintrag 1" … "Eintrag n" with keys "K1xxxxxxxx" …, all marked `mark`.
std::vector<EntrySpec> NumberedEntries(int count, const std::string& mark = "-");

// The Name of catalogue position p in NumberedEntries.
std::string NumberedName(int position);

}  // namespace drill::test
