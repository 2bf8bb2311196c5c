// The fitting of an imported question to the bank's record: its text and
// answers wrapped into the record's lines, its feedback into the explanation,
// or the reason, in the tool's words, why it does not fit.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Course.h"

namespace drill::bank {

// A feedback text of a quiz program, with the line it stands on.
struct Feedback {
  std::string text;
  int line = 0;
};

struct RawAnswer {
  bool right = false;
  std::string text;
  Feedback feedback;  // shown by a quiz program to one who chose the answer
};

// A question as a reader found it: UTF-8 texts, "\n" where a line must break.
struct RawQuestion {
  int line = 0;
  std::string text;
  std::vector<RawAnswer> answers;
  Feedback general;      // shown to everyone after the question: the explanation
  bool picture = false;  // the question shows a picture, which the trainer cannot
  // A task ("rechnen", "zuordnung", "reihenfolge") and its lines in the
  // course's own form; empty for a multiple-choice question.
  std::string kind;
  std::vector<std::string> taskLines;
};

// A question left out, with the reason.
struct Refusal {
  std::string reason;
};

// The question as a record holds it (without its code and place), or a Refusal.
// `transliterated` grows by the characters given a stand-in, once it fits.
SourceQuestion Fit(const RawQuestion& raw, int& transliterated);

// A warning at the line of the feedback that is left out.
using Warner = std::function<void(int line, const std::string& what)>;

// The general feedback first, then "Zu »answer«: feedback" for each answer
// with one, as long as it fits the panel's eight lines.
std::vector<std::string> FeedbackExplanation(const RawQuestion& raw, const Warner& warn,
                                             int& transliterated);

}  // namespace drill::bank
