#pragma once
// A console reporter that also keeps each benchmark's median, so that a program can print
// the ratios between its benchmarks at the end of one run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians_[r.run_name.str()] = r.GetAdjustedRealTime();
        }
    }

    // The median of the benchmark whose name begins with `prefix`, 0 if it did not run.
    double Median(const std::string& prefix) const {
        for (const auto& [name, value] : medians_) {
            if (name.rfind(prefix, 0) == 0) return value;
        }
        return 0;
    }

private:
    std::map<std::string, double> medians_;
};
