/*
 * Computes the pauses between retries: a random source feeds a rising curve, and the steps between
 * successive points on it, scaled to the wanted first delay, become the waits.
 */
#include "AppLogic/Account/RetryBackoff.h"

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <random>

namespace Korvane::Account {

RandomSource DefaultRandomSource() {
  struct Shared {
    std::mutex mutex;
    std::mt19937_64 engine{std::random_device{}()};
    std::uniform_real_distribution<double> uniform{0.0, 1.0};
  };
  auto shared = std::make_shared<Shared>();
  // Copies of the returned function share one engine, and the lock keeps concurrent draws from
  // corrupting it.
  return [shared] {
    std::lock_guard lock(shared->mutex);
    return shared->uniform(shared->engine);
  };
}

std::vector<std::chrono::nanoseconds> DecorrelatedJitterBackoffV2(std::chrono::nanoseconds medianFirstDelay,
                                                                   int retryCount, const RandomSource& random) {
  // The factors make the median of the first wait equal to medianFirstDelay.
  constexpr double kPFactor = 4.0;
  constexpr double kRpScalingFactor = 1.0 / 1.4;
  const double target = static_cast<double>(medianFirstDelay.count());
  const double maxWait = static_cast<double>(std::numeric_limits<std::chrono::nanoseconds::rep>::max());

  std::vector<std::chrono::nanoseconds> waits;
  // A negative count would become a huge size here, so it counts as zero.
  waits.reserve(retryCount > 0 ? retryCount : 0);
  double previous = 0.0;
  for (int i = 0; i < retryCount; ++i) {
    // With a 200 ms target and a first draw of 0.5, t is 0.5, next about 1.256 and the wait about
    // 179 ms.
    double t = static_cast<double>(i) + random();
    double next = std::pow(2.0, t) * std::tanh(std::sqrt(kPFactor * t));
    double wait = std::min((next - previous) * kRpScalingFactor * target, maxWait);
    waits.emplace_back(static_cast<std::chrono::nanoseconds::rep>(std::max(wait, 0.0)));
    previous = next;
  }
  return waits;
}

}  // namespace Korvane::Account
