#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>

#include "quiz/RandomSource.h"

// A random source that hands out the draws a test scripts, in order.
class ScriptedRandom final : public RandomSource {
public:
    void SeedFromClock() override { ++seeds; }
    double Next() override
    {
        ++drawsTaken;
        if (draws_.empty()) {
            ADD_FAILURE() << "the quiz drew more often than the test scripted";
            return 0.0;
        }
        const double r = draws_.front();
        draws_.pop_front();
        return r;
    }

    void Push(double r)
    {
        EXPECT_TRUE(r >= 0.0 && r < 1.0) << "a draw must lie in [0, 1): " << r;
        draws_.push_back(r);
    }
    void Push(std::initializer_list<double> rs)
    {
        for (double r : rs) Push(r);
    }
    // The draw that makes floor(m * r) give `index` (0 to m - 1), from the middle of its band.
    static double For(int m, int index) { return (index + 0.5) / m; }

    // How many values the second draw of each kind (1 to 4) chooses among.
    static constexpr int kRange[] = {0, 7, 7, 35, 15};

    // Scripts one question: its kind (1 to 4), the index of the magnitude or
    // table slot within its range (0 based), and the sign.
    void PushQuestion(int kind, int magnitudeIndex, bool negative)
    {
        Push(For(4, kind - 1));
        Push(For(kRange[kind], magnitudeIndex));
        Push(For(2, negative ? 1 : 0));
    }
    // Scripts a question by its value: kind 1 and 4 take the coefficient, kind 2 the
    // denominator, kind 3 the table slot (1 to 35); the sign is given apart.
    void PushValue(int kind, int value, bool negative)
    {
        PushQuestion(kind, kind == 3 ? value - 1 : value - 2, negative);
    }

    std::size_t Pending() const { return draws_.size(); }

    int seeds = 0;
    int drawsTaken = 0;

private:
    std::deque<double> draws_;
};
