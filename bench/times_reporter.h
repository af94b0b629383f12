#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The console report, keeping each benchmark's real time per iteration so the program can print its
// goals and ratios afterwards.
class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;

    // The real time per iteration of `name`, registered with UseRealTime and MeasureProcessCPUTime;
    // -1 when it did not run.
    double realTimeOf(const std::string &name) const {
        const auto found = times.find(name + "/process_time/real_time");
        return found == times.end() ? -1.0 : found->second;
    }
};
