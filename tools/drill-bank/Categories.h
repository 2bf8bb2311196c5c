// The course's structure from the categories of a quiz program: each path
// "Komplex/Lektion/Thema" a complex, a lesson and a topic, and every question
// its index code under them ("0102030004"), every entry its key.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Course.h"
#include "Fitting.h"

namespace drill::bank {

struct Category {
  std::vector<std::string> names;  // complex, lesson, topic
  int line = 0;
};

// The three names of a category path, or why the path cannot name them. A
// shorter path repeats its last name, deeper levels join the topic's name,
// and the platform's own levels above the teacher's ("$course$", the first
// "top") are skipped. `transliterated` counts the stand-ins the names got.
std::optional<std::string> CategoryNames(const std::string& path, Category& category,
                                         int& transliterated);

// Collects the questions that fit into a course, and the problems of the rest.
class CourseMaker {
 public:
  CourseMaker(const std::string& file, std::vector<Problem>& problems)
      : file_(file), problems_(problems) {}

  // The question under the category, or the reason it is left out.
  void Add(const RawQuestion& raw, const Category& category);
  void LeaveOut(int line, const std::string& reason);
  void Error(int line, const std::string& what);
  void Warn(int line, const std::string& what);
  // The characters given a stand-in in the questions that came in.
  int& Transliterated() { return transliterated_; }
  Course Take() { return std::move(course_); }

 private:
  struct Topic {
    int number = 0, questions = 0;
  };
  struct Lesson {
    int number = 0;
    size_t entry = 0;
    std::map<std::string, Topic> topics;
  };
  struct Complex {
    int number = 0;
    std::map<std::string, Lesson> lessons;
  };

  std::optional<std::string> Full(const Category& category) const;
  std::string CodeFor(const Category& category);

  std::string file_;
  std::vector<Problem>& problems_;
  Course course_;
  std::map<std::string, Complex> complexes_;
  int transliterated_ = 0;
};

}  // namespace drill::bank
