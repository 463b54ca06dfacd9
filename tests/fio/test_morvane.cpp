// The MORVANE X/Y text format: rows, columns and errors written and read
// back, the automatic row/column choice, successive rows, damaged files
// and a failed write.
#include "text_builders.hpp"

#include <filesystem>

namespace {

using Morvane = fiotest::TextFormatTest;

// The image is 50 by 50, so a full row or column gives 50 points, and the series test can step
// through rows 7, 8 and 9 inside it.
constexpr int XM = 50, YM = 50;

// Element (x, y), both 1-based, lies at index (x-1)+(y-1)*XM and holds x+100*y. For example (3, 2)
// is index 52 and holds 203, so a value read back shows which pixel it came from.
struct Image {
    std::vector<float> data = std::vector<float>(XM * YM), variances = std::vector<float>(XM * YM);
    std::vector<float> x_axis = std::vector<float>(XM), y_axis = std::vector<float>(YM);
    Image()
    {
        for (int y = 1; y <= YM; ++y)
            for (int x = 1; x <= XM; ++x) {
                data[static_cast<std::size_t>((x - 1) + (y - 1) * XM)] = static_cast<float>(x + 100 * y);
                // The variance depends on x only, so every point in one column has the same
                // variance, for example 9 at x = 3.
                variances[static_cast<std::size_t>((x - 1) + (y - 1) * XM)] = static_cast<float>(x * x);
            }
        // The x axis has a spacing of 0.25 and the y axis a spacing of -1.5. The reader reports
        // the first of these back as its step.
        for (int i = 0; i < XM; ++i) x_axis[static_cast<std::size_t>(i)] = 0.25f * static_cast<float>(i);
        for (int i = 0; i < YM; ++i) y_axis[static_cast<std::size_t>(i)] = -1.5f * static_cast<float>(i);
    }
};

// Writes the region; ANSWERS empty means FILE_DEFINED.
void write(const Image& im, const std::string& file, int xs, int ys, int xe, int ye, bool errors,
           const std::string& answers, std::int32_t& status)
{
    qtest::Answers input(answers);
    qtest::TerminalCapture capture;
    std::string name = file;
    int retstat = -9;
    // The third argument is true only when ANSWERS is empty. The return code is dropped, so
    // callers judge the write by STATUS alone.
    fio_out_morvane(false, "", answers.empty(), XM, YM, xs, ys, xe, ye, im.x_axis.data(), im.y_axis.data(),
                    im.data.data(), im.variances.data(), "The title", "X lab", "Y lab", "Z lab", errors, name,
                    retstat, status);
}

// Every field starts at a sentinel (-9, -1, -99, -5 or true) that a reader which changes nothing
// leaves in place. The tests for refused files rely on this.
struct Scan {
    int retstat = -9, numdat = -1;
    bool variances_exist = true;
    std::vector<float> x = std::vector<float>(600, -99.0f), y = std::vector<float>(600, -99.0f),
                       variances = std::vector<float>(600, -99.0f);
    std::string title, xlabel, ylabel;
    float step = -5.0f;
    std::vector<std::string> lines;
};

// MAXDAT can be lowered below the 600 slots allocated, which lets a case test the "too many
// coordinates" path without overrunning the vectors.
Scan read(const std::string& file, std::int32_t& status, int maxdat = 600)
{
    Scan s;
    std::string name = file;
    qtest::TerminalCapture capture;
    fio_in_morvane(true, maxdat, s.variances_exist, name, s.retstat, s.numdat, s.x.data(), s.y.data(),
                   s.variances.data(), s.title, s.xlabel, s.ylabel, s.step, status);
    // The terminal lines are kept so that the damaged-file cases can look for their warning.
    s.lines = capture.lines();
    return s;
}

TEST_F(Morvane, RowWithErrorsReadsBack)
{
    const Image im;
    const std::string file = dir.file("row.mrv");
    // The region is x 3..7 by y 2..4, so a row has 5 points. The first answer is the file name,
    // and the last answer, 3, is taken up by the output, which holds row 3.
    write(im, file, 3, 2, 7, 4, true, file + "\nYES\n3\n", status);
    ASSERT_EQ(status, STATUS_GOOD);
    const std::string text = qtest::read_file(file);
    // The header cut off here is the title, the X label, then the Z label rather than the Y label,
    // followed by the count line.
    EXPECT_EQ(text.substr(0, text.find('\n', 30)), "The title\nX lab\nZ lab\n          5 Errors");
    // This is the first point of row 3, at x = 3: x axis 0.25*2 = 0.5 and value 3+100*3 = 303. The
    // last field, 3, is the square root of that column's variance 9.
    EXPECT_NE(text.find("\n 5.0000000E-01  3.0300000E+02  0.0000000E+00  3.0000000E+00 \n"), std::string::npos);
    const Scan s = read(file, status);
    ASSERT_EQ(s.retstat, 0);
    ASSERT_EQ(s.numdat, 5);
    for (int i = 0; i < 5; ++i) {
        // The region starts at x = 3, so read point i carries the x axis value of index i+2.
        EXPECT_EQ(s.x[static_cast<std::size_t>(i)], im.x_axis[static_cast<std::size_t>(i + 2)]);
        EXPECT_EQ(s.y[static_cast<std::size_t>(i)], static_cast<float>(i + 3 + 300));
        EXPECT_EQ(s.variances[static_cast<std::size_t>(i)], s.y[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(s.title, "The title");
    EXPECT_EQ(s.xlabel, "X lab");
    EXPECT_EQ(s.ylabel, "Z lab");
    EXPECT_EQ(s.step, 0.25f);
}

TEST_F(Morvane, RegionShapeChoosesRowOrColumnAndSeriesAdvance)
{
    const Image im;
    const std::string file = dir.file("c.mrv");
    // A 1 by 50 region is a column whatever the kept choice: the first
    // question offers NO.
    write(im, file, 4, 1, 4, 50, false, file + "\n\n\n", status);
    Scan s = read(file, status);
    ASSERT_EQ(s.numdat, 50);
    // When a column is output, its x values come from the y axis and the Y label becomes the x
    // label.
    EXPECT_EQ(s.xlabel, "Y lab");
    EXPECT_EQ(s.x[49], im.y_axis[49]);
    // The last point is (4, 50), which holds 4+100*50 = 5004.
    EXPECT_EQ(s.y[49], static_cast<float>(4 + 100 * 50));
    // A 50 by 1 region is a row.
    write(im, file, 1, 7, 50, 7, false, file + "\n\n\n", status);
    s = read(file, status);
    ASSERT_EQ(s.numdat, 50);
    EXPECT_EQ(s.xlabel, "X lab");
    // The first point of row 7 is (1, 7), which holds 1+700.
    EXPECT_EQ(s.y[0], static_cast<float>(1 + 700));
    // Series output: row 7 was written, so rows 8 and 9 follow.
    for (const int row : {8, 9}) {
        write(im, file, 1, 1, 50, 50, false, "", status);
        s = read(file, status);
        // Each series write advances one row past the last one written, so the first value is
        // 1+100*row.
        EXPECT_EQ(s.y[0], static_cast<float>(1 + 100 * row));
    }
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_F(Morvane, DamagedFiles)
{
    using fiotest::morvane_text;
    // Expected numdat -1 and step -5 are the Scan sentinels, meaning the reader left them
    // untouched. The step is x[1]-x[0], for example 0-1 = -1 when the second line is empty.
    struct Case {
        const char* what;
        std::string text;
        int retstat, numdat;
        std::vector<float> x, y;
        float step;
        const char* message;
        int maxdat = 600;
    };
    const std::vector<Case> cases = {
        // A file cut short is refused and changes nothing.
        {"fewer points than announced",
         morvane_text("500", {"1 10", "2 20", "4 40"}),
         1,
         -1,
         {},
         {},
         -5.0f,
         "         The file ends before its 500 coordinates: data not input"},
        {"missing and bad values count as 0",
         morvane_text("4", {"1 10", "", "3 abc", "4 40 extra"}),
         0,
         4,
         {1, 0, 3, 4},
         {10, 0, 0, 40},
         -1.0f,
         "WARNING: Data items missing from file"},
        {"one point keeps the step", morvane_text("1", {"7 70"}), 0, 1, {7}, {70}, -5.0f, nullptr},
        {"more points than the arrays",
         morvane_text("9", {"1 1", "2 2", "3 3", "4 4"}),
         0,
         3,
         {1, 2, 3},
         {1, 2, 3},
         1.0f,
         "WARNING: Too many coordinates, the end ones will not be input",
         3},
        {"a real count",
         morvane_text("12.5", {"1 1"}),
         1,
         -1,
         {},
         {},
         -5.0f,
         "WARNING: Error converting number of data points in file"},
        {"a negative count",
         morvane_text("-3", {"1 1"}),
         1,
         -1,
         {},
         {},
         -5.0f,
         "WARNING: Error converting number of data points in file"},
        {"an empty count line",
         morvane_text("", {"1 1"}),
         1,
         -1,
         {},
         {},
         -5.0f,
         "Error reading in the number of data points"},
        {"no count line", "Title\nX\nY\n", 1, -1, {}, {}, -5.0f, "WARNING: Problem reading from input file"},
    };
    const std::string file = dir.file("d.mrv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All the cases reuse one file, each one overwriting the text of the one before.
        fiotest::write_text(file, c.text);
        const Scan s = read(file, status, c.maxdat);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(s.retstat, c.retstat);
        EXPECT_EQ(s.numdat, c.numdat);
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_EQ(s.x[i], c.x[i]) << i;
            EXPECT_EQ(s.y[i], c.y[i]) << i;
        }
        if (c.x.empty()) {
            // When a file is refused, the first x slot must still hold the -99 fill.
            EXPECT_EQ(s.x[0], -99.0f);
        }
        EXPECT_EQ(s.step, c.step);
        if (c.message != nullptr) {
            EXPECT_TRUE(qtest::has_line(s.lines, c.message)) << c.message;
        }
        // Unit 9 has to be closed after every case, whether it was read or refused.
        EXPECT_FALSE(io_stream_isopen(9));
    }
}

TEST_F(Morvane, FailedWriteKeepsTheOldFile)
{
    const Image im;
    const std::string file = dir.file("keep.mrv");
    fiotest::write_text(file, "old");
    for (const int fail_at : {1, 3, 6}) {
        SCOPED_TRACE(fail_at);
        // STATUS is reset on each pass because the previous pass left it at the failure code.
        status = STATUS_GOOD;
        // The injected failure comes at step 1, 3 or 6 of the save. Every one of them must leave
        // "old" in place and leave no second entry in the directory.
        io_save_fail_at(fail_at);
        write(im, file, 1, 1, 5, 1, false, "", status);
        EXPECT_EQ(status, ST_QTO + 1010);
        EXPECT_EQ(qtest::read_file(file), "old");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
}

} // namespace
