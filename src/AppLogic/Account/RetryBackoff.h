#pragma once

#include <chrono>
#include <functional>
#include <vector>

namespace Korvane::Account {

// Draws a number in [0, 1). Called from worker threads.
using RandomSource = std::function<double()>;

// A thread-safe uniform source seeded from the system's entropy.
RandomSource DefaultRandomSource();

// Decorrelated-jitter back-off ("V2"): waits whose median starts at `medianFirstDelay` and grow
// roughly exponentially, with the jitter decorrelated between retries. One wait per retry.
std::vector<std::chrono::nanoseconds> DecorrelatedJitterBackoffV2(std::chrono::nanoseconds medianFirstDelay,
                                                                   int retryCount, const RandomSource& random);

}  // namespace Korvane::Account
