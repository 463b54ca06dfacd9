// Ordering a file listing of the size the file selection shows (20,000
// names) and evaluating a typical macro expression.
#include "io/io.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

void BM_FileOrder(benchmark::State& state)
{
    // The clamp keeps the listing between 1 and 100,000 names; both registered sizes, 2,000 and
    // 20,000, pass through unchanged.
    const int count = static_cast<int>(std::clamp<std::int64_t>(state.range(0), 1, 100000));
    std::mt19937 random(7);
    std::string packed;
    // start holds 1-based offsets into packed, one more than there are names. Name i runs from
    // start[i] up to start[i+1]-1, so "img_42.tif" alone gives start {1, 11}.
    std::vector<int> start{1};
    for (int i = 0; i < count; ++i) {
        // The fixed seed gives the same listing on every run. With 20,000 draws from 100,000
        // numbers, repeated names are likely.
        packed += "img_" + std::to_string(random() % 100000) + ".tif";
        start.push_back(static_cast<int>(packed.size()) + 1);
    }
    std::unique_ptr<bool[]> selected(new bool[static_cast<std::size_t>(count)]);
    std::fill_n(selected.get(), count, true);
    std::vector<int> order(static_cast<std::size_t>(count));
    std::int32_t status = STATUS_GOOD;
    for (auto _ : state) {
        // The same listing, all selected, is passed on every iteration, so each iteration is given
        // identical input.
        io_filesorder(count, count, start.data(), packed, count, selected.get(),
                      order.data(), status);
        benchmark::DoNotOptimize(order.data());
    }
    // Complexity() fits the measured times against this count across the two sizes.
    state.SetComplexityN(count);
}
BENCHMARK(BM_FileOrder)->Arg(2000)->Arg(20000)->Complexity();

void BM_Evaluate(benchmark::State& state)
{
    std::int32_t status = STATUS_GOOD;
    for (auto _ : state) {
        // The expression text is rebuilt inside the loop, so its construction is part of the timed
        // work.
        std::string text = "MAX(1,2,3)*(4+5)/2.0-SQRT(16.0)";
        int length = static_cast<int>(text.size());
        int error = 0, integer = 0, string_length = 0;
        char type = 0;
        bool logical = false;
        float real = 0;
        std::string string;
        io_evaluate(length, text, error, type, integer, logical, real, string_length, string, status);
        benchmark::DoNotOptimize(real);
    }
}
BENCHMARK(BM_Evaluate);

} // namespace
