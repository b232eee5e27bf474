#pragma once

#include <cstdint>
#include <random>

#include "RandomSource.h"

// A 64-bit Mersenne twister whose top 53 bits make each draw, so a draw is
// never 1 (the library's real distributions can round up to exactly 1).
class ClockRandomSource final : public RandomSource {
public:
    void SeedFromClock() override;
    double Next() override;

    // The draw made from one 64-bit generator output: its top 53 bits times 2^-53.
    static double DrawFromBits(std::uint64_t bits);

private:
    std::mt19937_64 generator_;
};
