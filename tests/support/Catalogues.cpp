#include "support/Catalogues.h"

#include "base/Cp437.h"

namespace drill::test {

std::string CatalogueText(const std::vector<EntrySpec>& entries) {
  std::string bytes;
  for (const EntrySpec& e : entries)
    bytes += Cp437(e.name) + "\r\n" + e.key + "\r\n" + e.mark + "\r\n";
  return bytes;
}

std::string NumberedName(int position) {
  return "Eintrag " + std::to_string(position + 1);
}

std::vector<EntrySpec> NumberedEntries(int count, const std::string& mark) {
  std::vector<EntrySpec> entries;
  for (int p = 0; p < count; ++p) {
    std::string key = "K" + std::to_string(p + 1);
    key.resize(10, 'x');
    entries.push_back({NumberedName(p), key, mark});
  }
  return entries;
}

}  // namespace drill::test
