// End to end: INPUT DATA and OUTPUT DATA driven from standard input in
// command mode ("-nogr -key -com"), with HOME in a temporary directory.
#include "fio/fio.hpp"
#include "io/io.hpp"
#include "support/dialogue_probe.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

namespace {

const char* const FRAME_LINE =
    "WARNING---WARNING---WARNING---WARNING---WARNING---WARNING---WARNING--WARNING";
const char* const MACRO_ENDED = "WARNING: File input failed during a macro. Macro automatically terminated.";

// One data set of 5 by 4 values as the own format holds it.
struct DataSet {
    int nx = 5, ny = 4;
    std::vector<float> x_axis, y_axis, data;
    std::string title = "Round trip", xlabel = "Radius", ylabel = "Angle", zlabel = "Counts";
    float x_pixel = 5.0e-5f, y_pixel = 7.5e-5f, overload = 4321.5f;

    DataSet() : x_axis(5), y_axis(4), data(20)
    {
        for (int i = 0; i < nx; ++i) x_axis[static_cast<std::size_t>(i)] = 0.25f * static_cast<float>(i) + 3.0f;
        for (int j = 0; j < ny; ++j) y_axis[static_cast<std::size_t>(j)] = -2.0f * static_cast<float>(j);
        for (std::size_t k = 0; k < data.size(); ++k) data[k] = static_cast<float>(k * k) - 7.5f;
    }
};

// Writes SET to PATH in the own format (this process's dialogue and
// database, put back afterwards).
void write_set(const DataSet& set, const std::string& path)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    int retstat = -9;
    io_set_rkeyvalue("#OVERLOAD_VALUE", set.overload, retstat, status);
    {
        qtest::Answers answers(path + "\n");
        qtest::TerminalCapture capture;
        fio_out_qalto(false, "", set.nx, set.ny, 1, 1, set.nx, set.ny, set.x_axis.data(), set.y_axis.data(),
                      set.data.data(), nullptr, set.title, set.xlabel, set.ylabel, set.zlabel, false, set.x_pixel,
                      set.y_pixel, retstat, status);
    }
    qtest::reset_dialogue();
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(retstat, 0);
}

// Reads PATH of the own format into a data set of arrays NX by NY.
DataSet read_set(const std::string& path, int nx, int ny)
{
    DataSet set;
    set.x_axis.assign(static_cast<std::size_t>(nx), 0.0f);
    set.y_axis.assign(static_cast<std::size_t>(ny), 0.0f);
    set.data.assign(static_cast<std::size_t>(nx * ny), 0.0f);
    std::vector<float> variances(set.data.size());
    bool variances_exist = false;
    std::string name = path;
    int retstat = -9;
    std::int32_t status = STATUS_GOOD;
    qtest::TerminalCapture capture;
    fio_in_qalto(true, nx, ny, variances_exist, name, retstat, set.nx, set.ny, set.x_axis.data(),
                 set.y_axis.data(), set.data.data(), variances.data(), set.title, set.xlabel, set.ylabel,
                 set.zlabel, set.x_pixel, set.y_pixel, set.overload, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(retstat, 0);
    return set;
}

qtest::RunResult run(const qtest::TempDir& home, std::string input, std::vector<std::string> args)
{
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com"};
    options.args.insert(options.args.end(), args.begin(), args.end());
    options.input = std::move(input);
    options.home = home.path();
    qtest::RunResult result = qtest::run_qalto(options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0) << result.out;
    return result;
}

int count_line(const qtest::RunResult& r, const std::string& line)
{
    const auto lines = r.lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.substr(0, l.find_last_not_of(' ') + 1) == line;
    }));
}

TEST(FileCommands, InputOfAWrittenFileSetsDataAxesPixelSizesAndKeys)
{
    qtest::TempDir home;
    const DataSet set;
    write_set(set, home.file("in.qto"));
    // Arrays larger than the file: the extent and the ROI become the file's.
    const qtest::RunResult r = run(home,
                                   "INPUT DATA\nQALTO\nin.qto\nINFORMATION\n"
                                   "OUTPUT DATA\n\nout.qto\nEXIT\nYES\n",
                                   {"-dim8x6"});
    for (const char* line : {"INFO: Current data; number of defined elements in the X-direction          5",
                             "INFO: Current data; number of defined elements in the Y-direction          4",
                             "INFO: End element of ROI in the X-direction is            5",
                             "INFO: End element of ROI in the Y-direction is            4"})
        EXPECT_EQ(count_line(r, line), 1) << line << "\n" << r.out;

    const DataSet back = read_set(home.file("out.qto"), 8, 6);
    EXPECT_EQ(back.nx, 5);
    EXPECT_EQ(back.ny, 4);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(back.data[static_cast<std::size_t>(i + j * 8)], set.data[static_cast<std::size_t>(i + j * 5)]);
    EXPECT_EQ(std::vector<float>(back.x_axis.begin(), back.x_axis.begin() + 5), set.x_axis);
    EXPECT_EQ(std::vector<float>(back.y_axis.begin(), back.y_axis.begin() + 4), set.y_axis);
    EXPECT_EQ(back.title, set.title);
    EXPECT_EQ(back.xlabel, set.xlabel);
    EXPECT_EQ(back.zlabel, set.zlabel);
    EXPECT_EQ(back.x_pixel, set.x_pixel);
    EXPECT_EQ(back.y_pixel, set.y_pixel);
    // The overload value the input recorded is the one the output writes.
    EXPECT_EQ(back.overload, set.overload);

    // The pixel sizes are kept for the next run.
    const std::string defaults = qtest::read_file(home.file(".qalto.def"));
    EXPECT_NE(defaults.find("X_PIXEL_SIZE\n" + io_rtoc_exact(set.x_pixel) + "\n"), std::string::npos) << defaults;
    EXPECT_NE(defaults.find("Y_PIXEL_SIZE\n" + io_rtoc_exact(set.y_pixel) + "\n"), std::string::npos) << defaults;
}

// A failed input ends the running macro: what follows it in the macro is
// not run, and the next answers come from standard input.
TEST(FileCommands, FailedInputEndsARunningMacro)
{
    struct Case {
        const char* what;
        const char* macro_answers; // after "INPUT DATA"
        bool data_after;           // data still defined afterwards
    };
    const Case cases[] = {
        {"missing file", "QALTO\nmissing.qto\n", false},
        {"help text", "HELP\n", false},
        {"removed format", "PMC FORMAT\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qtest::TempDir home;
        std::ofstream(home.file("run.mac")) << "INPUT DATA\n" << c.macro_answers << "INFORMATION\nEXIT\nYES\n";
        const qtest::RunResult r = run(home, "MACRO\nrun.mac\nINFORMATION\nEXIT\nYES\n", {"-data", "-dim6x4"});
        const auto lines = r.lines();
        const auto at = std::find(lines.begin(), lines.end(), MACRO_ENDED);
        ASSERT_NE(at, lines.end()) << r.out;
        ASSERT_GE(at - lines.begin(), 2);
        EXPECT_EQ(*(at - 2), FRAME_LINE);
        EXPECT_EQ(*(at + 2), FRAME_LINE);
        // INFORMATION ran once, from standard input.
        const int defined = count_line(r, "INFO: Current data is defined");
        const int undefined = count_line(r, "INFO: No current data");
        EXPECT_EQ(defined + undefined, 1) << r.out;
        EXPECT_EQ(defined, c.data_after ? 1 : 0) << r.out;
    }
}

} // namespace
