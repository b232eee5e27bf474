#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quiz/Speech.h"
#include "support/QuizFixture.h"

namespace {

struct SpokenCase {
    int kind, value;  // as ScriptedRandom::PushValue takes them
    bool negative;
    const char* spoken;
};

class SpokenEquation : public QuizFixture, public ::testing::WithParamInterface<SpokenCase> {};

TEST_P(SpokenEquation, ThePanelNamesTheWholeEquationAsItIsRead)
{
    const SpokenCase& c = GetParam();
    StartWith(c.kind, c.value, c.negative);
    ASSERT_FALSE(form.spoken.empty());
    EXPECT_EQ(form.spoken.front(), std::string("Name Label2 ") + c.spoken);
}

INSTANTIATE_TEST_SUITE_P(EveryKindAndSign, SpokenEquation,
                         ::testing::Values(SpokenCase{1, 3, false, "ｙ＝3χ"},                //
                                           SpokenCase{1, 8, true, "ｙ＝マイナス 8χ"},        //
                                           SpokenCase{2, 8, true, "ｙ＝マイナス 8分のχ"},    // y = -x/8
                                           SpokenCase{2, 2, false, "ｙ＝2分のχ"},            //
                                           SpokenCase{3, 29, false, "ｙ＝7分の5χ"},          // slot 29 is 5/7
                                           SpokenCase{3, 31, true, "ｙ＝マイナス 7分の8χ"},  // slot 31 is 8/7
                                           SpokenCase{4, 12, false, "ｙ＝χ分の12"},          //
                                           SpokenCase{4, 16, true, "ｙ＝マイナス χ分の16"}));

using Announcements = QuizFixture;

// Everything a screen reader is told while one question of y = -2x is played.
TEST_F(Announcements, OneQuestionTellsEachRealChangeOnce)
{
    StartWith(1, 2, true);  // y = -2x: the board points (X, 2X)
    random.PushValue(4, 6, false);
    const std::vector<std::string> told_at_start{
        "Name Label2 ｙ＝マイナス 2χ", "Description Command11 第1問。ｙ＝マイナス 2χ。グラフの形はどれ？",
        "Description Picture1 答えのボタンで隠れている。先にグラフの形を選ぶ"};
    EXPECT_EQ(form.spoken, told_at_start);

    const auto toldBy = [this](auto action) {
        const std::size_t before = form.spoken.size();
        action();
        return std::vector<std::string>(form.spoken.begin() + static_cast<long>(before), form.spoken.end());
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(toldBy([this] { Click(13); }), V{"Announce ～χは比例"})
        << "a wrong pick leaves the board covered";
    EXPECT_EQ(toldBy([this] { Click(14); }), V{"Announce ～χは比例"}) << "the same hint, heard again";
    EXPECT_EQ(toldBy([this] { Click(12); }), V{"Description Picture1 印なし。あと3つ"});
    EXPECT_EQ(toldBy([this] { ClickBoard(-1, -2); }), V{"Description Picture1 印：(－1, 2)。あと2つ"});
    EXPECT_EQ(toldBy([this] { ClickBoard(3, 3); }), V{}) << "a click off the graph changes nothing";
    EXPECT_EQ(toldBy([this] { ClickBoard(1, 2); }),
              V{"Description Picture1 印：(－1, 2)、(1, －2)。あと1つ"});
    EXPECT_EQ(toldBy([this] { ClickBoard(1, 2); }), V{"Description Picture1 印：(－1, 2)。あと2つ"});
    EXPECT_EQ(toldBy([this] { ClickBoard(1, 2); }),
              V{"Description Picture1 印：(－1, 2)、(1, －2)。あと1つ"});
    EXPECT_EQ(toldBy([this] { ClickBoard(0, 0); }),
              (V{"Description Command1 答えのグラフが描かれた。OK!　次の問題だ！",
                 "Description Picture1 印：(－1, 2)、(0, 0)、(1, －2)。答えのグラフが描かれた"}));
    EXPECT_EQ(toldBy([this] { ClickBoard(2, 4); }), V{}) << "clicks in the done stage change nothing";
    EXPECT_EQ(toldBy([this] { quiz.Command1_Click(); }),
              (V{"Name Label2 ｙ＝χ分の6", "Description Command11 第2問。ｙ＝χ分の6。グラフの形はどれ？",
                 "Description Picture1 答えのボタンで隠れている。先にグラフの形を選ぶ"}));
}

// A pick of the right family in the wrong direction shows nothing, and says nothing; once a pick of the
// wrong family has shown the hint, every pick rewrites it and says the words it now shows.
TEST_F(Announcements, AHintIsSaidOnlyAsItShows)
{
    StartWith(1, 2, true);  // y = -2x: a falling line
    const auto toldBy = [this](auto action) {
        const std::size_t before = form.spoken.size();
        action();
        return std::vector<std::string>(form.spoken.begin() + static_cast<long>(before), form.spoken.end());
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(toldBy([this] { Click(11); }), V{}) << "a rising line: the right family, no hint shows";
    EXPECT_EQ(toldBy([this] { Click(13); }), V{"Announce ～χは比例"});
    EXPECT_EQ(toldBy([this] { Click(11); }), V{"Announce χ分の は反比例"}) << "the hint shown, rewritten";
}

// What the board says as it takes the focus: the instruction and what is still needed while the points
// are marked; once the question is done, its marks and the answer graph, never "あと0つ".
TEST_F(Announcements, TheBoardsEntryWordsBelongToTheStage)
{
    StartWith(1, 2, true);  // y = -2x: the board points (X, 2X)
    PickRightShape();
    ClickBoard(-1, -2);
    EXPECT_EQ(Speech::BoardEntry(quiz.State()), "座標を３つ指定せよ。印：(－1, 2)。あと2つ");
    ClickBoard(0, 0);
    ClickBoard(1, 2);
    ASSERT_EQ(quiz.State().stage, Stage::Done);
    EXPECT_EQ(Speech::BoardEntry(quiz.State()), "印：(－1, 2)、(0, 0)、(1, －2)。答えのグラフが描かれた");
}

TEST(BoardDescription, CountsWhatAHyperbolaStillNeeds)
{
    QuizState state;
    state.kind = 4;
    state.coefficient = -8;
    state.marks[8 + 8][1 + 8] = 1;    // board (8, 1), the learner's (8, -1)
    state.marks[-1 + 8][-8 + 8] = 1;  // board (-1, -8), the learner's (-1, 8)
    EXPECT_EQ(Speech::BoardDescription(Stage::Marking, state), "印：(－1, 8)、(8, －1)。あと2つ");
    EXPECT_EQ(Speech::BoardDescription(Stage::Marking, QuizState{.kind = 4}), "印なし。あと4つ");
}

}  // namespace
