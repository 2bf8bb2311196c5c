#include "Categories.h"

#include <algorithm>
#include <cstdio>

#include "CourseLimits.h"
#include "ImportText.h"
#include "base/Cp437.h"

namespace drill::bank {
namespace {

// Codes: two digits each for complex, lesson and topic, four for the question.
constexpr int kMostEntries = 99;
constexpr int kMostQuestions = 9999;
constexpr size_t kMostCourseQuestions = QuestionBank::kMaxQuestions;
constexpr size_t kMostLessons = kMaxLessonFiles;
constexpr size_t kMostCatalogueEntries = kMaxEntries;

std::string Digits(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

std::string Key(const std::string& prefix) {
  return prefix + std::string(QuestionRecord::kIndexCodeWidth - prefix.size(), 'x');
}

SourceEntry Entry(const std::string& name, const std::string& prefix) {
  SourceEntry e;
  e.name = name;
  e.key = Key(prefix);
  return e;
}

// The platform's own levels above the teacher's categories: its contexts, and
// "top" as the first level in them. A "top" further down is the teacher's.
bool PlatformLevel(const std::string& part, bool first) {
  return part == "$course$" || part == "$system$" || part == "$module$" || part == "$cat1$" ||
         (first && part == "top");
}

std::optional<std::string> NameTrouble(const std::string& name) {
  if (Characters(name) > static_cast<size_t>(kMaxNameWidth)) {
    return "der Name »" + name + "« ist länger als " + std::to_string(kMaxNameWidth) + " Zeichen";
  }
  if (std::any_of(name.begin(), name.end(), [](char ch) { return ch >= 0 && ch < 0x20; })) {
    std::string shown = name;
    std::erase_if(shown, [](char ch) { return ch >= 0 && ch < 0x20; });
    return "der Name »" + shown + "« enthält ein Steuerzeichen";
  }
  bool ok = true;
  const std::string converted = Cp437(name, &ok);
  if (!ok) return "der Name »" + name + "« enthält Zeichen, die Codepage 437 nicht hat";
  if (converted.find(',') != std::string::npos || converted[0] == '"') {
    return "der Name »" + name + "« enthält ein Komma oder beginnt mit \"";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CategoryNames(const std::string& written, Category& category,
                                         int& transliterated) {
  // The stand-ins first, so that a name of non-breaking spaces is as empty as it looks.
  int count = 0;
  const std::string path = Transliterate(written, count);
  std::vector<std::string> parts;
  bool platformOnly = false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = Trim(path.substr(start, end - start));
    if (PlatformLevel(part, parts.empty())) {
      platformOnly = true;
    } else if (!part.empty()) {
      parts.push_back(part);
    }
    start = end + 1;
  }
  if (parts.empty() && platformOnly) {
    return "die Kategorie »" + Trim(path) +
           "« ist nur die oberste Ebene der Lernplattform und nennt keinen Komplex";
  }
  if (parts.empty()) return "die Kategorie hat keinen Namen";
  // Deeper levels join the topic's name.
  for (size_t i = 3; i < parts.size(); ++i) parts[2] += " / " + parts[i];
  if (parts.size() > 3) parts.resize(3);
  while (parts.size() < 3) parts.push_back(parts.back());
  for (const std::string& name : parts) {
    if (const auto trouble = NameTrouble(name)) return trouble;
  }
  transliterated += count;
  category.names = parts;
  return std::nullopt;
}

void CourseMaker::Add(const RawQuestion& raw, const Category& category) {
  try {
    int count = 0;
    SourceQuestion q = Fit(raw, count);
    q.code = CodeFor(category);
    q.place = {file_, raw.line};
    q.explanation = FeedbackExplanation(
        raw, [this](int line, const std::string& what) { Warn(line, what); }, count);
    course_.questions.push_back(std::move(q));
    transliterated_ += count;
  } catch (const Refusal& refusal) {
    LeaveOut(raw.line, refusal.reason);
  }
}

void CourseMaker::LeaveOut(int line, const std::string& reason) {
  problems_.push_back({{file_, line}, true, "Frage ausgelassen: " + reason});
}

void CourseMaker::Error(int line, const std::string& what) {
  problems_.push_back({{file_, line}, true, what});
}

void CourseMaker::Warn(int line, const std::string& what) {
  problems_.push_back({{file_, line}, false, what});
}

// Why the course cannot take one more question of the category, if it cannot.
std::optional<std::string> CourseMaker::Full(const Category& category) const {
  const auto& n = category.names;
  if (course_.questions.size() >= kMostCourseQuestions) {
    return "der Kurs hat schon " + std::to_string(kMostCourseQuestions) + " Fragen";
  }
  const auto complex = complexes_.find(n[0]);
  const bool newComplex = complex == complexes_.end();
  const bool newLesson = newComplex || !complex->second.lessons.count(n[1]);
  const bool newTopic = newLesson || !complex->second.lessons.at(n[1]).topics.count(n[2]);
  if (newComplex && course_.complexes.size() >= kMostCatalogueEntries) {
    return "der Kurs hat schon " + std::to_string(kMostCatalogueEntries) + " Komplexe";
  }
  if (newLesson && course_.lessons.size() >= kMostLessons) {
    return "der Kurs hat schon " + std::to_string(kMostLessons) + " Lektionen";
  }
  if (newTopic && course_.topics.size() >= kMostCatalogueEntries) {
    return "der Kurs hat schon " + std::to_string(kMostCatalogueEntries) + " Themen";
  }
  return std::nullopt;
}

std::string CourseMaker::CodeFor(const Category& category) {
  if (const auto full = Full(category)) throw Refusal{*full};
  const auto& n = category.names;
  auto [complex, newComplex] = complexes_.try_emplace(n[0]);
  if (newComplex) complex->second.number = static_cast<int>(complexes_.size());
  auto [lesson, newLesson] = complex->second.lessons.try_emplace(n[1]);
  if (newLesson) lesson->second.number = static_cast<int>(complex->second.lessons.size());
  auto [topic, newTopic] = lesson->second.topics.try_emplace(n[2]);
  if (newTopic) topic->second.number = static_cast<int>(lesson->second.topics.size());
  if (complex->second.number > kMostEntries || lesson->second.number > kMostEntries ||
      topic->second.number > kMostEntries || topic->second.questions >= kMostQuestions) {
    throw Refusal{"mehr als 99 Komplexe, Lektionen oder Themen oder 9999 Fragen in einem Thema"};
  }
  const std::string c = Digits(complex->second.number, 2);
  const std::string l = c + Digits(lesson->second.number, 2);
  const std::string t = l + Digits(topic->second.number, 2);
  if (newComplex) course_.complexes.push_back(Entry(n[0], c));
  if (newLesson) {
    lesson->second.entry = course_.lessons.size();
    course_.lessons.push_back(Entry(n[1], l));
  }
  if (newTopic) {
    course_.topics.push_back(Entry(n[2], t));
    course_.lessons[lesson->second.entry].topics.push_back(Key(t));
  }
  return t + Digits(++topic->second.questions, 4);
}

}  // namespace drill::bank
