// Which question comes next: in lesson mode the list in its order, with a
// notice after every pass; in the other modes an adaptive choice that prefers
// questions never answered right, holds the last ones asked back and lets a
// question answered right rest until the others have had their turn.
#pragma once

#include <vector>

#include "data/LearningData.h"
#include "quiz/Quiz.h"
#include "quiz/QuizState.h"
#include "ui/Ui.h"

namespace drill {

// Chooses the next question, loads, prepares and shows it: the answer loop
// follows. Without a question the quiz is left, without saving.
QuizStep NextQuestion(QuizContext& context);

// Lesson mode: the next list position, after the end of the list the first
// again, with the notice of a finished pass. Sets CurrentQuestion (0 for an
// empty list).
void SequentialPick(Ui& ui, const LearningList& list, QuizState& quiz);

// The other modes: sets CurrentQuestion (0 for an empty list) and puts it in
// front of the recent questions; may begin a new cycle in the list.
// The questions `skip` marks (by their number) are never chosen.
void AdaptivePick(LearningList& list, int selectedCount, QuizState& quiz,
                  const std::vector<bool>& skip = {});

// How many of the recent questions count: SelectedCount − 2, within 0 … 10.
int RecentLength(int selectedCount);

// The position the adaptive choice takes without a new cycle, or 0 when every
// position that may be chosen rests in the current cycle.
int AdaptivePosition(const LearningList& list, int selectedCount, const RecentList& recent,
                     const std::vector<bool>& skip = {});

// The random numbers of a task's variant, from the run's random numbers.
uint64_t TaskSeed(ScreenServices& screen);

}  // namespace drill
