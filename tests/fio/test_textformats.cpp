// The text input and output formats: 2-D ASCII both ways, PDS both ways,
// 1-D ASCII, and the GSAS, PowderCIF, spreadsheet, 3CAM and MCA files read
// back by small parsers of their layouts; failed writes keep old files.
#include "text_builders.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

namespace {

using Text = fiotest::TextFormatTest;

// Capacity of the image arrays; 30 columns lets writer regions and ASCII line widths be tested
// without wrapping at the array edge.
constexpr int XM = 30, YM = 4;
constexpr float SENTINEL = -99.0f;

// Data starts at the sentinel and variances at zero; x_axis runs 10, 10.5, 11, ... and y_axis 0,
// 1, 2, 3, which the PowderCIF and GSAS output lines reflect.
struct Arrays {
    std::vector<float> data = std::vector<float>(XM * YM, SENTINEL), variances = std::vector<float>(XM * YM);
    std::vector<float> x_axis = std::vector<float>(XM), y_axis = std::vector<float>(YM);
    // Returns a reference, so tests set pixels through it as well as read them.
    float& at(int x, int y) { return data[static_cast<std::size_t>((x - 1) + (y - 1) * XM)]; }
    Arrays()
    {
        for (int i = 0; i < XM; ++i) x_axis[static_cast<std::size_t>(i)] = 10.0f + 0.5f * static_cast<float>(i);
        for (int i = 0; i < YM; ++i) y_axis[static_cast<std::size_t>(i)] = static_cast<float>(i);
    }
};

// getline drops each newline, so a trailing newline adds no empty last line, while a last line
// without a newline is still kept.
std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Stops at the first token that is not a number: "1.5 x 2" gives only 1.5.
std::vector<double> numbers(const std::string& line)
{
    std::vector<double> v;
    std::istringstream in(line);
    for (double d; in >> d;) v.push_back(d);
    return v;
}

// --- 2-D ASCII ---------------------------------------------------------------

struct Read2d {
    // Extents preset to -7, so a refused read can be seen to leave them.
    int retstat = -9, xnum = -7, ynum = -7;
    Arrays a;
    std::string title;
    std::vector<std::string> lines;
};

// The answers reply, in order, to the reader's questions; the tests give columns, rows and how
// many heading lines to skip.
Read2d read_2d(const std::string& file, const std::string& answers, std::int32_t& status)
{
    Read2d r;
    bool variances = false;
    std::string name = file, xl, yl, zl;
    qtest::Answers input(answers);
    qtest::TerminalCapture capture;
    // No variance array is passed, and variances is false to match.
    fio_in_2dascii(true, XM, YM, variances, name, r.retstat, r.xnum, r.ynum, r.a.x_axis.data(), r.a.y_axis.data(),
                   r.a.data.data(), nullptr, r.title, xl, yl, zl, status);
    r.lines = capture.lines();
    return r;
}

TEST_F(Text, AsciiImageWrittenAndReadBack)
{
    Arrays a;
    for (int y = 1; y <= YM; ++y)
        for (int x = 1; x <= XM; ++x) a.at(x, y) = 0.125f * static_cast<float>(x) - static_cast<float>(y) * 1000.0f;
    const std::string file = dir.file("img.asc");
    int retstat = -9;
    {
        // Answers: the file name, then NO, which gives the real-number format (YES gives integers,
        // see the next test).
        qtest::Answers input(file + "\nNO\n");
        qtest::TerminalCapture capture;
        // Region (2, 2) to (4, 3): six values at four a line, so 6 heading lines and 2 value
        // lines.
        fio_out_2dascii(false, "", XM, YM, 2, 2, 4, 3, a.data.data(), "", "", "", "", 1, 1, retstat, status);
    }
    ASSERT_EQ(retstat, 0);
    const std::vector<std::string> lines = split_lines(qtest::read_file(file));
    ASSERT_EQ(lines.size(), 6u + 2);
    EXPECT_EQ(lines[0], "(ZUK)^2 2-D text output of image region:");
    EXPECT_EQ(lines[1], "Number of pixels in X direction =          3");
    EXPECT_EQ(lines[4], "Y starting pixel of ROI =          2");
    EXPECT_EQ(lines[5], "ROI pixel values follow (X-direction changing fastest, bottom left first):");
    // Row 2 first: 0.25 - 2000 = -1999.75, then -1999.625 and -1999.5, then row 3 starts with 0.25
    // - 3000 = -2999.75.
    EXPECT_EQ(lines[6], " -0.1999750E+04 -0.1999625E+04 -0.1999500E+04 -0.2999750E+04");

    // Three columns, two rows, skip the six heading lines.
    const Read2d r = read_2d(file, "3\n2\n6\n", status);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(r.retstat, 0);
    EXPECT_EQ(r.xnum, 3);
    EXPECT_EQ(r.ynum, 2);
    // at() is not const, so a non-const copy is needed to read r's pixels through it.
    Read2d copy = r;
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 3; ++x) EXPECT_EQ(copy.a.at(x, y), a.at(x + 1, y + 1)) << x << "," << y;
    EXPECT_EQ(r.title, file);
}

TEST_F(Text, AsciiIntegersAndReals)
{
    Arrays a;
    for (int x = 1; x <= XM; ++x) a.at(x, 1) = static_cast<float>(x);
    a.at(1, 1) = 2.5f;
    a.at(2, 1) = -2.5f;
    const std::string file = dir.file("n.asc");
    struct Case {
        int width;
        const char* integers;
        std::vector<std::size_t> counts;
    };
    // Integers are written ten a line, reals four, so 25 values give 10, 10, 5 and 9 give 4, 4, 1.
    for (const Case& c : std::vector<Case>{{25, "YES", {10, 10, 5}}, {9, "NO", {4, 4, 1}}}) {
        SCOPED_TRACE(c.width);
        int retstat = -9;
        qtest::Answers input(file + "\n" + c.integers + "\n");
        qtest::TerminalCapture capture;
        fio_out_2dascii(false, "", XM, YM, 1, 1, c.width, 1, a.data.data(), "", "", "", "", 1, 1, retstat, status);
        ASSERT_EQ(retstat, 0);
        const std::vector<std::string> lines = split_lines(qtest::read_file(file));
        ASSERT_EQ(lines.size(), 6 + c.counts.size());
        for (std::size_t i = 0; i < c.counts.size(); ++i) EXPECT_EQ(numbers(lines[6 + i]).size(), c.counts[i]);
        if (c.counts[0] == 10) {
            // 2.5 is written as 3 and -2.5 as -3, rounded away from zero.
            EXPECT_EQ(lines[6].substr(0, 16), "       3      -3");
        }
    }
}

TEST_F(Text, AsciiReaderLayoutsWordsAndShortFiles)
{
    const std::string file = dir.file("in.txt");
    struct Case {
        const char* what;
        std::string text;
        std::string answers;
        int retstat;
        std::vector<float> want; // row 1 then row 2 of a 3 by 2 image
        const char* message;
    };
    const std::vector<float> six = {1, 2, 3, 4, 5, 6};
    // Third answer is the number of heading lines to skip; commas separate values like blanks, a
    // word that fails to convert is skipped with a warning, and too few values give RETSTAT 1.
    const std::vector<Case> cases = {
        {"one line", "1 2 3 4 5 6\n", "3\n2\n0\n", 0, six, nullptr},
        {"one value a line, after a heading", "head\n1\n2\n3\n\n4\n5\n6", "3\n2\n1\n", 0, six, nullptr},
        {"commas and a word", "1,2,x3,3\n4 5 6\n", "3\n2\n0\n", 0, six, "WARNING: Failed to convert:         x3"},
        {"ends early", "1 2 3 4\n", "3\n2\n0\n", 1, {1, 2, 3, 4, SENTINEL, SENTINEL}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fiotest::write_text(file, c.text);
        Read2d r = read_2d(file, c.answers, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(r.retstat, c.retstat);
        EXPECT_EQ((std::vector<float>{r.a.at(1, 1), r.a.at(2, 1), r.a.at(3, 1), r.a.at(1, 2), r.a.at(2, 2),
                                      r.a.at(3, 2)}),
                  c.want);
        if (c.retstat != 0) {
            // On a short file the extent keeps its preset, though the values read before the end
            // are already stored.
            EXPECT_EQ(r.xnum, -7);
        }
        if (c.message != nullptr) {
            EXPECT_TRUE(qtest::has_line(r.lines, c.message)) << c.message;
            // The warning names the input line of the failed word.
            EXPECT_TRUE(qtest::has_line(r.lines, "         on line     1 of input file"));
        }
        // Stream 9 must be closed after each read, whether it succeeded or not.
        EXPECT_FALSE(io_stream_isopen(9));
    }
}

TEST_F(Text, AsciiReaderProgressAndLongLines)
{
    const std::string file = dir.file("long.txt");
    std::string text;
    // 4000 values on one line, far more than the 30 columns held.
    for (int i = 0; i < 4000; ++i) text += "7 ";
    fiotest::write_text(file, text + "\n");
    Read2d r = read_2d(file, "4000\n1\n0\n", status);
    EXPECT_EQ(r.retstat, 0);
    // Progress is reported at each half of the values asked for.
    EXPECT_TRUE(qtest::has_line(r.lines, "INFO: Number of values input =       2000 ( 50%)"));
    EXPECT_TRUE(qtest::has_line(r.lines, "INFO: Number of values input =       4000 (100%)"));
    // Only XM columns fit the array, so the reported width is cut to XM.
    EXPECT_EQ(r.xnum, XM);
    EXPECT_EQ(r.a.at(XM, 1), 7.0f);

    // A line past what the text reader holds is refused, not cut.
    fiotest::write_text(file, "1 " + std::string(IO_FILE_LINE_MOST + 10, ' ') + "2\n");
    r = read_2d(file, "2\n1\n0\n", status);
    EXPECT_EQ(r.retstat, 1);
    EXPECT_EQ(r.xnum, -7);
    EXPECT_FALSE(io_stream_isopen(9));
}

// --- 1-D ASCII and PDS ---------------------------------------------------------

TEST_F(Text, OneValueALine)
{
    const std::string file = dir.file("d.txt");
    // The first number on a line is taken; an empty line and the word become 0, and only four
    // values are read, so 9 is never reached.
    fiotest::write_text(file, "1.5 ignored\n\nword\n-2e3\n9\n");
    std::vector<float> v(4, SENTINEL);
    int retstat = -9, n = -1;
    qtest::TerminalCapture capture;
    fio_in_1dascii(file, 4, retstat, n, v.data(), status);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(v, (std::vector<float>{1.5f, 0.0f, 0.0f, -2000.0f}));
    EXPECT_TRUE(qtest::has_line(capture.lines(), "WARNING: Data items missing from file"));
    EXPECT_TRUE(qtest::has_line(capture.lines(), "WARNING: Problem inputting data value:word"));
}

// Outputs of fio_in_pds, preset so a refused read can be seen to change nothing.
struct Pds {
    int retstat = -9, numdat = -1;
    std::vector<float> x = std::vector<float>(40, SENTINEL), y = std::vector<float>(40, SENTINEL);
    std::string title, xlabel, ylabel;
    float step = -5.0f;
    bool variances = true;
    std::vector<std::string> lines;
};

// The reader is given room for 40 points and no variance array.
Pds read_pds(const std::string& file, std::int32_t& status)
{
    Pds p;
    std::string name = file;
    qtest::TerminalCapture capture;
    fio_in_pds(true, 40, p.variances, name, p.retstat, p.numdat, p.x.data(), p.y.data(), nullptr, p.title, p.xlabel,
               p.ylabel, p.step, status);
    p.lines = capture.lines();
    return p;
}

TEST_F(Text, PdsWrittenAndReadBack)
{
    const std::string file = dir.file("s.pds");
    std::vector<float> counts(40), values(40);
    for (int i = 0; i < 40; ++i) {
        // Counts are 1.25i + 0.25 and values 100i, so each point is distinct.
        counts[static_cast<std::size_t>(i)] = 1.25f * static_cast<float>(i) + 0.25f;
        values[static_cast<std::size_t>(i)] = 100.0f * static_cast<float>(i);
    }
    // Start and step are passed in radians; the file shows them in degrees.
    const float rad = QTO_PI / 180.0f;
    for (const int n : {25, 7}) {
        SCOPED_TRACE(n);
        {
            qtest::Answers input(file + "\n");
            qtest::TerminalCapture capture;
            fio_out_pds(2.0f, "Scan title  ", 5.0f * rad, 0.5f * rad, 40, n, counts.data(), values.data(), status);
        }
        ASSERT_EQ(status, STATUS_GOOD);
        const std::vector<std::string> lines = split_lines(qtest::read_file(file));
        // Ten points a group, two lines each: 25 points make 3 groups and 3 + 6 + 2 = 11 lines; 7
        // points make 1 group and 7 lines.
        const std::size_t groups = static_cast<std::size_t>((n + 9) / 10);
        ASSERT_EQ(lines.size(), 3 + 2 * groups + 2);
        EXPECT_EQ(lines[0], "Scan title");
        // The range line ends at start + step * (n - 1): 5 + 0.5 * 24 = 17 for 25 points.
        EXPECT_EQ(lines[2], io_fmt("(3f9.3)", {5.0, 0.5, 5.0 + 0.5 * (n - 1)}) + "        1.0");
        EXPECT_EQ(lines[lines.size() - 2], "   -1000");
        EXPECT_EQ(lines.back(), "  -10000");
        if (n == 7) {
            // The last group is padded with zeros to ten entries; its second line holds 100 times
            // each count, 1.5 giving 150.
            EXPECT_EQ(lines[3], "  0.0000  0.5000  1.0000  1.5000  2.0000  2.5000  3.0000  0.0000  0.0000  0.0000");
            EXPECT_EQ(numbers(lines[4]), (std::vector<double>{25, 150, 275, 400, 525, 650, 775, 0, 0, 0}));
        }
        const Pds p = read_pds(file, status);
        ASSERT_EQ(p.retstat, 0);
        EXPECT_EQ(p.numdat, n);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(p.y[static_cast<std::size_t>(i)], std::round(100.0f * counts[static_cast<std::size_t>(i)]));
        EXPECT_NEAR(p.x[0], 5.0f, 1e-5);
        EXPECT_NEAR(p.step, 0.5f, 1e-5);
        EXPECT_FALSE(p.variances);
        EXPECT_EQ(p.xlabel, "2 Theta Angle (degrees)");
        if (n == 25) {
            // Cut after the second pair of lines: refused, nothing changed.
            std::string cut;
            // Keeps the three heading lines and two pairs of group lines, 20 of the 25 points.
            for (std::size_t i = 0; i < 7; ++i) cut += lines[i] + "\n";
            fiotest::write_text(file, cut);
            const Pds c = read_pds(file, status);
            EXPECT_EQ(c.retstat, 1);
            EXPECT_EQ(c.numdat, -1);
            // The refused read keeps every preset: y, numdat and the title.
            EXPECT_EQ(c.y, std::vector<float>(40, SENTINEL));
            EXPECT_TRUE(c.title.empty());
            EXPECT_TRUE(qtest::has_line(c.lines, "WARNING: Only   20 X/Y coordinates have been found"));
            EXPECT_TRUE(qtest::has_line(c.lines, "         The file ends before its 25 values: data not input"));
        }
    }
}

TEST_F(Text, PdsBadRangeLines)
{
    const std::string file = dir.file("bad.pds");
    // "1 0 5" has a zero step and "5 1 1" a start past its end; both, like nan, are reported as a
    // step error.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1 2", "Error reading in the number of data points"},
        {"x 1 2", "Error with start angle"},
        {"1 y 2", "Error with step angle"},
        {"1 1 z", "Error with end angle"},
        {"1 0 5", "Error with step angle"},
        {"1 nan 5", "Error with step angle"},
        {"5 1 1", "Error with step angle"},
    };
    for (const auto& [range, message] : cases) {
        SCOPED_TRACE(range);
        // Title, heading, the range line under test, a blank line and one line of counts.
        fiotest::write_text(file, "t\nh\n" + range + "\n\n       1       2\n");
        const Pds p = read_pds(file, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(p.retstat, 1);
        EXPECT_EQ(p.numdat, -1);
        EXPECT_EQ(p.y[0], SENTINEL);
        EXPECT_TRUE(qtest::has_line(p.lines, message));
        EXPECT_FALSE(io_stream_isopen(9));
    }
}

// --- Writers read back by parsers of their layouts -------------------------------

TEST_F(Text, GsasRecords)
{
    Arrays a;
    // Row 2 holds 10x, except 1234567 at x = 2, too wide for its field.
    for (int x = 1; x <= XM; ++x) a.at(x, 2) = 10.0f * static_cast<float>(x);
    a.at(2, 2) = 1234567.0f;
    const std::string file = dir.file("s.gsas");
    for (const int n : {25, 20, 1}) {
        SCOPED_TRACE(n);
        std::string name;
        int retstat = -9;
        {
            // Answers: file name, YES, then 2, and row 2 is the one written.
            qtest::Answers input(file + "\nYES\n2\n");
            qtest::TerminalCapture capture;
            fio_out_gsas(false, "", false, XM, YM, 1, 1, n, YM, a.x_axis.data(), a.y_axis.data(), a.data.data(),
                         nullptr, "Title", "", "", "", false, name, retstat, status);
        }
        ASSERT_EQ(retstat, 0);
        const std::string text = qtest::read_file(file);
        const std::size_t records = static_cast<std::size_t>((n + 9) / 10);
        // 80-byte records: title, BANK line, then ten points a data record, so 25 points make 400
        // bytes.
        ASSERT_EQ(text.size(), 80 * (2 + records));
        EXPECT_EQ(text.substr(0, 80), "Title" + std::string(75, ' '));
        // The BANK step is 50, 100 times the 0.5 x_axis spacing, and 0 for a single point.
        const double step = n > 1 ? 50.0 : 0.0;
        EXPECT_EQ(text.substr(80, 80), ("BANK    1" + io_fmt_i(n, 5) + io_fmt_i(static_cast<int>(records), 5) +
                                        " CONST1000.00000" + io_fmt_f(step, 10, 5) +
                                        "   0.00000   0.00000 STD" + std::string(80, ' '))
                                           .substr(0, 80));
        if (n > 2) {
            // Eight characters a point; the too-wide value prints as stars. Needs at least three
            // points.
            EXPECT_EQ(text.substr(160, 24), " 1   10. 1****** 1   30.");
        }
        const std::string last = text.substr(80 * (1 + records), 80);
        const std::size_t in_last = static_cast<std::size_t>(n - 10 * (static_cast<int>(records) - 1));
        // The last record holds 8 characters for each of its points, then blanks; 25 points leave
        // 5, so 40 characters.
        EXPECT_EQ(last.find_last_not_of(' ') + 1, 8 * in_last);
    }
}

TEST_F(Text, PowderCifAndItsBlockName)
{
    Arrays a;
    for (int x = 1; x <= XM; ++x) a.at(x, 1) = static_cast<float>(x);
    const std::string file = dir.file("p.cif");
    for (const bool with_wavelength : {false, true}) {
        SCOPED_TRACE(with_wavelength);
        if (with_wavelength) {
            int stored = 0;
            // Sets a WAVELENGTH key of 1.5e-10, which the file shows as 1.500000; without it the
            // wavelength is "?".
            io_set_rkeyvalue("WAVELENGTH", 1.5e-10f, stored, status);
        }
        std::string name;
        int retstat = -9;
        {
            qtest::Answers input(file + "\nYES\n1\n");
            qtest::TerminalCapture capture;
            // The block name comes from the file name without directory or extension, blank and
            // tab becoming underscores: "data_my_scan_1".
            fio_out_powdercif(false, "/data/my scan\t1.tif", false, XM, YM, 1, 1, 3, 1, a.x_axis.data(),
                              a.y_axis.data(), a.data.data(), nullptr, "", "", "", "", false, name, retstat,
                              status);
        }
        ASSERT_EQ(status, STATUS_GOOD);
        const std::vector<std::string> lines = split_lines(qtest::read_file(file));
        // 17 heading lines, the 3 values, then 3 closing lines.
        ASSERT_EQ(lines.size(), 17u + 3 + 3);
        EXPECT_EQ(lines[2], "data_my_scan_1");
        EXPECT_EQ(lines[6], with_wavelength ? "_diffrn_radiation_wavelength   1.500000"
                                            : "_diffrn_radiation_wavelength  ?");
        EXPECT_EQ(lines[10], "_pd_meas_2theta_range_min   10.000000");
        EXPECT_EQ(lines[12], "_pd_meas_2theta_range_inc    0.500000");
        EXPECT_EQ(lines[16], "  _pd_meas_intensity_total");
        EXPECT_EQ(lines[17], "    1.0000000E+00");
        EXPECT_EQ(lines[20], "_pd_meas_number_of_points      3");
        EXPECT_EQ(lines.back(), "#--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--#");
    }
}

// An independent CIF parser (Debian's python3-pycodcif) reads the file.
TEST_F(Text, PowderCifReadByAnIndependentParser)
{
    // The test is skipped when the Python module cannot be imported within the time limit.
    if (std::system("timeout 20 /usr/bin/python3 -c 'import pycodcif' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-pycodcif is not installed";
    Arrays a;
    for (int x = 1; x <= XM; ++x) a.at(x, 2) = 2.5f * static_cast<float>(x);
    const std::string file = dir.file("x.cif");
    std::string name;
    int retstat = -9;
    {
        qtest::Answers input(file + "\nYES\n2\n");
        qtest::TerminalCapture capture;
        // Row 2 of four points, 2.5x, from a name holding a blank and '#'.
        fio_out_powdercif(false, "odd name#1.edf", false, XM, YM, 1, 1, 4, 2, a.x_axis.data(), a.y_axis.data(),
                          a.data.data(), nullptr, "", "", "", "", false, name, retstat, status);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    const std::string script = "timeout 20 /usr/bin/python3 -c \"from pycodcif import parse\n"
                               "d, n, m = parse('" + file + "')\n"
                               "v = d[0]['values']\n"
                               "print(n, d[0]['name'], ' '.join(v['_pd_meas_intensity_total']),"
                               " v['_pd_meas_number_of_points'][0])\"";
    // Only the first output line of the script is compared.
    std::FILE* p = ::popen(script.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[512] = {};
    const bool got = std::fgets(line, sizeof line, p) != nullptr;
    ::pclose(p);
    ASSERT_TRUE(got);
    // The block name keeps '#' but turns the blank into an underscore; values are 2.5, 5, 7.5 and
    // 10, and the point count is 4.
    EXPECT_EQ(std::string(line), "0 odd_name#1 2.5000000E+00 5.0000000E+00 7.5000000E+00 1.0000000E+01 4\n");
}

TEST_F(Text, SpreadsheetThreeCamAndMca)
{
    Arrays a;
    // Value 100x + y, so each written number shows its column and row.
    for (int y = 1; y <= YM; ++y)
        for (int x = 1; x <= XM; ++x) a.at(x, y) = static_cast<float>(x) * 100.0f + static_cast<float>(y);
    const std::string spr = dir.file("t.spr"), cam = dir.file("t.3cam"), mca = dir.file("t.mca");
    {
        std::string name;
        int retstat = -9;
        // Here YES is answered before the file name.
        qtest::Answers input("YES\n" + spr + "\n");
        qtest::TerminalCapture capture;
        // Region (2, 3) to (4, 4): three columns by two rows.
        fio_out_spread(false, "", false, XM, YM, 2, 3, 4, 4, a.data.data(), name, retstat, status);
        EXPECT_EQ(retstat, 0);
        EXPECT_TRUE(
            qtest::has_line(capture.lines(), "INFO: The ASCII file created will be of size          128 bytes"));
    }
    std::vector<std::string> lines = split_lines(qtest::read_file(spr));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "       3       2 Start pixel = (       2       3)");
    // Row 3 of columns 2 to 4: 203, 303, 403.
    EXPECT_EQ(lines[1], " 2.03000E+02  3.03000E+02  4.03000E+02");
    {
        qtest::Answers input(cam + "\nNO\n5\n");
        qtest::TerminalCapture capture;
        // A single pixel, (5, 2), whose value is 502.
        fio_out_3cam(XM, YM, 5, 2, 5, 2, a.x_axis.data(), a.y_axis.data(), a.data.data(), nullptr, "Cam  ", "", "",
                     "", status);
    }
    lines = split_lines(qtest::read_file(cam));
    ASSERT_EQ(lines.size(), 4u);
    // Trailing blanks of the title are dropped.
    EXPECT_EQ(lines[0], "Cam");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(numbers(lines[2]), (std::vector<double>{1.0, 1.0, 0.0}));
    EXPECT_EQ(lines[3], "         502");
    // Makes the first value 100, so the MCA output starts at a round number.
    a.at(1, 1) = 100.0f;
    {
        qtest::Answers input(mca + "\n2\n");
        qtest::TerminalCapture capture;
        fio_out_mca(XM, YM, 1, 1, 9, 1, a.data.data(), status);
    }
    lines = split_lines(qtest::read_file(mca));
    ASSERT_EQ(lines.size(), 2u);
    // Each value is halved by the answered 2: 100 gives 50.000, 201 gives 100.500, and the ninth,
    // 901, gives 450.500 alone on the second line.
    EXPECT_EQ(lines[0].substr(0, 20), "    50.000   100.500");
    EXPECT_EQ(lines[1], "   450.500");
    EXPECT_EQ(status, STATUS_GOOD);
}

// A write that fails keeps the old file and is reported by each writer:
// through RETSTAT where the writer has one, else (and for PowderCIF) as a
// bad status.
TEST_F(Text, FailedWritesKeepTheOldFile)
{
    Arrays a;
    for (float& v : a.data) v = 1.0f;
    const std::string file = dir.file("keep.txt");
    struct Case {
        const char* what;
        std::string answers;
        std::function<void(int&, std::int32_t&)> write;
        int retstat;
        std::int32_t status;
        const char* message;
    };
    // Shared by the writers that return a file name; its value is never checked.
    std::string name;
    const std::vector<Case> cases = {
        {"2-D ASCII", file + "\nNO\n",
         [&](int& r, std::int32_t& s) {
             fio_out_2dascii(false, "", XM, YM, 1, 1, XM, YM, a.data.data(), "", "", "", "", 1, 1, r, s);
         },
         2, STATUS_GOOD, "WARNING: Error in writing file"},
        {"spreadsheet", "YES\n" + file + "\n",
         [&](int& r, std::int32_t& s) {
             fio_out_spread(false, "", false, XM, YM, 1, 1, XM, YM, a.data.data(), name, r, s);
         },
         2, STATUS_GOOD, "WARNING: Error in writing file"},
        {"GSAS", file + "\nYES\n1\n",
         [&](int& r, std::int32_t& s) {
             fio_out_gsas(false, "", false, XM, YM, 1, 1, XM, 1, a.x_axis.data(), a.y_axis.data(), a.data.data(),
                          nullptr, "", "", "", "", false, name, r, s);
         },
         2, STATUS_GOOD, "        (see local document for further details)"},
        {"PDS", file + "\n",
         [&](int&, std::int32_t& s) { fio_out_pds(1.0f, "t", 0.1f, 0.01f, XM, XM, a.data.data(), a.data.data(), s); },
         -9, ST_FIO + 1010, "        (see local document for further details)"},
        {"MCA", file + "\n1\n",
         [&](int&, std::int32_t& s) { fio_out_mca(XM, YM, 1, 1, XM, YM, a.data.data(), s); }, -9, ST_FIO + 1010,
         "        (see local document for further details)"},
        {"3CAM", file + "\nYES\n1\n",
         [&](int&, std::int32_t& s) {
             fio_out_3cam(XM, YM, 1, 1, XM, YM, a.x_axis.data(), a.y_axis.data(), a.data.data(), nullptr, "", "", "",
                          "", s);
         },
         -9, ST_FIO + 1010, "        (see local document for further details)"},
        {"PowderCIF", file + "\nYES\n1\n",
         [&](int& r, std::int32_t& s) {
             fio_out_powdercif(false, "", false, XM, YM, 1, 1, XM, 1, a.x_axis.data(), a.y_axis.data(),
                               a.data.data(), nullptr, "", "", "", "", false, name, r, s);
         },
         0, ST_FIO + 1010, nullptr},
    };
    for (const Case& c : cases) {
        for (const int fail_at : {1, 3}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(fail_at));
            fiotest::write_text(file, "old");
            // A private status per write, so one writer's bad status cannot stop the next from
            // running.
            std::int32_t s = STATUS_GOOD;
            int retstat = -9;
            qtest::Answers input(c.answers);
            qtest::TerminalCapture capture;
            io_save_fail_at(fail_at);
            c.write(retstat, s);
            // Cleared before the checks, so a failed expectation cannot leave later saves failing.
            io_save_fail_at(0);
            EXPECT_EQ(s, c.status);
            EXPECT_EQ(retstat, c.retstat);
            if (c.message != nullptr) {
                EXPECT_TRUE(qtest::has_line(capture.lines(), c.message)) << c.message;
            }
            EXPECT_EQ(qtest::read_file(file), "old");
            // One file left in the directory: the old one, with no partial file beside it.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
        }
    }
}

} // namespace

namespace {

// --- Keyboard readers and a chain through several formats ----------------------

TEST_F(Text, FreeFormatColumns)
{
    const std::string file = dir.file("cols.txt");
    // The digits after the letters are read, an empty line is skipped, a missing second column
    // becomes zero and a third column is ignored.
    fiotest::write_text(file, "heading\nxx1 10\nxx2\n   \nxx3 30 99\n");
    std::vector<float> x(10, SENTINEL), y(10, SENTINEL);
    int n = 5;
    std::string title;
    // The reply string sets the column layout and which columns are used.
    qtest::Answers input(file + "\nVERTICAL COLUMNS\n1\n2\n0\n1\n2\n");
    qtest::TerminalCapture capture;
    fio_in_freeformat("Select the scan", 10, n, x.data(), y.data(), title, status);
    EXPECT_EQ(status, STATUS_GOOD);
    // n, preset to 5, is set to the three rows found.
    EXPECT_EQ(n, 3);
    EXPECT_EQ((std::vector<float>{x[0], x[1], x[2]}), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ((std::vector<float>{y[0], y[1], y[2]}), (std::vector<float>{10, 0, 30}));
    EXPECT_EQ(title, file);
    const std::vector<std::string> lines = capture.lines();
    EXPECT_TRUE(qtest::has_line(lines, "Line:     3 of file, column of numbers:  2 could not be found (set to zero)"));
    EXPECT_TRUE(qtest::has_line(lines, "INFO:    3 X/Y coordinates per data-set have been found"));
    EXPECT_FALSE(io_stream_isopen(9));
}

TEST_F(Text, KeyboardValues)
{
    Arrays a;
    int xn = -1, yn = -1;
    bool v = false;
    std::string t, xl, yl, zl;
    {
        // Three values, then a correction of point 2, then quit.
        qtest::Answers input("1.5\n2.5\n3.5\n\\\\\n2\n-7\n0\n");
        qtest::TerminalCapture capture;
        fio_in_user(XM, YM, v, xn, yn, a.x_axis.data(), a.y_axis.data(), a.data.data(), nullptr, t, xl, yl, zl,
                    status);
    }
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(xn, 3);
    EXPECT_EQ(yn, 1);
    EXPECT_EQ((std::vector<float>{a.at(1, 1), a.at(2, 1), a.at(3, 1)}), (std::vector<float>{1.5f, -7.0f, 3.5f}));
    EXPECT_EQ(t, "User Entered Data");
    // Keyboard points get y axis value 1.
    EXPECT_EQ(a.y_axis[0], 1.0f);
    {
        // Leaving at once reports no points.
        qtest::Answers input("\\\\\n0\n");
        qtest::TerminalCapture capture;
        fio_in_user(XM, YM, v, xn, yn, a.x_axis.data(), a.y_axis.data(), a.data.data(), nullptr, t, xl, yl, zl,
                    status);
    }
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(xn, 0);
}

// A 4 by 3 text image through TEVRA into a spreadsheet; a row through
// MORVANE.
TEST_F(Text, TextImageThroughTevraToSpreadsheetAndARowThroughMorvane)
{
    const std::string txt = dir.file("i.txt"), kvz = dir.file("i.kvz"), spr = dir.file("i.spr"),
                      mrv = dir.file("i.mrv");
    // A 4 by 3 image whose last value, 12.5, checks that reals survive every step.
    fiotest::write_text(txt, "1 2 3 4\n5 6 7 8\n9 10 11 12.5\n");
    Read2d r = read_2d(txt, "4\n3\n0\n", status);
    ASSERT_EQ(r.retstat, 0);
    std::string name;
    int retstat = -9;
    {
        qtest::Answers input(kvz + "\n");
        qtest::TerminalCapture capture;
        fio_out_tevra(false, txt, XM, YM, 1, 1, 4, 3, r.a.data.data(), "", "", "", "", 1, 1, name, retstat, status);
    }
    ASSERT_EQ(retstat, 0);
    Arrays b;
    bool v = false;
    std::string t, xl, yl, zl;
    int xn = 0, yn = 0;
    float xp = 0, yp = 0, overload = 0;
    // The name is set again, since the TEVRA writer also writes to it.
    name = kvz;
    fio_in_tevra(true, XM, YM, v, name, retstat, xn, yn, b.x_axis.data(), b.y_axis.data(), b.data.data(), nullptr, t,
                 xl, yl, zl, xp, yp, overload, status);
    ASSERT_EQ(retstat, 0);
    {
        qtest::Answers input("YES\n" + spr + "\n");
        qtest::TerminalCapture capture;
        fio_out_spread(false, "", false, XM, YM, 1, 1, xn, yn, b.data.data(), name, retstat, status);
    }
    ASSERT_EQ(retstat, 0);
    std::vector<double> values;
    const std::vector<std::string> lines = split_lines(qtest::read_file(spr));
    for (std::size_t i = 1; i < lines.size(); ++i)
        for (const double d : numbers(lines[i])) values.push_back(d);
    EXPECT_EQ(values, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12.5}));

    {
        // Answers: file name, YES, then row 2.
        qtest::Answers input(mrv + "\nYES\n2\n");
        qtest::TerminalCapture capture;
        fio_out_morvane(false, "", false, XM, YM, 1, 1, 4, 3, b.x_axis.data(), b.y_axis.data(), b.data.data(),
                        nullptr, t, xl, yl, zl, false, name, retstat, status);
    }
    std::vector<float> x(10), y(10);
    int n = 0;
    float step = 0;
    name = mrv;
    fio_in_morvane(true, 10, v, name, retstat, n, x.data(), y.data(), nullptr, t, xl, yl, step, status);
    ASSERT_EQ(retstat, 0);
    EXPECT_EQ(n, 4);
    // Row 2 holds 5 to 8.
    EXPECT_EQ((std::vector<float>{y[0], y[1], y[2], y[3]}), (std::vector<float>{5, 6, 7, 8}));
    // The x values are pixel centres 0.5 to 3.5, from the axis the TEVRA reader set.
    EXPECT_EQ((std::vector<float>{x[0], x[3]}), (std::vector<float>{0.5f, 3.5f}));
    EXPECT_EQ(status, STATUS_GOOD);
}

} // namespace
