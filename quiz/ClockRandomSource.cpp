/*
 * Seeds a 64-bit Mersenne twister from the system clock and turns each output into a draw in [0,
 * 1).
 */
#include "ClockRandomSource.h"

#include <chrono>

void ClockRandomSource::SeedFromClock()
{
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    generator_.seed(static_cast<std::uint64_t>(ticks));
}

double ClockRandomSource::Next() { return DrawFromBits(generator_()); }

double ClockRandomSource::DrawFromBits(std::uint64_t bits)
{
    // The largest draw, all 53 bits set, is exactly 1 - 2^-53.
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}
