// The panel "Erläuterung" beside the solution view: why the right answers are
// right, in the question area, so that every crossed answer stays in sight
// while the trainee reads it. Below the question's text where both fit there,
// over the question where they do not (the trainee has read it by then). A
// question without an explanation shows the solution view alone, as it always did.
#pragma once

#include "data/Explanations.h"
#include "data/QuestionBank.h"
#include "quiz/Presentation.h"
#include "quiz/Quiz.h"
#include "ui/Panel.h"
#include "ui/Ui.h"

namespace drill {

// Where the panel stands for a question whose text ends on its line
// `questionLines` and an explanation of `explanationLines` lines.
struct ExplanationPlace {
  bool beside = true;    // below the question's text, which stays in sight
  Panel panel;           // always above the first answer's letter
  int captionRow = 0;    // the caption, and the "OK" at the row's right end
  int firstLineRow = 0;  // the explanation's first line; one line a row
  Panel ok;              // the "OK" button
};
ExplanationPlace PlaceExplanation(int questionLines, int explanationLines);

// The number of the question's last line that holds more than blanks.
int QuestionTextLines(const QuestionBank& bank);

// Over a solution view just drawn: the panel with the explanation's lines, and
// its "OK" (hotkey "o") when `withOk`. Draws nothing for an empty explanation.
// Returns the number of the "OK", or 0 when there is none.
int DrawExplanationBeside(Ui& ui, const QuestionBank& bank, const Explanation& lines, bool withOk);

// "Lösung" in the quiz: the solution view of the current question with its
// explanation beside it, until one input, as the solution view alone waits:
// the panel's "OK" (o, Enter, a click) goes on as every key and click of the
// solution view does.
void ShowExplainedSolution(QuizContext& context);

// The solution view with the explanation beside it, without a wait, for the
// exam's review, whose own buttons go on: the panel without its "OK". With
// `ownMarks`, the trainee's marks of the bank stand beside the crossed answers,
// their letters in kOwnMarkColour. No explanation: the solution view alone.
// Returns the view's buttons.
inline constexpr int kOwnMarkColour = 4;
ViewButtons DrawExplainedSolution(Ui& ui, const QuestionBank& bank, const Explanation& lines,
                                  bool ownMarks);

}  // namespace drill
