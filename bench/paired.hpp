// Speed targets stated as ratios between two cases of the same run: each
// iteration runs the reference and then the case, the iteration's time is
// the case's (manual time), and the counter "ratio" is the case's best time
// per unit over the reference's best time per unit. The best of each is the
// run least disturbed by whatever else the machine does, so the ratio holds
// on a loaded machine too. Register with ->UseManualTime().
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>

namespace bench {

// CASE and REFERENCE are callables without arguments; CASE_UNITS and
// REFERENCE_UNITS the amounts of work (pixels) each does per call.
template <class Case, class Reference>
void run_paired(benchmark::State& state, Case&& run_case, Reference&& run_reference, double case_units = 1.0,
                double reference_units = 1.0)
{
    using clock = std::chrono::steady_clock;
    double best_case = std::numeric_limits<double>::infinity();
    double best_reference = best_case;
    for (auto _ : state) {
        const auto t0 = clock::now();
        run_reference();
        const auto t1 = clock::now();
        run_case();
        const auto t2 = clock::now();
        const double reference = std::chrono::duration<double>(t1 - t0).count();
        const double elapsed = std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(elapsed);
        best_case = std::min(best_case, elapsed);
        best_reference = std::min(best_reference, reference);
    }
    state.counters["ratio"] = (best_case / case_units) / (best_reference / reference_units);
}

} // namespace bench
