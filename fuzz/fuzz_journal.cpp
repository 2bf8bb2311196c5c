// The journal of a save of several files: read whole or refused, never a name
// outside its folder, never a name twice, and a journal written from what was
// read is the same bytes.
#include <set>

#include "FuzzSupport.h"
#include "data/Journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace drill;
  const std::string_view bytes = fuzz::Text(data, size);
  const auto change = ParseJournal(bytes, "");
  if (!change) return 0;
  for (const WholeFile& file : change->writes) {
    fuzz::Expect(file.path.find('/') == std::string::npos, "a file of the journal's folder");
  }
  // Letter case aside, as some systems ignore it.
  std::set<std::string> names;
  const auto folded = [](std::string name) {
    for (char& ch : name) ch = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    return name;
  };
  for (const WholeFile& file : change->writes) names.insert(folded(file.path));
  for (const std::string& path : change->removals) names.insert(folded(path));
  fuzz::Expect(names.size() == change->writes.size() + change->removals.size(),
               "every name once");
  fuzz::Expect(JournalBytes(*change) == bytes, "a journal reads back as written");
  return 0;
}
