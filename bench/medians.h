#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
}

// The counters of a measure set beside its floor: what each is called, and their ratio.
struct BesideFloor {
    std::string measured;
    std::string floor;
    std::string ratio;
};

// The medians of `measured` and of `floor`, the ratio of the first to the second (0 without a floor),
// and the goal in milliseconds.
inline void reportBesideFloor(benchmark::State &state, const BesideFloor &names,
                              const std::vector<double> &measured, const std::vector<double> &floor,
                              double goalMs) {
    const double measuredMedian = median(measured);
    const double floorMedian = median(floor);
    state.counters[names.measured] = measuredMedian;
    state.counters[names.floor] = floorMedian;
    state.counters[names.ratio] = floorMedian > 0 ? measuredMedian / floorMedian : 0;
    state.counters["goal_ms"] = goalMs;
}
