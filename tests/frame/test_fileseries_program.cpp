// End to end: the FILE SERIES interface driven through the program under a
// virtual X server, every choice and answer read from standard input in
// command mode, over small numbered images run_001 ... in a temporary
// folder.
#include "float_tiff.hpp"
#include "support/dialogue_probe.hpp"
#include "support/qalto_session_builder.hpp"
#include "support/qalto_test.hpp"
#include "support/xvfb.hpp"

#include "fio/fio.hpp"
#include "io/io.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// Pixel (i, j) (1-based) of member K of a test series.
float value(int k, int i, int j) { return static_cast<float>(k) * 100.0f + static_cast<float>(i + 10 * j); }
float variance(int k, int i, int j) { return static_cast<float>(k) + 0.5f * static_cast<float>(i + j); }

// A ".qto" image of NX by NY pixels made by F (with variances by V).
void write_image(const std::string& file, int nx, int ny, const std::function<float(int, int)>& f,
                 const std::function<float(int, int)>& v = nullptr)
{
    std::vector<float> values(static_cast<std::size_t>(nx * ny)), variances(values.size());
    std::vector<float> x(static_cast<std::size_t>(nx)), y(static_cast<std::size_t>(ny));
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) {
            values[static_cast<std::size_t>((j - 1) * nx + i - 1)] = f(i, j);
            if (v) variances[static_cast<std::size_t>((j - 1) * nx + i - 1)] = v(i, j);
        }
    for (int i = 0; i < nx; ++i) x[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    for (int j = 0; j < ny; ++j) y[static_cast<std::size_t>(j)] = static_cast<float>(j) + 0.5f;
    qtest::Answers answers(file + "\n");
    qtest::TerminalCapture terminal;
    int retstat = -9;
    std::int32_t status = STATUS_GOOD;
    fio_out_qalto(false, "", nx, ny, 1, 1, nx, ny, x.data(), y.data(), values.data(), v ? variances.data() : nullptr,
                  "image", "X", "Y", "Z", static_cast<bool>(v), 1.0e-4f, 1.0e-4f, retstat, status);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(retstat, 0);
}

// A TIFF image of NX by NY pixels made by F: 16-bit integers or 32-bit reals.
void write_tiff_image(const std::string& file, int nx, int ny, const std::function<float(int, int)>& f, int bits)
{
    std::vector<float> values(static_cast<std::size_t>(nx * ny));
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) values[static_cast<std::size_t>((j - 1) * nx + i - 1)] = f(i, j);
    qtest::write_tiff(file, nx, ny, values, bits);
}

// A TEVRA (".kvz") image of NX by NY pixels made by F, written by the
// program's own writer.
void write_tevra_image(const std::string& file, int nx, int ny, const std::function<float(int, int)>& f)
{
    std::vector<float> values(static_cast<std::size_t>(nx * ny));
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) values[static_cast<std::size_t>((j - 1) * nx + i - 1)] = f(i, j);
    qtest::Answers answers(file + "\n");
    qtest::TerminalCapture terminal;
    std::string name = file;
    int retstat = -9;
    std::int32_t status = STATUS_GOOD;
    fio_out_tevra(false, "", nx, ny, 1, 1, nx, ny, values.data(), "image", "X", "Y", "Z", 1.0e-4f, 1.0e-4f, name,
                  retstat, status);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(retstat, 0);
}

// Members 1 .. COUNT of run_001.qto ..., member k filled by value(k, ...).
// An unreadable member is a file that is not a ".qto" file at all.
std::string series_file(const qtest::TempDir& dir, int k, const char* extension = ".qto")
{
    char name[32];
    std::snprintf(name, sizeof name, "run_%03d%s", k, extension);
    return dir.file(name);
}
void write_series(const qtest::TempDir& dir, int count, int nx, int ny, bool with_variances = false,
                  int unreadable = 0)
{
    for (int k = 1; k <= count; ++k) {
        if (k == unreadable) {
            std::ofstream(series_file(dir, k)) << "not an image\n";
            continue;
        }
        write_image(
            series_file(dir, k), nx, ny, [k](int i, int j) { return value(k, i, j); },
            with_variances ? std::function<float(int, int)>([k](int i, int j) { return variance(k, i, j); })
                           : nullptr);
    }
}

// The keyboard interface in a window, arrays of 64 by 64.
const qtest::KeySession window = qtest::KeySession().display().dim(64, 64).timeout(120);

struct Image {
    int nx = 0, ny = 0;
    std::vector<float> values, variances, x;
    std::string title;
    float at(int i, int j) const { return values[static_cast<std::size_t>((j - 1) * nx + i - 1)]; }
    float var(int i, int j) const { return variances[static_cast<std::size_t>((j - 1) * nx + i - 1)]; }
};
Image read_image(const std::string& file)
{
    Image im;
    constexpr int MAX = 512;
    std::vector<float> x(MAX), y(MAX), data(MAX * MAX), variances(MAX * MAX);
    bool variances_exist = true;
    std::string name = file, xlabel, ylabel, zlabel;
    int retstat = -9;
    float xp = 0.0f, yp = 0.0f, overload = 0.0f;
    std::int32_t status = STATUS_GOOD;
    qtest::TerminalCapture terminal;
    fio_in_qalto(true, MAX, MAX, variances_exist, name, retstat, im.nx, im.ny, x.data(), y.data(), data.data(),
                 variances.data(), im.title, xlabel, ylabel, zlabel, xp, yp, overload, status);
    EXPECT_EQ(status, STATUS_GOOD) << file;
    EXPECT_EQ(retstat, 0) << file;
    for (int j = 0; j < im.ny; ++j)
        for (int i = 0; i < im.nx; ++i) {
            im.values.push_back(data[static_cast<std::size_t>(j * MAX + i)]);
            im.variances.push_back(data.empty() ? 0.0f : variances[static_cast<std::size_t>(j * MAX + i)]);
        }
    im.x.assign(x.begin(), x.begin() + im.nx);
    return im;
}

// A MORVANE scan: its X and Y values.
struct Scan {
    std::vector<float> x, y;
};
Scan read_scan(const std::string& file)
{
    Scan s;
    constexpr int MAX = 4096;
    s.x.resize(MAX);
    s.y.resize(MAX);
    std::vector<float> variances(MAX);
    bool variances_exist = false;
    std::string name = file, title, xlabel, ylabel;
    int retstat = -9, n = 0;
    float step = 1.0f;
    std::int32_t status = STATUS_GOOD;
    qtest::TerminalCapture terminal;
    fio_in_morvane(true, MAX, variances_exist, name, retstat, n, s.x.data(), s.y.data(), variances.data(), title,
                   xlabel, ylabel, step, status);
    EXPECT_EQ(retstat, 0) << file;
    s.x.resize(static_cast<std::size_t>(std::max(n, 0)));
    s.y.resize(static_cast<std::size_t>(std::max(n, 0)));
    return s;
}

// The answers that define a series: the first file (confirmed), the last
// file and the increment. A TIFF first file has its region form, taken as
// offered (the whole image).
std::string define(const std::string& first, const std::string& last, int increment)
{
    const std::string form = first.ends_with(".tif") ? "O.K.\n" : "";
    return first + "\n" + form + "YES\n" + last + "\n" + std::to_string(increment) + "\n";
}
const std::string LEAVE = "EXIT\nEXIT MENU\nEXIT\nYES\n";

void expect_clean(const qtest::RunResult& run)
{
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_TRUE(qtest::has_line(run.lines(), "INFO: BYE: QALTO V12.081 exited by user command")) << run.out;
}

constexpr int NX = 8, NY = 6;

// SUMMATION over the members a series names: the increment steps in the
// series' own direction, and a series of one file is that file.
TEST(FileSeriesProgram, SummationTakesTheMembersTheIncrementNames)
{
    struct Case {
        int first, last, increment;
        std::vector<int> members;
    };
    const Case cases[] = {
        {1, 10, 3, {1, 4, 7, 10}},
        {1, 10, 4, {1, 5, 9}},
        {10, 1, 3, {10, 7, 4, 1}},
        {4, 4, 1, {4}},
    };
    qtest::TempDir home;
    write_series(home, 10, NX, NY);
    for (const Case& c : cases) {
        const std::string sum = home.file("sum.qto");
        std::filesystem::remove(sum);
        const qtest::RunResult run =
            window.run(home, "GUI\nFILE SERIES\nSUMMATION\n" +
                                 define(series_file(home, c.first), series_file(home, c.last), c.increment) +
                                 qtest::output_answers(sum) + LEAVE);
        expect_clean(run);
        const Image im = read_image(sum);
        ASSERT_EQ(im.nx, NX) << c.first << " " << c.last;
        ASSERT_EQ(im.ny, NY);
        for (int j = 1; j <= NY; ++j)
            for (int i = 1; i <= NX; ++i) {
                float expected = 0.0f;
                for (int k : c.members) expected += value(k, i, j);
                EXPECT_FLOAT_EQ(im.at(i, j), expected) << c.first << " " << c.last << " " << i << " " << j;
            }
        EXPECT_TRUE(qtest::has_line(run.lines(), "INFO: Number of correctly input images = " +
                                                     io_fmt_i(static_cast<int>(c.members.size()), 6)))
            << run.out;
        char title[64];
        std::snprintf(title, sizeof title, "run_%03d.qto to run_%03d.qto", c.first, c.last);
        EXPECT_EQ(im.title.substr(0, std::string(title).size()), title);
    }
}

// An unreadable member is left out of the sum and of the count; the
// variances are summed too, and AVERAGE divides them by the count squared.
TEST(FileSeriesProgram, AverageAndSummationSkipAnUnreadableMemberAndCombineVariances)
{
    qtest::TempDir home;
    write_series(home, 4, NX, NY, true, 3);
    const std::vector<int> read = {1, 2, 4};
    for (bool average : {false, true}) {
        const std::string result = home.file(average ? "average.qto" : "sum.qto");
        const qtest::RunResult run = qtest::KeySession(window).arg("-var").run(
            home, std::string("GUI\nFILE SERIES\n") + (average ? "AVERAGE\n" : "SUMMATION\n") +
                      define(series_file(home, 1), series_file(home, 4), 1) + qtest::output_answers(result) + LEAVE);
        expect_clean(run);
        EXPECT_TRUE(qtest::has_line(run.lines(), "WARNING: File not input: " + series_file(home, 3))) << run.out;
        EXPECT_TRUE(qtest::has_line(run.lines(), "INFO: Number of correctly input images =      3")) << run.out;
        const Image im = read_image(result);
        ASSERT_EQ(im.nx, NX);
        const float c = average ? 3.0f : 1.0f;
        for (int j = 1; j <= NY; ++j)
            for (int i = 1; i <= NX; ++i) {
                float sum = 0.0f, var = 0.0f;
                for (int k : read) {
                    sum += value(k, i, j);
                    var += variance(k, i, j);
                }
                EXPECT_NEAR(im.at(i, j), sum / c, 1.0e-4f * sum) << average << " " << i << " " << j;
                ASSERT_EQ(im.variances.size(), im.values.size());
                EXPECT_NEAR(im.var(i, j), var / (c * c), 1.0e-4f * var) << average << " " << i << " " << j;
            }
    }
}

// SUMMATION of COUNT series in one session, series C in the folder
// "series<C>" of HOME: its members run_001 ... with EXTENSION(C), member M
// written by WRITE(C, M, its name), the sum written out as "sum<C>.qto".
struct Summations {
    std::vector<std::string> folders, extensions, sums;
    std::string answers = "GUI\nFILE SERIES\n";
    std::string member(std::size_t c, int m) const
    {
        return folders[c] + "/run_00" + std::to_string(m) + extensions[c];
    }
};
Summations summations(const qtest::TempDir& home, std::size_t count, int members,
                      const std::function<std::string(std::size_t)>& extension,
                      const std::function<void(std::size_t, int, const std::string&)>& write)
{
    Summations s;
    for (std::size_t c = 0; c < count; ++c) {
        s.folders.push_back(home.file("series" + std::to_string(c)));
        s.extensions.push_back(extension(c));
        std::filesystem::create_directory(s.folders.back());
        for (int m = 1; m <= members; ++m) write(c, m, s.member(c, m));
        s.sums.push_back(home.file("sum" + std::to_string(c) + ".qto"));
        s.answers +=
            "SUMMATION\n" + define(s.member(c, 1), s.member(c, members), 1) + qtest::output_answers(s.sums.back());
    }
    return s;
}

// How many lines of RUN are TEXT (trailing blanks aside).
std::ptrdiff_t count_lines(const qtest::RunResult& run, const std::string& text)
{
    const std::vector<std::string> lines = run.lines();
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.substr(0, line.find_last_not_of(' ') + 1) == text;
    });
}

// SUM is NX by NY, the sum of members 1 .. MEMBERS but ODD.
void expect_sum_of_others(const Image& sum, int nx, int ny, int members, int odd)
{
    ASSERT_EQ(sum.nx, nx);
    ASSERT_EQ(sum.ny, ny);
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) {
            float expected = 0.0f;
            for (int m = 1; m <= members; ++m)
                if (m != odd) expected += value(m, i, j);
            ASSERT_FLOAT_EQ(sum.at(i, j), expected) << i << " " << j;
        }
}

// A member of another size than the first is left out of SUMMATION like
// an unreadable one, whether it is smaller or larger, also larger than the
// 64 by 64 arrays that the first member fills: the sum of the others over
// the first member's extent, a count without it and a warning with its
// size. Each case is a series of its own in one session.
TEST(FileSeriesProgram, SummationLeavesOutAMemberOfAnotherSize)
{
    struct Case {
        int nx, ny; // of the series
        int odd;    // the member of another size
        int w, h;   // its size
    };
    const Case cases[] = {
        {NX, NY, 3, NX - 3, NY - 2},
        {NX, NY, 2, NX + 4, NY + 3},
        {NX, NY, 4, NX, NY + 1},
        {NX, NY, 2, NX - 1, NY},
        {64, 64, 3, 80, 70},
        {64, 64, 2, 64, 200},
        // A series larger than the 64 by 64 arrays: each member is cut to
        // them, and a member of the arrays' size is of another size.
        {80, 70, 3, 64, 64},
        {80, 70, 2, 90, 70},
    };
    qtest::TempDir home;
    const Summations series = summations(
        home, std::size(cases), 4, [](std::size_t) { return ".qto"; },
        [&](std::size_t c, int m, const std::string& file) {
            const Case& k = cases[c];
            const bool other = m == k.odd;
            write_image(file, other ? k.w : k.nx, other ? k.h : k.ny, [m](int i, int j) { return value(m, i, j); });
        });
    const qtest::RunResult run = window.run(home, series.answers + LEAVE);
    expect_clean(run);
    EXPECT_EQ(count_lines(run, "INFO: Number of correctly input images =      3"),
              static_cast<std::ptrdiff_t>(std::size(cases)))
        << run.out;
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        const Case& k = cases[c];
        SCOPED_TRACE(c);
        EXPECT_TRUE(qtest::has_line(run.lines(), "WARNING: File has another size than the series (" +
                                                     std::to_string(k.w) + " x " + std::to_string(k.h) +
                                                     "): " + series.member(c, k.odd)))
            << run.out;
        expect_sum_of_others(read_image(series.sums[c]), std::min(k.nx, 64), std::min(k.ny, 64), 4, k.odd);
    }
}

// The same in TIFF, which most detectors write (16-bit integers and 32-bit
// reals), beside TEVRA and the own format: five 300 by 200 members whose
// middle one is smaller, taller only or wider only. The TIFF reader reads
// each member through the region kept from the first; a smaller member
// narrowed that region for every later read (members 4 and 5 were then
// refused), and a larger one was cut to it and summed without a warning:
// only the image size the reader tells, its width and its height each,
// shows it. The sum is that of the four others over the whole first
// member, with one warning naming the odd member with the size its file
// gives, and no other member refused.
TEST(FileSeriesProgram, SummationLeavesOutAMemberOfAnotherSizeInTiffAsInTevraAndTheOwnFormat)
{
    constexpr int W = 300, H = 200, MEMBERS = 5, ODD = 3;
    struct Case {
        const char* extension;
        int bits; // TIFF: 16 or 32
        int w, h; // the middle member
    };
    const Case cases[] = {
        {".tif", 16, 250, 150}, {".tif", 16, 300, 300}, {".tif", 16, 400, 200}, {".tif", 32, 250, 150},
        {".tif", 32, 300, 300}, {".tif", 32, 400, 200}, {".kvz", 0, 250, 150},  {".kvz", 0, 300, 300},
        {".kvz", 0, 400, 200},  {".qto", 0, 250, 150},  {".qto", 0, 300, 300},  {".qto", 0, 400, 200},
    };
    qtest::TempDir home;
    const Summations series = summations(
        home, std::size(cases), MEMBERS, [&](std::size_t c) { return cases[c].extension; },
        [&](std::size_t c, int m, const std::string& file) {
            const Case& k = cases[c];
            const int w = m == ODD ? k.w : W, h = m == ODD ? k.h : H;
            const auto f = [m](int i, int j) { return value(m, i, j); };
            if (k.bits != 0)
                write_tiff_image(file, w, h, f, k.bits);
            else if (std::string_view(k.extension) == ".kvz")
                write_tevra_image(file, w, h, f);
            else
                write_image(file, w, h, f);
        });
    const qtest::RunResult run =
        qtest::KeySession().display().dim(512, 512).timeout(180).run(home, series.answers + LEAVE);
    expect_clean(run);
    EXPECT_EQ(count_lines(run, "INFO: Number of correctly input images =      4"),
              static_cast<std::ptrdiff_t>(std::size(cases)))
        << run.out;
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        const Case& k = cases[c];
        SCOPED_TRACE(series.member(c, ODD));
        EXPECT_EQ(count_lines(run, "WARNING: File has another size than the series (" + std::to_string(k.w) + " x " +
                                       std::to_string(k.h) + "): " + series.member(c, ODD)),
                  1)
            << run.out;
        for (int m = 1; m <= MEMBERS; ++m) {
            if (m == ODD) continue;
            EXPECT_EQ(run.out.find("): " + series.member(c, m)), std::string::npos) << m;
        }
        expect_sum_of_others(read_image(series.sums[c]), W, H, MEMBERS, ODD);
    }
}

// COMPOSITE of ten 101 by 101 images with the form as offered: 3 images
// per row, re-binned by 3, 4 rows of 33 by 33 tiles, the first at the top
// left; the mosaic (99 by 132) does not fit 128 by 128 arrays, which are
// replaced after the question.
TEST(FileSeriesProgram, CompositeTilesTheSeriesTopLeftFirst)
{
    qtest::TempDir home;
    constexpr int N = 101, T = 33;
    write_series(home, 10, N, N);
    const std::string mosaic = home.file("mosaic.qto");
    const std::string display = qtest::xvfb_display(24);
    qtest::RunOptions options;
    options.args = {"-key", "-com", "-dim128x128"};
    options.input = "GUI\nFILE SERIES\nCOMPOSITE\n" + define(series_file(home, 1), series_file(home, 10), 1) +
                    "O.K.\nYES\n" + qtest::output_answers(mosaic) + LEAVE;
    options.home = home.path();
    options.env["DISPLAY"] = display;
    options.timeout_seconds = 120;
    const qtest::RunResult run = qtest::run_qalto(options);
    expect_clean(run);
    EXPECT_TRUE(qtest::has_line(run.lines(), "INFO: Required size for internal arrays =     99 *    132 pixels"))
        << run.out;
    const Image im = read_image(mosaic);
    ASSERT_EQ(im.nx, 3 * T);
    ASSERT_EQ(im.ny, 4 * T);
    // The mean of a 3 by 3 block of member k starting at pixel (x0, y0).
    auto block = [](int k, int x0, int y0) {
        double s = 0.0;
        for (int j = y0; j < y0 + 3; ++j)
            for (int i = x0; i < x0 + 3; ++i) s += value(k, i, j);
        return static_cast<float>(s / 9.0);
    };
    for (int k = 1; k <= 10; ++k) {
        const int column = ((k - 1) % 3) * T + 1, row = (3 - (k - 1) / 3) * T + 1;
        for (int t : {0, 17, 32}) {
            EXPECT_NEAR(im.at(column + t, row + t), block(k, 3 * t + 1, 3 * t + 1), 0.01f) << k << " " << t;
        }
    }
    // The two places left in the bottom row stay empty.
    EXPECT_EQ(im.at(T + 1, 1), 0.0f);
    EXPECT_EQ(im.at(3 * T, T), 0.0f);
}

// INPUT (1-D): row 2 of every member stacked; a member of another size
// (here one row) gives a row of zeros and a warning.
TEST(FileSeriesProgram, InputOneRowOfEachMember)
{
    qtest::TempDir home;
    write_series(home, 3, NX, NY);
    write_image(series_file(home, 2), NX, 1, [](int i, int j) { return value(2, i, j); });
    const std::string rows = home.file("rows.qto");
    const qtest::RunResult run =
        window.run(home, "GUI\nFILE SERIES\nINPUT (1-D)\n" + define(series_file(home, 1), series_file(home, 3), 1) +
                             "2\n" + qtest::output_answers(rows) + LEAVE);
    expect_clean(run);
    EXPECT_TRUE(
        qtest::has_line(run.lines(), "WARNING: File has another size than the series (8 x 1): " + series_file(home, 2)))
        << run.out;
    const Image im = read_image(rows);
    ASSERT_EQ(im.nx, NX);
    ASSERT_EQ(im.ny, 3);
    for (int i = 1; i <= NX; ++i) {
        EXPECT_EQ(im.at(i, 1), value(1, i, 2));
        EXPECT_EQ(im.at(i, 2), 0.0f);
        EXPECT_EQ(im.at(i, 3), value(3, i, 2));
    }
}

// The answers of INTEGRATE with every form as offered, saving MORVANE
// scans with the extension "int".
std::string integrate(const std::string& first, const std::string& last, const std::string& corrections = "")
{
    return "INTEGRATE\n" + define(first, last, 1) + corrections + "O.K.\nEXIT\nO.K.\nO.K.\nYES\nMORVANE\nint\n";
}

// INTEGRATE: each row is the scan that INTEGRATE of the powder interface
// makes of that member alone, less the dark-current image when one is
// subtracted (within float rounding: the series places the pixels once,
// with exact functions where the core approximates, and sums in double; the
// outermost bin, of partial pixels, differs most), saved beside its image.
// A member that cannot be read or is of another size than the first gives
// a row of zeros, a warning and no file; in a TIFF series (16-bit), the
// members after a smaller one are read whole. Each single scan is made in a
// session of its own, of an image the test writes as member minus dark.
TEST(FileSeriesProgram, IntegrateRowsEqualSingleIntegration)
{
    constexpr int W = 40, H = 30;
    struct Member {
        int w, h; // 0 by 0: a file that is no image
    };
    struct Case {
        bool dark;
        std::vector<Member> members;
        bool tiff = false;
    };
    const Member same{W, H}, unreadable{0, 0};
    const Case cases[] = {
        {false, {same, same, unreadable, same}},
        {true, {same, same, same}},
        {true, {same, {W - 4, H}, same, {W, H + 3}}},
        {false, {same, {W - 6, H - 5}, same}, true},
    };
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        const int members = static_cast<int>(c.members.size());
        const char* extension = c.tiff ? ".tif" : ".qto";
        auto series_file = [extension](const qtest::TempDir& dir, int k) { return ::series_file(dir, k, extension); };
        qtest::TempDir home;
        const std::string dark = home.file("dark.qto");
        auto dark_value = [&](int i, int j) {
            return c.dark ? 3.0f + 0.25f * static_cast<float>(i) + 0.5f * static_cast<float>(j) : 0.0f;
        };
        if (c.dark) write_image(dark, W, H, dark_value);
        std::vector<std::string> difference(static_cast<std::size_t>(members));
        for (int k = 1; k <= members; ++k) {
            const Member& m = c.members[static_cast<std::size_t>(k - 1)];
            if (m.w == 0) {
                std::ofstream(series_file(home, k)) << "not an image\n";
                continue;
            }
            const auto member = [k](int i, int j) { return value(k, i, j); };
            if (c.tiff)
                write_tiff_image(series_file(home, k), m.w, m.h, member, 16);
            else
                write_image(series_file(home, k), m.w, m.h, member);
            if (m.w != W || m.h != H) continue;
            difference[static_cast<std::size_t>(k - 1)] = home.file("difference" + std::to_string(k) + ".qto");
            write_image(difference[static_cast<std::size_t>(k - 1)], W, H,
                        [&](int i, int j) { return value(k, i, j) - dark_value(i, j); });
        }
        const std::string scans = home.file("scans.qto");
        const std::string corrections = c.dark ? "DARK CURRENT\nYES\nDC FILE\n" + dark + "\n" : "";
        const qtest::RunResult run = window.run(
            home, "GUI\nFILE SERIES\n" + integrate(series_file(home, 1), series_file(home, members), corrections) +
                      qtest::output_answers(scans) + LEAVE);
        expect_clean(run);
        const Image result = read_image(scans);
        ASSERT_EQ(result.ny, members) << n << run.out;
        for (int k = 1; k <= members; ++k) {
            const Member& m = c.members[static_cast<std::size_t>(k - 1)];
            const std::string saved = home.file("run_00" + std::to_string(k) + ".int");
            if (m.w != W || m.h != H) {
                for (int i = 1; i <= result.nx; ++i) EXPECT_EQ(result.at(i, k), 0.0f) << n << " " << k << " " << i;
                EXPECT_FALSE(std::filesystem::exists(saved)) << n << " " << saved;
                const std::string warning = m.w == 0 ? "WARNING: File not input: "
                                                     : "WARNING: File has another size than the series (" +
                                                           std::to_string(m.w) + " x " + std::to_string(m.h) + "): ";
                EXPECT_TRUE(qtest::has_line(run.lines(), warning + series_file(home, k))) << n << run.out;
                continue;
            }
            // The single scan, in a session that starts where the series
            // ended (its saved geometry and integration answers; every
            // pass through the integration form moves the distance by a
            // rounding), with the dark current turned off.
            qtest::TempDir own;
            std::filesystem::copy_file(home.file(".qalto.def"), own.file(".qalto.def"));
            const std::string single = own.file("single.qto");
            expect_clean(window.run(
                own, "GUI\nPOWDER DIFFRACTION (2-D)\nINPUT\n" + difference[static_cast<std::size_t>(k - 1)] +
                         "\nDARK CURRENT\nNO\nO.K.\nINTEGRATE\nO.K.\nO.K.\n" + qtest::output_answers(single) + LEAVE));
            const Image one = read_image(single);
            ASSERT_EQ(one.ny, 1) << n << " " << k;
            ASSERT_EQ(result.nx, one.nx) << n << " " << k;
            bool some = false;
            for (int i = 1; i <= one.nx; ++i) {
                EXPECT_NEAR(result.at(i, k), one.at(i, 1), 5.0e-6f * std::fabs(one.at(i, 1)) + 1.0e-6f)
                    << n << " " << k << " " << i;
                EXPECT_EQ(result.x[static_cast<std::size_t>(i - 1)], one.x[static_cast<std::size_t>(i - 1)])
                    << n << " " << k << " " << i;
                some = some || one.at(i, 1) != 0.0f;
            }
            EXPECT_TRUE(some) << n << " " << k;
            ASSERT_TRUE(std::filesystem::exists(saved)) << n << " " << saved << run.out;
            const Scan scan = read_scan(saved);
            ASSERT_EQ(static_cast<int>(scan.y.size()), result.nx);
            for (int i = 1; i <= result.nx; ++i)
                EXPECT_FLOAT_EQ(scan.y[static_cast<std::size_t>(i - 1)], result.at(i, k)) << n << " " << k << " " << i;
        }
    }
}

// A dark-current image of another size than the members ends INTEGRATE
// before anything is integrated; a series longer than the arrays are high
// is refused before any member after the first is read.
TEST(FileSeriesProgram, IntegrateRefusesWrongDarkAndTooLongSeries)
{
    qtest::TempDir home;
    write_series(home, 3, NX, NY);
    const std::string dark = home.file("dark.qto");
    write_image(dark, NX - 1, NY, [](int, int) { return 1.0f; });
    const qtest::RunResult run =
        window.run(home, "GUI\nFILE SERIES\nINTEGRATE\n" + define(series_file(home, 1), series_file(home, 3), 1) +
                             "DARK CURRENT\nYES\nDC FILE\n" + dark + "\nO.K.\n" + LEAVE);
    expect_clean(run);
    EXPECT_TRUE(qtest::has_line(run.lines(), "INFO: Input of dark current image")) << run.out;
    for (const char* after : {"INFO: Subtraction dark current", "INFO: Integrating data"})
        EXPECT_EQ(run.out.find(after), std::string::npos) << after << "\n" << run.out;

    // 70 members for arrays 64 high.
    qtest::TempDir many;
    for (int k = 1; k <= 70; k += 69) write_image(series_file(many, k), NX, NY, [](int, int) { return 1.0f; });
    const qtest::RunResult refused =
        window.run(many, "GUI\nFILE SERIES\nINTEGRATE\n" + define(series_file(many, 1), series_file(many, 70), 1) +
                             "YES\n" + LEAVE);
    EXPECT_FALSE(refused.timed_out);
    EXPECT_TRUE(qtest::has_line(refused.lines(), "Subroutine QTO_FSINTEGRATE V0.13")) << refused.out;
    EXPECT_TRUE(qtest::has_line(refused.lines(), "Second dimension data region illegally defined")) << refused.out;
    EXPECT_EQ(refused.out.find("INPUTTING FILE"), std::string::npos) << refused.out;
}

// PROJECTIONS: one ".mrv" file beside each member read; a member that
// cannot be read or is of another size than the first gives a row of
// zeros, a warning and no file.
TEST(FileSeriesProgram, ProjectionsWriteOneFilePerMember)
{
    struct Case {
        int w, h; // of member 2; 0 by 0: a file that is no image
        std::string warning;
    };
    const Case cases[] = {
        {0, 0, "WARNING: File not input: "},
        {24, 12, "WARNING: File has another size than the series (24 x 12): "},
    };
    for (const Case& c : cases) {
        qtest::TempDir home;
        write_series(home, 3, 20, 12, false, 2);
        if (c.w > 0) write_image(series_file(home, 2), c.w, c.h, [](int i, int j) { return value(2, i, j); });
        const std::string result = home.file("projections.qto");
        const qtest::RunResult run =
            window.run(home, "GUI\nFILE SERIES\nPROJECTIONS\n" + define(series_file(home, 1), series_file(home, 3), 1) +
                                 "NO\nmrv\n2\n2.0\n6.0\n18.0\n6.0\n2\n10.0\n4.0\n10.0\n8.0\nYES\n" +
                                 qtest::output_answers(result) + LEAVE);
        expect_clean(run);
        EXPECT_TRUE(std::filesystem::exists(home.file("run_001.mrv"))) << run.out;
        EXPECT_FALSE(std::filesystem::exists(home.file("run_002.mrv"))) << c.w;
        EXPECT_TRUE(std::filesystem::exists(home.file("run_003.mrv")));
        EXPECT_TRUE(qtest::has_line(run.lines(), c.warning + series_file(home, 2))) << run.out;
        const Image im = read_image(result);
        ASSERT_EQ(im.ny, 3);
        ASSERT_GT(im.nx, 10);
        const Scan first = read_scan(home.file("run_001.mrv"));
        ASSERT_EQ(static_cast<int>(first.y.size()), im.nx);
        for (int i = 1; i <= im.nx; ++i) {
            EXPECT_FLOAT_EQ(first.y[static_cast<std::size_t>(i - 1)], im.at(i, 1)) << i;
            EXPECT_EQ(im.at(i, 2), 0.0f) << c.w << " " << i;
            // Member 3 is member 1 raised by 200 wherever the band has pixels.
            if (im.at(i, 1) != 0.0f) {
                EXPECT_NEAR(im.at(i, 3) - im.at(i, 1), 200.0f, 0.01f) << i;
            }
        }
    }
}

// COMPOSITE of three 8 by 6 members (2 per row, re-binned by 2: tiles of 4
// by 3) whose second is 8 by 9: its tile, top right, stays empty.
TEST(FileSeriesProgram, CompositeLeavesTheTileOfAMemberOfAnotherSizeEmpty)
{
    qtest::TempDir home;
    write_series(home, 3, NX, NY);
    write_image(series_file(home, 2), NX, NY + 3, [](int i, int j) { return value(2, i, j); });
    const std::string mosaic = home.file("mosaic.qto");
    const qtest::RunResult run =
        window.run(home, "GUI\nFILE SERIES\nCOMPOSITE\n" + define(series_file(home, 1), series_file(home, 3), 1) +
                             "O.K.\n" + qtest::output_answers(mosaic) + LEAVE);
    expect_clean(run);
    EXPECT_TRUE(
        qtest::has_line(run.lines(), "WARNING: File has another size than the series (8 x 9): " + series_file(home, 2)))
        << run.out;
    const Image m = read_image(mosaic);
    ASSERT_EQ(m.nx, 8);
    ASSERT_EQ(m.ny, 6);
    auto block = [](int k, int x0, int y0) {
        return (value(k, x0, y0) + value(k, x0 + 1, y0) + value(k, x0, y0 + 1) + value(k, x0 + 1, y0 + 1)) / 4.0f;
    };
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(m.at(1 + i, 4 + j), block(1, 1 + 2 * i, 1 + 2 * j)) << i << " " << j;
            EXPECT_EQ(m.at(5 + i, 4 + j), 0.0f) << i << " " << j;
            EXPECT_FLOAT_EQ(m.at(1 + i, 1 + j), block(3, 1 + 2 * i, 1 + 2 * j)) << i << " " << j;
        }
}

// The whole road over five files in one session: SUMMATION, COMPOSITE,
// INTEGRATE with saved scans and PROJECTIONS, each result written out.
TEST(FileSeriesProgram, FiveFilesThroughTheInterface)
{
    qtest::TempDir home;
    constexpr int W = 20, H = 12;
    write_series(home, 5, W, H);
    const std::string first = series_file(home, 1), last = series_file(home, 5);
    const std::string sum = home.file("sum.qto"), mosaic = home.file("mosaic.qto"), scans = home.file("scans.qto"),
                      projections = home.file("projections.qto");
    const qtest::RunResult run = window.run(
        home, "GUI\nFILE SERIES\nSUMMATION\n" + define(first, last, 1) + qtest::output_answers(sum) + "COMPOSITE\n" +
                  define(first, last, 1) + "O.K.\n" + qtest::output_answers(mosaic) + integrate(first, last) +
                  qtest::output_answers(scans) + "PROJECTIONS\n" + define(first, last, 1) +
                  "NO\nmrv\n2\n2.0\n6.0\n18.0\n6.0\n2\n10.0\n4.0\n10.0\n8.0\nYES\n" +
                  qtest::output_answers(projections) + LEAVE);
    expect_clean(run);

    const Image s = read_image(sum);
    ASSERT_EQ(s.nx, W);
    for (int j = 1; j <= H; ++j)
        for (int i = 1; i <= W; ++i)
            EXPECT_FLOAT_EQ(s.at(i, j), value(1, i, j) + value(2, i, j) + value(3, i, j) + value(4, i, j) +
                                            value(5, i, j));

    // 2 images per row, re-binned by 2: 3 rows of 10 by 6 tiles, member 1
    // at the top left, member 5 alone in the bottom row.
    const Image m = read_image(mosaic);
    ASSERT_EQ(m.nx, 20);
    ASSERT_EQ(m.ny, 18);
    auto block = [](int k, int x0, int y0) {
        return (value(k, x0, y0) + value(k, x0 + 1, y0) + value(k, x0, y0 + 1) + value(k, x0 + 1, y0 + 1)) / 4.0f;
    };
    EXPECT_FLOAT_EQ(m.at(1, 13), block(1, 1, 1));
    EXPECT_FLOAT_EQ(m.at(11, 13), block(2, 1, 1));
    EXPECT_FLOAT_EQ(m.at(1, 7), block(3, 1, 1));
    EXPECT_FLOAT_EQ(m.at(1, 1), block(5, 1, 1));
    EXPECT_EQ(m.at(11, 1), 0.0f);

    const Image r = read_image(scans);
    EXPECT_EQ(r.ny, 5);
    const Image p = read_image(projections);
    EXPECT_EQ(p.ny, 5);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_TRUE(std::filesystem::exists(home.file("run_00" + std::to_string(k) + ".int"))) << k;
        EXPECT_TRUE(std::filesystem::exists(home.file("run_00" + std::to_string(k) + ".mrv"))) << k;
    }
}

// RECIPROCAL SPACE MAPPING runs the same menu and operations.
TEST(FileSeriesProgram, ReciprocalSpaceMappingRunsTheSameOperations)
{
    qtest::TempDir home;
    write_series(home, 2, NX, NY);
    const std::string average = home.file("average.qto");
    const qtest::RunResult run = window.run(home, "GUI\nRECIPROCAL SPACE MAPPING\nAVERAGE\n" +
                                                      define(series_file(home, 1), series_file(home, 2), 1) +
                                                      qtest::output_answers(average) + LEAVE);
    expect_clean(run);
    const Image im = read_image(average);
    ASSERT_EQ(im.nx, NX);
    for (int j = 1; j <= NY; ++j)
        for (int i = 1; i <= NX; ++i) EXPECT_FLOAT_EQ(im.at(i, j), (value(1, i, j) + value(2, i, j)) / 2.0f);
}

} // namespace
