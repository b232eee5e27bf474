#pragma once

// Uniform reals for posing questions.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // Seeds from the clock, so that each run poses a different series.
    virtual void SeedFromClock() = 0;
    // A fresh draw r with 0 <= r < 1.
    virtual double Next() = 0;
};
