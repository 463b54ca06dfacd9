// End to end: the filter and transform commands driven through the
// keyboard interface ("-nogr -key -com -data"). Every pixel is set first
// with SET PIXEL VALUE; the result is brought from the memory by EXCHANGE
// and read back with SET PIXEL VALUE, whose value question offers the
// pixel's present value.
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string set(int x, int y, const std::string& value)
{
    return "SET PIXEL VALUE\n" + std::to_string(x) + "\n" + std::to_string(y) + "\n" + value + "\n";
}

// Every pixel of an NX by NY image set to VALUE(x, y).
std::string fill(int nx, int ny, const std::function<std::string(int, int)>& value)
{
    std::string s;
    for (int y = 1; y <= ny; ++y)
        for (int x = 1; x <= nx; ++x) s += set(x, y, value(x, y));
    return s;
}

// Reads every pixel back, row by row.
std::string read_all(int nx, int ny) { return fill(nx, ny, [](int, int) { return std::string(); }); }

// The values read back (the defaults accepted at "PIXEL VALUE TO SET").
std::vector<float> reads(const qtest::RunResult& r)
{
    std::vector<float> out;
    const std::string head = "PIXEL VALUE TO SET [";
    for (const std::string& line : r.lines()) {
        const auto at = line.find(head);
        const auto end = line.find("]:", at);
        if (at == std::string::npos || end == std::string::npos) continue;
        if (line.find_first_not_of(' ', end + 2) != std::string::npos) continue;
        out.push_back(std::stof(line.substr(at + head.size(), end - at - head.size())));
    }
    return out;
}

TEST(FiltersKeyboard, ResultsIntoTheMemoryThenExchanged)
{
    struct Case {
        const char* name;
        int nx, ny;
        std::function<std::string(int, int)> data;
        std::string commands;
        std::function<float(int, int)> result;
    };
    const double pi = 3.14159265358979;
    const Case cases[] = {
        {"median removes an outlier", 3, 3, [](int x, int y) { return x == 2 && y == 2 ? "100" : "1"; },
         "MEDIAN FILTER\n3\n3\n", [](int, int) { return 1.0f; }},
        {"blur spreads a delta evenly keeping the sum", 5, 5,
         [](int x, int y) { return x == 3 && y == 3 ? "9" : "0"; }, "BLUR\n3\n3\n",
         [](int x, int y) { return std::abs(x - 3) <= 1 && std::abs(y - 3) <= 1 ? 1.0f : 0.0f; }},
        {"user kernel shifts one column left", 4, 2, [](int x, int y) { return std::to_string(10 * x + y); },
         "SPATIAL FILTERING\nYES\n4\n0\n0\n0\n0\n0\n1\n0\n0\n0\n",
         [](int x, int y) { return x == 4 ? 0.0f : static_cast<float>(10 * (x + 1) + y); }},
        {"power spectrum of a cosine peaks at its frequency", 8, 1,
         [pi](int x, int) { return std::to_string(std::cos(2.0 * pi * 3.0 * (x - 1) / 8.0)); }, "POWER SPECTRUM\n",
         [](int x, int) { return x == 4 || x == 6 ? 16.0f : 0.0f; }},
        {"autocorrelation of a delta, centred", 4, 4, [](int x, int y) { return x == 2 && y == 4 ? "3" : "0"; },
         "AUTOCORRELATION\nYES\n", [](int x, int y) { return x == 3 && y == 3 ? 9.0f : 0.0f; }},
    };
    for (const Case& c : cases) {
        qtest::RunOptions options;
        options.args = {"-nogr", "-key", "-com", "-data", "-dim" + std::to_string(c.nx) + "x" + std::to_string(c.ny)};
        options.input = fill(c.nx, c.ny, c.data) + c.commands + "\n" + read_all(c.nx, c.ny) + "EXIT\nYES\n";
        const qtest::RunResult r = qtest::run_qalto(options);
        ASSERT_FALSE(r.timed_out) << c.name;
        EXPECT_EQ(r.exit_code, 0) << c.name << r.out;
        EXPECT_EQ(r.out.find("Not yet implemented"), std::string::npos) << c.name;
        // The empty line after the command accepts the suggested EXCHANGE.
        EXPECT_NE(r.out.find("ENTER COMMAND [EXCHANGE]:"), std::string::npos) << c.name;
        const std::vector<float> got = reads(r);
        ASSERT_EQ(got.size(), static_cast<std::size_t>(c.nx * c.ny)) << c.name << r.out;
        for (int y = 1; y <= c.ny; ++y)
            for (int x = 1; x <= c.nx; ++x)
                EXPECT_NEAR(got[static_cast<std::size_t>((y - 1) * c.nx + x - 1)], c.result(x, y), 1.0e-4f)
                    << c.name << " at " << x << "," << y;
    }
}

} // namespace
