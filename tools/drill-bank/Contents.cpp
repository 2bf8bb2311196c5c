// What a course covers, as the Markdown page docs/kurs.md shows it: its size,
// then each complex with the table of its lessons, their topics and the
// number of questions of each. `drill-bank inhalt` prints it, so that the
// page follows the course by one command.
#include "Contents.h"

#include <algorithm>

namespace drill::bank {
namespace {

// The leading parts of the codes an entry's keys select ("0103" of "0103xxxxxx").
std::vector<std::string> Prefixes(const std::string& keys) {
  std::vector<std::string> prefixes;
  for (size_t start = 0; start <= keys.size();) {
    const size_t end = std::min(keys.find('/', start), keys.size());
    const std::string key = keys.substr(start, end - start);
    prefixes.push_back(key.substr(0, key.find('x')));
    start = end + 1;
  }
  return prefixes;
}

bool Selects(const SourceEntry& entry, const std::string& code) {
  const auto prefixes = Prefixes(entry.key);
  return std::any_of(prefixes.begin(), prefixes.end(),
                     [&](const std::string& p) { return code.starts_with(p); });
}

std::string Count(const Course& course, const SourceEntry& entry) {
  return std::to_string(
      std::count_if(course.questions.begin(), course.questions.end(),
                    [&](const SourceQuestion& q) { return Selects(entry, q.code); }));
}

std::string Topics(const Course& course, const SourceEntry& lesson) {
  std::string topics;
  for (const std::string& key : lesson.topics) {
    const auto topic = std::find_if(course.topics.begin(), course.topics.end(),
                                    [&](const SourceEntry& t) { return t.key == key; });
    if (topic == course.topics.end()) continue;
    topics += (topics.empty() ? "" : ", ") + topic->name + " (" + Count(course, *topic) + ")";
  }
  return topics;
}

std::string Explained(const Course& course) {
  const auto explained =
      std::count_if(course.questions.begin(), course.questions.end(),
                    [](const SourceQuestion& q) { return !q.explanation.empty(); });
  if (explained == static_cast<long>(course.questions.size())) {
    return "jede Frage hat eine Erläuterung";
  }
  return std::to_string(explained) + " Fragen haben eine Erläuterung";
}

}  // namespace

std::string CourseTables(const Course& course) {
  std::string text;
  for (const SourceEntry& complex : course.complexes) {
    text += std::string(text.empty() ? "" : "\n") + "## " + complex.name + " (" +
            Count(course, complex) + " Fragen, Schlüssel `" + complex.key + "`)\n\n" +
            "| Lektion | Fragen | Themen (Fragen) |\n|---|---|---|\n";
    for (const SourceEntry& lesson : course.lessons) {
      if (!Selects(complex, Prefixes(lesson.key).front())) continue;
      text += "| " + lesson.name + " | " + Count(course, lesson) + " | " + Topics(course, lesson) +
              " |\n";
    }
  }
  return text;
}

std::string CourseContents(const Course& course, const std::string& folder) {
  return "# Was der mitgelieferte Kurs abdeckt\n\nDer Kurs in `" + folder + "` hat " +
         std::to_string(course.questions.size()) + " Fragen in " +
         std::to_string(course.complexes.size()) + " Komplexen, " +
         std::to_string(course.lessons.size()) + " Lektionen und " +
         std::to_string(course.topics.size()) + " Themen; " + Explained(course) +
         ". Die Zahlen stehen hinter den Namen; die Schlüssel zeigen, wie die Indexcodes der "
         "Fragen gegliedert sind (siehe `docs/course-format.md`). Diese Seite schreibt "
         "`drill-bank inhalt " +
         folder + "`.\n\n" + CourseTables(course);
}

}  // namespace drill::bank
