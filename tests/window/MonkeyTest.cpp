// A class of learners on the desktop window at random, judged after every step.
//
// Each step is one action of a learner (MonkeyPlay: the mouse's buttons, keys,
// fingers that tap, rest, slide, lift off the board, meet another finger or are
// cancelled, a screen reader's press actions, another window taking the focus,
// the window hidden or minimised, the screen's scale changed), drawn from the
// run's seed; the quiz draws its questions from the same seed, so a seed gives
// the same questions and the same actions. After every step MonkeyJudge judges
// what the learner sees and what a screen reader is told.
//
// When a check fails, the run prints its seed, the step and what failed, then
// looks for the shortest tail of its actions that still fails: it replays the
// last 1, 2, 3 ... 64 actions, each tail on a fresh window with the same
// questions (the quiz drawing from the seed again, the screen's scale back where
// it started), then the last 128, 256 ... actions, and bisects between the
// longest tail that passed and the shortest that failed; a tail fails when the
// same check fails at any of its steps. It prints the shortest tail found, and
// how to replay it: RAVELTO_MONKEY_SEED=<seed> RAVELTO_MONKEY_REPLAY=<first>-<last>.
// If even the whole run, replayed, does not fail, it says that the failure did
// not come back: a fault of the test's own, to be found.
//
// RAVELTO_MONKEY_SEED sets the seed (a fresh one otherwise), RAVELTO_MONKEY_STEPS
// the number of steps (10,000 unless told, a minute or two), RAVELTO_MONKEY_MINUTES a time to play
// for instead; RAVELTO_MONKEY_PICTURES a folder where a failing run leaves the
// window's picture at the failing step, and its board's under whatever covers it.
#include <gtest/gtest.h>

#include <QPixmap>
#include <QString>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "MonkeyJudge.h"
#include "MonkeyPlay.h"
#include "ToldRecord.h"
#include "window/BoardWidget.h"
#include "window/Form1.h"

namespace {

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// The quiz draws from the seed's neighbour, the actions from the seed.
std::uint64_t QuizSeed(std::uint64_t seed) { return seed + 1; }

// Plays actions[first..last] on a fresh window and judges each step; the step at which `check` first
// fails (any check when `check` is empty), and its failure. `played`, when given, gets what each step did.
std::optional<std::pair<std::size_t, Failure>> Replay(std::uint64_t seed, const std::vector<Action>& actions,
                                                      std::size_t first, std::size_t last,
                                                      const std::string& check,
                                                      std::vector<std::string>* played = nullptr)
{
    ToldRecord told;
    MonkeyPlay play(QuizSeed(seed));
    told.Restart(&play.Window());
    MonkeyJudge judge(play, told);
    for (std::size_t i = first; i <= last; ++i) {
        const std::string what = play.Play(actions[i]);
        if (played) played->push_back(std::to_string(i) + ": " + what);
        for (const Failure& f : judge.Judge()) {
            if (check.empty() || f.check == check) return std::pair(i, f);
        }
    }
    return std::nullopt;
}

// The first of the shortest tails of actions[0..last] that still fail `check`, as the file's first comment
// says.
std::optional<std::size_t> ShortestFailingTail(std::uint64_t seed, const std::vector<Action>& actions,
                                               std::size_t last, const std::string& check)
{
    const std::size_t all = last + 1;
    const auto fails = [&](std::size_t length) {
        return Replay(seed, actions, all - length, last, check).has_value();
    };
    std::size_t passed = 0;
    for (std::size_t length = 1; length <= std::min<std::size_t>(all, 64); ++length) {
        if (fails(length)) return all - length;
        passed = length;
    }
    std::size_t failed = 0;
    for (std::size_t length = 128; failed == 0; length *= 2) {
        if (length >= all) {
            if (passed >= all || !fails(all)) return std::nullopt;
            failed = all;
        } else if (fails(length)) {
            failed = length;
        } else {
            passed = length;
        }
    }
    while (failed - passed > 1) {
        const std::size_t middle = passed + (failed - passed) / 2;
        (fails(middle) ? failed : passed) = middle;
    }
    return all - failed;
}

TEST(Monkey, AClassOfLearnersJudgedAfterEveryStep)
{
    const std::uint64_t seed = EnvNumber("RAVELTO_MONKEY_SEED", std::random_device{}());
    const std::uint64_t minutes = EnvNumber("RAVELTO_MONKEY_MINUTES", 0);
    const std::uint64_t steps = EnvNumber("RAVELTO_MONKEY_STEPS", minutes ? UINT64_MAX : 10000);
    std::mt19937_64 g(seed);
    std::vector<Action> actions;

    // A tail of a run replayed alone, every step printed.
    if (const char* replay = std::getenv("RAVELTO_MONKEY_REPLAY"); replay && *replay) {
        char* dash = nullptr;
        const std::size_t first = std::strtoull(replay, &dash, 10);
        const std::size_t last = std::strtoull(dash + 1, nullptr, 10);
        for (std::size_t i = 0; i <= last; ++i) actions.push_back(DrawAction(g));
        std::cout << "monkey: replaying steps " << first << " to " << last
                  << " of RAVELTO_MONKEY_SEED=" << seed << std::endl;
        std::vector<std::string> played;
        const auto failed = Replay(seed, actions, first, last, "", &played);
        for (const std::string& line : played) std::cout << "  " << line << std::endl;
        if (failed) {
            ADD_FAILURE() << "step " << failed->first << ": " << failed->second.check << ": "
                          << failed->second.message;
        }
        return;
    }

    std::cout << "monkey: RAVELTO_MONKEY_SEED=" << seed << ", "
              << (minutes ? std::to_string(minutes) + " minutes" : std::to_string(steps) + " steps")
              << std::endl;
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::minutes(minutes);
    auto told = std::make_unique<ToldRecord>();
    auto play = std::make_unique<MonkeyPlay>(QuizSeed(seed));
    told->Restart(&play->Window());
    MonkeyJudge judge(*play, *told);
    for (const Failure& f : judge.Judge()) ADD_FAILURE() << "at the start: " << f.check << ": " << f.message;
    if (::testing::Test::HasFailure()) return;

    for (std::uint64_t i = 0; i < steps; ++i) {
        if (minutes && i % 64 == 0 && std::chrono::steady_clock::now() >= deadline) break;
        actions.push_back(DrawAction(g));
        const std::string what = play->Play(actions.back());
        const std::vector<Failure> failures = judge.Judge();
        if (failures.empty()) continue;

        std::ostringstream report;
        report << "seed " << seed << ", step " << i << " (" << what << "):\n";
        for (const Failure& f : failures) report << "  " << f.check << ": " << f.message << "\n";
        std::cout << report.str() << "monkey: looking for the shortest failing tail" << std::endl;
        const std::string check = failures.front().check;
        const int done = judge.QuestionsDone();
        if (const char* folder = std::getenv("RAVELTO_MONKEY_PICTURES"); folder && *folder) {
            const QString file = QString("%1/monkey-%2-%3.png").arg(folder).arg(seed).arg(i);
            const QString board = QString("%1/monkey-%2-%3-board.png").arg(folder).arg(seed).arg(i);
            play->Window().grab().save(file);
            play->Window().Picture1()->grab().save(board);
            report << "what the window showed: " << file.toStdString()
                   << ", its board under whatever covers it: " << board.toStdString() << "\n";
        }
        play.reset();
        told.reset();
        const std::optional<std::size_t> first = ShortestFailingTail(seed, actions, i, check);
        if (!first) {
            report << "the failure did not come back when the whole run was replayed on a fresh window\n";
        } else {
            report << "shortest failing tail (" << (i - *first + 1) << " of " << (i + 1)
                   << " steps), replay with "
                   << "RAVELTO_MONKEY_SEED=" << seed << " RAVELTO_MONKEY_REPLAY=" << *first << "-" << i
                   << ":\n";
            std::vector<std::string> played;
            const auto again = Replay(seed, actions, *first, i, check, &played);
            for (const std::string& line : played) report << "  " << line << "\n";
            if (again) report << "  fails at step " << again->first << ": " << again->second.message << "\n";
        }
        report << done << " questions done before it";
        ADD_FAILURE() << report.str();
        return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "monkey: " << actions.size() << " steps in " << seconds << " s, " << judge.QuestionsDone()
              << " questions done, " << judge.QuestionsPosed() << " posed" << std::endl;
    // The run reached every stage, so the checks saw each of them.
    EXPECT_GT(judge.QuestionsDone(), 0);
    EXPECT_GT(judge.QuestionsPosed(), 0);
}

}  // namespace
