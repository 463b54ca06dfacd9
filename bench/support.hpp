// What the benchmarks share: speed targets stated as ratios between two
// cases of the same run (run_paired), and standard output sent to
// /dev/null while operations write their progress lines (Quiet).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <time.h>
#include <unistd.h>

namespace bench {

// Standard output to /dev/null while alive.
struct Quiet {
    int saved;
    Quiet()
    {
        std::fflush(stdout);
        saved = dup(1);
        const int sink = open("/dev/null", O_WRONLY);
        dup2(sink, 1);
        close(sink);
    }
    ~Quiet()
    {
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;
};

// Each iteration runs the reference and then the case; the iteration's
// time is the case's (register with ->UseManualTime()), and the counter
// "ratio" is the case's best time per unit over the reference's best time
// per unit, both counted in the processor time of the thread (a thread
// that waits for a core counts nothing). The best of each is the run least
// disturbed by whatever else the machine does, so the ratio holds on a
// loaded machine too.

// CASE and REFERENCE are callables without arguments; CASE_UNITS and
// REFERENCE_UNITS the amounts of work (pixels) each does per call.
template <class Case, class Reference>
void run_paired(benchmark::State& state, Case&& run_case, Reference&& run_reference, double case_units = 1.0,
                double reference_units = 1.0)
{
    using clock = std::chrono::steady_clock;
    const auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
    };
    double best_case = std::numeric_limits<double>::infinity();
    double best_reference = best_case;
    for (auto _ : state) {
        const double c0 = cpu();
        run_reference();
        const double c1 = cpu();
        const auto t1 = clock::now();
        run_case();
        const auto t2 = clock::now();
        const double c2 = cpu();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
        best_case = std::min(best_case, c2 - c1);
        best_reference = std::min(best_reference, c1 - c0);
    }
    state.counters["ratio"] = (best_case / case_units) / (best_reference / reference_units);
}

} // namespace bench
