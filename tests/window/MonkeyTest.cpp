#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <iostream>
#include <random>
#include <set>
#include <sstream>

#include "WindowFixture.h"
#include "quiz/ClockRandomSource.h"
#include "quiz/RandomSource.h"

namespace {

enum class Stage { ShapeChoice, Marking, Done };

const char* StageName(Stage s)
{
    switch (s) {
    case Stage::ShapeChoice: return "shape choice";
    case Stage::Marking: return "point marking";
    case Stage::Done: return "done";
    }
    return "?";
}

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// The quiz's draws, seeded from the monkey's seed so that a run replays exactly.
class SeededRandom final : public RandomSource {
public:
    void Seed(std::uint64_t seed) { generator_.seed(seed); }
    void SeedFromClock() override {}
    double Next() override { return ClockRandomSource::DrawFromBits(generator_()); }

private:
    std::mt19937_64 generator_;
};

// Random real input through the real window: presses and releases of every
// mouse button anywhere, double clicks, drags and keys, checking after every
// event that the quiz is in a state its rules allow.
// RAVELTO_MONKEY_EVENTS sets the number of events, RAVELTO_MONKEY_SEED replays a run.
class Monkey : public WindowFixture {
protected:
    // Opens the window with the quiz drawing from `seed` instead of scripted draws.
    void Open(std::uint64_t seed)
    {
        quizRandom.Seed(seed);
        form = std::make_unique<Form1>(quizRandom);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        window = form->windowHandle();
    }

    // The stage as the controls' visibility tells it; fails if they tell none.
    Stage CurrentStage(const std::string& where)
    {
        const bool a = W(Control::Command11)->isVisible();
        const bool answersAgree = W(Control::Command12)->isVisible() == a &&
                                  W(Control::Command13)->isVisible() == a &&
                                  W(Control::Command14)->isVisible() == a;
        const bool done = W(Control::Command1)->isVisible();
        EXPECT_TRUE(answersAgree) << where << ": the answer buttons differ in visibility";
        EXPECT_FALSE(a && done) << where << ": answer buttons and 出題 both visible";
        EXPECT_FALSE(done && W(Control::Label9)->isVisible()) << where << ": 出題 and the hint both visible";
        return a ? Stage::ShapeChoice : done ? Stage::Done : Stage::Marking;
    }

    int MarkCount(const std::string& where)
    {
        const Quiz& quiz = form->QuizLogic();
        const QuizState& s = quiz.State();
        int count = 0;
        for (int column = 0; column < 21; ++column) {
            for (int row = 0; row < 21; ++row) {
                if (s.marks[column][row] == 0) continue;
                const int X = column - 8, Y = row - 8;
                EXPECT_EQ(s.marks[column][row], 1) << where;
                EXPECT_TRUE(X >= -8 && X <= 8 && Y >= -8 && Y <= 8) << where << ": mark off the lattice";
                EXPECT_TRUE(quiz.IsOnGraph(X, Y))
                    << where << ": mark at " << X << ", " << Y << " off the graph";
                EXPECT_FALSE(s.kind == 4 && X == 0) << where << ": mark on the axis of a hyperbola";
                ++count;
            }
        }
        return count;
    }

    void Check(const std::string& where)
    {
        const Stage stage = CurrentStage(where);
        const QuizState& s = form->QuizLogic().State();
        const int needed = s.kind == 4 ? 4 : 3;
        const int count = MarkCount(where);
        if (stage == Stage::Done) {
            EXPECT_EQ(count, needed) << where;
        } else {
            EXPECT_LT(count, needed) << where;
        }
        if (stage == Stage::ShapeChoice) {
            EXPECT_EQ(count, 0) << where << ": a mark while the answer buttons cover the board";
        }

        const int number = s.questionNumber;
        if (number != lastNumber) {
            EXPECT_EQ(number, lastNumber + 1) << where;
            EXPECT_EQ(lastStage, Stage::Done)
                << where << ": a question was posed from " << StageName(lastStage);
            EXPECT_EQ(stage, Stage::ShapeChoice) << where;
            ++questionsPosed;
        } else {
            // Within a question the stages only move forward.
            EXPECT_GE(static_cast<int>(stage), static_cast<int>(lastStage))
                << where << ": " << StageName(lastStage) << " -> " << StageName(stage);
        }
        if (stage == Stage::Done && lastStage != Stage::Done) ++questionsDone;
        lastStage = stage;
        lastNumber = number;
    }

    QPoint AnyPoint(std::mt19937_64& g)
    {
        std::uniform_int_distribution<int> pick(0, 9);
        const int where = pick(g);
        if (where < 5) {  // the board's square, where the answer buttons lie too
            return QPoint(std::uniform_int_distribution<int>(208, 407)(g),
                          std::uniform_int_distribution<int>(80, 279)(g));
        }
        if (where < 7) {  // where "出題" and the hint show
            return QPoint(std::uniform_int_distribution<int>(8, 200)(g),
                          std::uniform_int_distribution<int>(216, 256)(g));
        }
        return QPoint(std::uniform_int_distribution<int>(0, 413)(g),
                      std::uniform_int_distribution<int>(0, 317)(g));
    }

    // A window point over a lattice point of the graph, so that questions get done.
    QPoint GraphPoint(std::mt19937_64& g)
    {
        std::vector<QPoint> points;
        for (int X = -8; X <= 8; ++X)
            for (int Y = -8; Y <= 8; ++Y)
                if (form->QuizLogic().IsOnGraph(X, Y)) points.push_back(WindowPixel(X, Y));
        return points[std::uniform_int_distribution<std::size_t>(0, points.size() - 1)(g)];
    }

    // Sends one random event and says what it was.
    std::string SendOne(std::mt19937_64& g)
    {
        static const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::RightButton,
                                                  Qt::MiddleButton};
        const Qt::MouseButton button = buttons[std::uniform_int_distribution<int>(0, 3)(g)];
        const Qt::KeyboardModifiers mods =
            std::uniform_int_distribution<int>(0, 7)(g) == 0 ? Qt::ShiftModifier : Qt::NoModifier;
        std::ostringstream what;
        switch (std::uniform_int_distribution<int>(0, 15)(g)) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const QPoint at = AnyPoint(g);
            QTest::mouseClick(window, button, mods, at);
            what << "click " << button << " at " << at.x() << "," << at.y();
            break;
        }
        case 4:
        case 5: {
            const QPoint at = GraphPoint(g);
            QTest::mouseClick(window, button, mods, at);
            what << "click " << button << " on the graph at " << at.x() << "," << at.y();
            break;
        }
        case 6: {
            const QPoint at = AnyPoint(g);
            QTest::mousePress(window, button, mods, at);
            held.insert(button);
            what << "press " << button << " at " << at.x() << "," << at.y();
            break;
        }
        case 7: {
            const QPoint at = AnyPoint(g);
            const Qt::MouseButton b = held.empty() ? button : *held.begin();
            QTest::mouseRelease(window, b, mods, at);
            held.erase(b);
            what << "release " << b << " at " << at.x() << "," << at.y();
            break;
        }
        case 8: {
            const QPoint at = AnyPoint(g);
            QTest::mouseDClick(window, button, mods, at);
            what << "double click " << button << " at " << at.x() << "," << at.y();
            break;
        }
        case 9: {
            const QPoint from = AnyPoint(g), to = AnyPoint(g);
            QTest::mousePress(window, button, mods, from);
            QTest::mouseMove(window, (from + to) / 2);
            QTest::mouseMove(window, to);
            QTest::mouseRelease(window, button, mods, to);
            what << "drag " << button << " from " << from.x() << "," << from.y() << " to " << to.x() << ","
                 << to.y();
            break;
        }
        default: {
            static const Qt::Key keys[] = {Qt::Key_Tab,   Qt::Key_Backtab, Qt::Key_Space,
                                           Qt::Key_Space, Qt::Key_Return,  Qt::Key_Escape};
            const Qt::Key key = keys[std::uniform_int_distribution<int>(0, 5)(g)];
            QTest::keyClick(window, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            what << "key " << QKeySequence(key).toString().toStdString();
            break;
        }
        }
        return what.str();
    }

    SeededRandom quizRandom;
    QWindow* window = nullptr;
    std::set<Qt::MouseButton> held;
    Stage lastStage = Stage::ShapeChoice;
    int lastNumber = 1;
    int questionsPosed = 0;
    int questionsDone = 0;
};

TEST_F(Monkey, RandomInputNeverBreaksTheRules)
{
    const std::uint64_t seed = EnvNumber("RAVELTO_MONKEY_SEED", std::random_device{}());
    const std::uint64_t events = EnvNumber("RAVELTO_MONKEY_EVENTS", 20000);
    std::cout << "monkey: " << events << " events, RAVELTO_MONKEY_SEED=" << seed << std::endl;
    std::mt19937_64 g(seed);
    Open(seed + 1);
    if (HasFatalFailure()) return;

    Check("at start");
    for (std::uint64_t i = 0; i < events; ++i) {
        const std::string what = SendOne(g);
        if (i % 64 == 0) QCoreApplication::processEvents();  // let the window paint now and then
        Check("event " + std::to_string(i) + " (" + what + "), seed " + std::to_string(seed));
        if (::testing::Test::HasFailure()) break;
    }
    std::cout << "monkey: " << questionsDone << " questions done, " << questionsPosed << " posed"
              << std::endl;
    // The run reached every stage, so the checks saw each of them.
    EXPECT_GT(questionsDone, 0);
    EXPECT_GT(questionsPosed, 0);
}

}  // namespace
