#pragma once

// Judges the window after every step of a random play by what the learner
// sees and what assistive technology is told, not by the quiz's own state:
// the discs painted on the board against the points whose accessible objects
// say 印あり and against the graph of the equation shown, worked out in whole
// numbers; the stage the controls show; the hint; the question posed by
// 「出題」; the touch's magnified view and the keyboard ring against what the
// learner did; where the focus is after a key; every accessible text against
// what was last told of it; the words a press said, against what is true now.
// The quiz's own state is held to what is seen as well.
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "MonkeyPlay.h"
#include "ShownQuestion.h"

class ToldRecord;

// A check that failed: its name (the same check failing again is the same fault) and what it saw.
struct Failure {
    std::string check;
    std::string message;
};

class MonkeyJudge {
public:
    // Judges `play`'s window, as it is now the first question's start.
    MonkeyJudge(const MonkeyPlay& play, ToldRecord& told);

    // The checks that fail after the step just played; none when all is well.
    std::vector<Failure> Judge();

    int QuestionsDone() const { return questionsDone_; }
    int QuestionsPosed() const { return questionsPosed_; }

private:
    enum class Seen { ShapeChoice, Marking, Done };
    using Point = std::pair<int, int>;  // the learner's (x, y)

    const MonkeyPlay& play_;
    ToldRecord& told_;
    // What the last step left.
    int number_ = 1;
    Seen stage_ = Seen::ShapeChoice;
    std::set<Point> discs_;
    bool wrongFamilyPicked_ = false;  // in this question, since its last right pick
    std::optional<bool> lastPickLine_;
    int questionsDone_ = 0;
    int questionsPosed_ = 0;
};
