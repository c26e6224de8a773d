#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The console's report, and each run's time kept by its name so that a
// program can print its ratios at the end.
class Rapporteur : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        for (const Run& R : Runs)
            if (R.run_type == Run::RT_Iteration && !R.error_occurred)
                Temps[R.benchmark_name()] = R.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(Runs);
    }

    // 0 for a run that did not take place.
    double Lire(const std::string& Nom) const
    {
        const auto It = Temps.find(Nom);
        return It == Temps.end() ? 0.0 : It->second;
    }

    std::map<std::string, double> Temps;
};
