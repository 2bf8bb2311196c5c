// What would go wrong in the trainer, found before a trainee sees it.
#include <algorithm>
#include <chrono>
#include <set>
#include <unordered_set>

#include "Course.h"
#include "CourseLimits.h"
#include "Profile.h"
#include "base/Cp437.h"
#include "data/Explanations.h"
#include "data/LearningList.h"
#include "data/QuestionBank.h"
#include "data/Task.h"

namespace drill::bank {
namespace {

struct Checker {
  std::vector<Problem> problems;

  void Error(const SourcePlace& place, std::string message) {
    problems.push_back({place, true, std::move(message)});
  }
  void Warning(const SourcePlace& place, std::string message) {
    problems.push_back({place, false, std::move(message)});
  }

  // A byte below the blank (a tab too, which the source refuses) is a control
  // character: build would write it, the trainer show it as a picture (0x03 a
  // heart), and dump give back that picture, not the byte.
  void ControlCharacters(const SourcePlace& place, const std::string& utf8) {
    const auto control = std::find_if(
        utf8.begin(), utf8.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; });
    if (control == utf8.end()) return;
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(*control);
    Error(place, std::string("das Steuerzeichen 0x") + kHex[byte >> 4] + kHex[byte & 15] +
                     " gehört in keinen Text (erlaubt sind Zeichen ab dem Leerzeichen)");
  }

  // The text in code page 437; reports characters the code page lacks and
  // control characters.
  std::string Text(const SourcePlace& place, const std::string& utf8) {
    ControlCharacters(place, utf8);
    bool ok = true;
    std::string text = Cp437(utf8, &ok);
    if (!ok) Error(place, "Zeichen, die es in Codepage 437 nicht gibt: \"" + utf8 + "\"");
    return text;
  }

  void Width(const SourcePlace& place, const std::string& utf8, int width, const char* what) {
    const size_t length = Text(place, utf8).size();
    if (length > static_cast<size_t>(width)) {
      Error(place, std::string(what) + " ist " + std::to_string(length) +
                       " Zeichen lang (höchstens " + std::to_string(width) + ")");
    }
  }
};

SourcePlace AnswerLinePlace(const SourceAnswer& answer, size_t line) {
  return {answer.place.file,
          line < answer.lineNumbers.size() ? answer.lineNumbers[line] : answer.place.line};
}

SourcePlace TextLinePlace(const SourceQuestion& q, size_t line) {
  return {q.place.file, line < q.textLineNumbers.size() ? q.textLineNumbers[line] : q.place.line};
}

SourcePlace ExplanationLinePlace(const SourceQuestion& q, size_t line) {
  return {q.place.file,
          line < q.explanationLineNumbers.size() ? q.explanationLineNumbers[line] : q.place.line};
}

void CheckExplanation(Checker& c, const SourceQuestion& q) {
  const size_t lines = q.explanation.size();
  if (lines > kMaxExplanationLines) {
    c.Error(ExplanationLinePlace(q, kMaxExplanationLines),
            "die Erläuterung hat " + std::to_string(lines) + " Zeilen (höchstens " +
                std::to_string(kMaxExplanationLines) + ")");
  }
  bool anyText = false;
  for (size_t l = 0; l < lines; ++l) {
    c.Width(ExplanationLinePlace(q, l), q.explanation[l], kMaxExplanationWidth,
            "die Zeile der Erläuterung");
    anyText = anyText || !q.explanation[l].empty();
  }
  if (lines > 0 && !anyText) c.Warning(ExplanationLinePlace(q, 0), "die Erläuterung ist leer");
}

SourcePlace TaskLinePlace(const SourceQuestion& q, int line) {
  return {q.place.file, line >= 0 && static_cast<size_t>(line) < q.taskLineNumbers.size()
                            ? q.taskLineNumbers[line]
                            : q.place.line};
}

// So many variants of a calculation are drawn to see that each can be computed.
constexpr int kCheckedVariants = 1000;
// So many of them are shown in the text, to see that every line keeps its width.
constexpr int kWidthVariants = 50;

// A line of the text or the explanation with the drawn values in it: every
// name must be the task's, and the line must keep its width for the ends of
// the ranges and some drawn variants.
void CheckShownLine(Checker& c, const SourcePlace& place, const std::string& utf8, const Task& task,
                    int width, const char* what) {
  const std::string line = Cp437(utf8);
  for (const std::string& name : UnknownNames(task, line)) {
    c.Error(place, "{" + Utf8(name) + "}: die Aufgabe hat keinen Wert dieses Namens");
  }
  if (task.kind != TaskKind::kCalculation) return;
  size_t widest = 0;
  std::string shown;
  for (int v = 0; v < kWidthVariants + 2; ++v) {
    const TaskVariant variant =
        v == 0   ? VariantOf(task, {})
        : v == 1 ? VariantOf(task, std::vector<int64_t>(task.values.size(), INT64_MAX))
                 : DrawVariant(task, static_cast<uint64_t>(v));
    if (!variant.fault.empty()) return;  // told by CheckVariants
    const std::string text = Substituted(task, variant, line);
    if (text.size() > widest) widest = text.size(), shown = text;
  }
  if (widest > static_cast<size_t>(width)) {
    c.Error(place, std::string(what) + " wird mit den gezogenen Zahlen " + std::to_string(widest) +
                       " Zeichen lang (höchstens " + std::to_string(width) + "): \"" + Utf8(shown) +
                       "\"");
  }
}

// A task: its code and text as a question's, its own lines by the rules of its
// kind, and every variant of a calculation computed and shown within its places.
void CheckTask(Checker& c, const SourceQuestion& q) {
  if (q.text.empty()) c.Warning(q.place, "die Aufgabe hat keinen Text");
  std::vector<std::string> lines;
  for (size_t l = 0; l < q.taskLines.size(); ++l) {
    lines.push_back(c.Text(TaskLinePlace(q, static_cast<int>(l)), q.taskLines[l]));
  }
  if (lines.empty()) {
    c.Error(q.place,
            "die Aufgabe hat keine Angaben (Werte und Ergebnis, Möglichkeiten und Aussagen "
            "oder Schritte)");
    return;
  }
  std::vector<TaskFault> faults;
  const auto task = ParseTask(*TaskKindOf(q.kind), lines, faults);
  for (const TaskFault& fault : faults) c.Error(TaskLinePlace(q, fault.line), fault.message);
  if (!task) return;
  if (const std::string fault = CheckVariants(*task, kCheckedVariants); !fault.empty()) {
    c.Error(TaskLinePlace(q, task->resultLine), fault);
  }
  for (size_t i = 0; i < q.text.size(); ++i) {
    CheckShownLine(c, TextLinePlace(q, i), q.text[i], *task, kMaxLineWidth, "die Zeile");
  }
  for (size_t l = 0; l < q.explanation.size(); ++l) {
    CheckShownLine(c, ExplanationLinePlace(q, l), q.explanation[l], *task, kMaxExplanationWidth,
                   "die Zeile der Erläuterung");
  }
}

// After "Lösung" the quiz shows the explanation below the question's text
// where both fit; a longer one takes the question's place, and the trainee
// reads it without the question beside the crossed answers.
void CheckExplanationBeside(Checker& c, const SourceQuestion& q) {
  const int lines = static_cast<int>(q.explanation.size());
  if (lines == 0 || lines > kMaxExplanationLines) return;
  if (q.text.size() > QuestionRecord::kTextLines) return;
  int textLines = 0;
  for (size_t i = 0; i < q.text.size(); ++i) {
    if (q.text[i].find_first_not_of(' ') != std::string::npos) textLines = static_cast<int>(i) + 1;
  }
  if (ExplanationFitsBeside(textLines, lines)) return;
  c.Warning(ExplanationLinePlace(q, 0),
            "Frage und Erläuterung haben zusammen " + std::to_string(textLines + lines) +
                " Zeilen (höchstens " + std::to_string(kExplanationLinesBeside) +
                "): nach der Lösung steht die Erläuterung an Stelle der Frage");
}

void CheckQuestion(Checker& c, const SourceQuestion& q) {
  const std::string code = c.Text(q.place, q.code);
  if (code.empty()) c.Error(q.place, "die Frage hat keinen Index-Code");
  if (code.size() > QuestionRecord::kIndexCodeWidth) {
    c.Error(q.place, "der Index-Code \"" + q.code + "\" ist länger als 10 Zeichen");
  }
  if (q.text.size() > QuestionRecord::kTextLines) {
    c.Error(q.place, "die Frage hat " + std::to_string(q.text.size()) + " Zeilen (höchstens 10)");
  }
  for (size_t i = 0; i < q.text.size(); ++i) {
    c.Width(TextLinePlace(q, i), q.text[i], kMaxLineWidth, "die Zeile");
  }
  if (q.IsTask()) {
    CheckTask(c, q);
    CheckExplanation(c, q);
    return;
  }
  if (q.text.empty()) c.Warning(q.place, "die Frage hat keinen Text");
  if (q.answers.size() > QuestionRecord::kAnswerSlots) {
    c.Error(q.answers[QuestionRecord::kAnswerSlots].place, "mehr als 5 Antworten");
  }
  bool anyRight = false;
  int rows = -1;
  for (const SourceAnswer& a : q.answers) {
    anyRight = anyRight || a.right;
    rows += 1 + static_cast<int>(a.lines.size());
    for (size_t l = 0; l < a.lines.size(); ++l) {
      const SourcePlace place = AnswerLinePlace(a, l);
      if (l == 0) {
        c.Width(place, a.lines[l], kMaxLineWidth, "die Antwortzeile");
        continue;
      }
      c.Width(place, a.lines[l], kMaxContinuationWidth, "die Folgezeile");
      if (a.lines[l].empty() || a.lines[l][0] == ' ') {
        c.Error(place, "eine Folgezeile, die mit einem Leerzeichen beginnt, wird nicht gezeigt");
      }
    }
    if (a.lines.size() > 1 + kMaxContinuationLines) {
      c.Error(a.place, "die Antwort hat mehr als 5 Zeilen");
    }
  }
  if (!anyRight) c.Error(q.place, "keine Antwort ist mit \"+\" als richtig markiert");
  if (rows > kMaxAnswerRows) {
    c.Error(q.place, "die Antworten reichen über Zeile 26 des Bildschirms hinaus (" +
                         std::to_string(rows) + " Zeilen, höchstens 11)");
  }
  CheckExplanation(c, q);
  CheckExplanationBeside(c, q);
}

// Calls `each` with the keys of an entry, one by one.
template <typename Each>
void ForEachKey(std::string_view keys, Each each) {
  for (size_t start = 0;;) {
    const size_t slash = keys.find('/', start);
    each(keys.substr(start, slash == std::string_view::npos ? keys.npos : slash - start));
    if (slash == std::string_view::npos) return;
    start = slash + 1;
  }
}

// The keys that select a question, by the rule the learning list uses: a
// 10-character key selects a code when it is one of the code's candidates.
// One set for the course, so that each key is one lookup.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

KeySet SelectingKeys(const std::vector<std::string>& codes) {
  KeySet keys;
  for (const std::string& code : codes) {
    for (int k = 1; k <= static_cast<int>(kKeyWidth); ++k) {
      std::string candidate = KeyCandidate(code, k);
      candidate.pop_back();  // the "/" that ends it
      keys.insert(std::move(candidate));
    }
  }
  return keys;
}

// So many faults of keys are told for one entry; the rest are counted.
constexpr int kToldKeyFaults = 10;

void CheckKeys(Checker& c, const SourceEntry& e, const KeySet& selecting) {
  int faults = 0;
  const auto fault = [&](std::string message) {
    if (++faults <= kToldKeyFaults) c.Error(e.place, std::move(message));
  };
  ForEachKey(c.Text(e.place, e.key), [&](std::string_view key) {
    const auto said = [key](const char* what) {
      return "der Schlüssel \"" + std::string(key) + "\" " + what;
    };
    if (key.find_first_of(",\"") != std::string::npos) {
      fault(said("enthält ein Komma oder ein \""));
    } else if (key.size() != kKeyWidth) {
      fault(said("hat nicht 10 Zeichen"));
    } else if (!selecting.contains(key)) {
      fault(said("wählt keine Frage aus"));
    }
  });
  if (faults > kToldKeyFaults) {
    c.Error(e.place,
            "und " + std::to_string(faults - kToldKeyFaults) + " weitere fehlerhafte Schlüssel");
  }
}

void CheckEntries(Checker& c, const std::vector<SourceEntry>& entries, const char* what,
                  const KeySet& codes) {
  if (entries.size() > kMaxEntries) {
    c.Error(entries[kMaxEntries].place, std::string("mehr als 301 Einträge in ") + what + " (" +
                                            std::to_string(entries.size()) + ")");
  }
  if (entries.empty()) c.Warning({what, 0}, "keine Einträge");
  for (const SourceEntry& e : entries) {
    if (e.name.empty()) c.Error(e.place, "der Eintrag hat keinen Namen");
    c.Width(e.place, e.name, kMaxNameWidth, "der Name");
    // The rules hold for the text as the trainer gets it, in code page 437.
    const std::string name = Cp437(e.name);
    if (name.find(',') != std::string::npos || (!name.empty() && name[0] == '"')) {
      c.Error(e.place, "ein Name darf kein Komma enthalten und nicht mit \" beginnen");
    }
    if (e.key.empty()) {
      c.Error(e.place, "der Eintrag \"" + e.name + "\" hat keinen Schlüssel");
      continue;
    }
    CheckKeys(c, e, codes);
  }
}

void CheckLessons(Checker& c, const Course& course, const std::vector<std::string>& codes) {
  if (course.lessons.size() > kMaxLessonFiles) {
    c.Error(course.lessons[kMaxLessonFiles].place,
            "mehr als 41 Lektionen: nur die ersten 41 haben Lektionsdateien");
  }
  std::set<std::string> topicKeys;
  for (const SourceEntry& t : course.topics) topicKeys.insert(t.key);
  for (const SourceEntry& lesson : course.lessons) {
    for (const std::string& key : lesson.topics) {
      if (!topicKeys.count(key))
        c.Error(lesson.place, "kein Thema hat den Schlüssel \"" + key + "\"");
    }
  }
  // Every question must be reachable through some lesson.
  // A matcher a lesson, so that no copy of all the keys is made at once.
  std::vector<KeyMatcher> lessons;
  for (const SourceEntry& lesson : course.lessons) lessons.emplace_back(Cp437(lesson.key) + "/");
  const auto reached = [&lessons](const std::string& code) {
    return std::any_of(lessons.begin(), lessons.end(),
                       [&code](const KeyMatcher& lesson) { return lesson.Selects(code); });
  };
  for (size_t q = 0; q < course.questions.size(); ++q) {
    if (!reached(codes[q])) {
      c.Error(course.questions[q].place,
              "keine Lektion erreicht die Frage " + course.questions[q].code);
    }
  }
}

// A lesson's name is cut in the lesson details of the statistics beyond their
// columns: "Kaufleute und Unternehmensfo" says less than a shorter name.
void CheckLessonNames(Checker& c, const std::vector<SourceEntry>& lessons) {
  for (const SourceEntry& lesson : lessons) {
    const size_t width = Cp437(lesson.name).size();
    if (width <= kLessonDetailsWidth) continue;
    c.Warning(lesson.place, "der Name der Lektion \"" + lesson.name + "\" hat " +
                                std::to_string(width) + " Zeichen; die Lektionsdetails zeigen " +
                                std::to_string(kLessonDetailsWidth) + " davon");
  }
}

// A question that rests on the figures or the law of a year before `year`
// may teach what no longer holds: its author looks at it again.
void CheckYears(Checker& c, const Course& course, int year) {
  for (const SourceQuestion& q : course.questions) {
    if (q.year > 0 && q.year < year) {
      c.Warning(q.yearPlace, "die Frage " + q.code + " hat den Stand " + std::to_string(q.year) +
                                 "; im Jahr " + std::to_string(year) +
                                 " sind ihre Zahlen und ihr Recht zu prüfen");
    }
  }
}

}  // namespace

int CurrentYear() {
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  return static_cast<int>(std::chrono::year_month_day{today}.year());
}

std::vector<Problem> CheckCourse(const Course& course, int year) {
  Checker c;
  CheckYears(c, course, year > 0 ? year : CurrentYear());
  if (course.questions.size() > QuestionBank::kMaxQuestions) {
    c.Error(course.questions[QuestionBank::kMaxQuestions].place,
            "mehr als 1200 Fragen (" + std::to_string(course.questions.size()) + ")");
  }
  if (course.questions.empty()) c.Error({kQuestionFolder, 0}, "der Kurs hat keine Fragen");
  std::vector<std::string> codes;
  for (const SourceQuestion& q : course.questions) {
    CheckQuestion(c, q);
    codes.push_back(Cp437(q.code));
  }
  const KeySet selecting = SelectingKeys(codes);
  CheckEntries(c, course.lessons, kLessonSource, selecting);
  CheckEntries(c, course.topics, kTopicSource, selecting);
  CheckEntries(c, course.complexes, kComplexSource, selecting);
  CheckLessons(c, course, codes);
  if (!course.identity.present) {
    c.Error({kIdentitySource, 0},
            "kurs.txt fehlt: sie nennt den Kurs und seine Fassung (»Kurs: Name« und »Fassung: "
            "2027-01-04«), damit eine neue Fassung den Lernstand übernehmen kann");
  }
  CheckLessonNames(c, course.lessons);
  if (!course.logo.present) {
    c.Warning({kLogoSource, 0}, "kein Logo: das Hauptmenü zeigt dann keines");
  } else if (course.logo.width != 640 || course.logo.height > 480) {
    c.Error(course.logo.place, "das Logo muss 640 Bildpunkte breit und höchstens 480 hoch sein");
  }
  const auto patterns = PatternWarnings(course);
  c.problems.insert(c.problems.end(), patterns.begin(), patterns.end());
  return c.problems;
}

}  // namespace drill::bank
