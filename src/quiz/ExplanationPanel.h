// The panel "Erläuterung" after the solution view: why the right answers are
// right, over the lower part of the screen, so that the question above stays
// readable. A question without an explanation goes on as it always did.
#pragma once

#include "data/Explanations.h"
#include "quiz/Presentation.h"
#include "quiz/Quiz.h"
#include "ui/Panel.h"
#include "ui/Ui.h"

namespace drill {

// The panel covers the answers and the frame's buttons, below the question's panel.
inline constexpr Panel kExplanationPanel{2, 15, 78, 29};
inline constexpr Panel kExplanationOkPanel{3, 27, 13, 28};
inline constexpr int kExplanationFirstRow = 18;
inline constexpr int kExplanationColumn = 6;

// Draws the panel with its lines and its "OK"; returns the number of the "OK".
int DrawExplanation(Ui& ui, const Explanation& lines);

// The solution view and the explanation together, without a wait: the
// explanation stands in the question's area below its text, one row apart, in
// colour 1, so that the crossed answers stay in sight; where both do not fit
// there, the panel "Erläuterung" without its "OK" covers the lower part. No
// explanation: the solution view alone. With `ownMarks`, the trainee's marks
// of the bank stand beside the crossed answers, their letters in kOwnMarkColour.
// Returns the view's buttons.
inline constexpr int kOwnMarkColour = 4;
ViewButtons DrawExplainedSolution(Ui& ui, const QuestionBank& bank, const Explanation& lines,
                                  bool ownMarks);

// After the solution view: the panel, when the current question has an
// explanation, until its "OK" or the end of the run.
void ExplainSolution(QuizContext& context);

}  // namespace drill
