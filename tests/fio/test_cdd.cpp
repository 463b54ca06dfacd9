// The compressed diffraction data format: the exact bytes of known codes,
// round trips through every code length, images wider and taller than the
// arrays, rounding of real data, differences no code holds, damaged files,
// the reserved code and a failed write.
#include "fio_fixture.hpp"

#include "fio/formats/fio_cdd.hpp"

#include <cmath>
#include <cstdlib>

namespace {

using fiotest::Bytes;

constexpr float SENTINEL = -99.0f;

class Cdd : public fiotest::FioTest {
protected:
    void SetUp() override
    {
        FioTest::SetUp();
        fio_cdd_reset_for_tests();
    }
};

// Arrays of XM by YM filled with the sentinel.
struct Arrays {
    Arrays(int xm, int ym) : xm(xm), ym(ym) {}
    int xm, ym;
    int xnum = -7, ynum = -7;
    bool variances_exist = true;
    std::vector<float> data = std::vector<float>(static_cast<std::size_t>(xm * ym), SENTINEL);
    std::vector<float> variances = std::vector<float>(static_cast<std::size_t>(xm * ym), SENTINEL);
    std::vector<float> x_axis = std::vector<float>(static_cast<std::size_t>(xm), SENTINEL);
    std::vector<float> y_axis = std::vector<float>(static_cast<std::size_t>(ym), SENTINEL);
    std::string title = "old", xlabel = "old", ylabel = "old", zlabel = "old";
    std::vector<std::string> lines;
    float at(int x, int y) const { return data[static_cast<std::size_t>((x - 1) + (y - 1) * xm)]; }
    float& at(int x, int y) { return data[static_cast<std::size_t>((x - 1) + (y - 1) * xm)]; }
    bool untouched() const
    {
        for (float v : data)
            if (v != SENTINEL) return false;
        for (float v : variances)
            if (v != SENTINEL) return false;
        return xnum == -7 && ynum == -7 && title == "old" && xlabel == "old";
    }
};

void read_cdd(const std::string& file, Arrays& a, std::int32_t& status)
{
    qtest::Answers input(file + "\n");
    qtest::TerminalCapture capture;
    fio_in_cdd(a.xm, a.ym, a.variances_exist, a.xnum, a.ynum, a.x_axis.data(), a.y_axis.data(), a.data.data(),
               a.variances.data(), a.title, a.xlabel, a.ylabel, a.zlabel, status);
    a.lines = capture.lines();
}

// Writes the region of A and returns what the terminal showed.
std::vector<std::string> write_cdd(const std::string& file, const Arrays& a, int xs, int ys, int xe, int ye,
                                   std::int32_t& status)
{
    qtest::Answers input(file + "\n");
    qtest::TerminalCapture capture;
    fio_out_cdd(a.xm, a.ym, xs, ys, xe, ye, a.data.data(), "title", status);
    return capture.lines();
}

// An image of NX by NY pixels from the values V (row after row).
Arrays image(int nx, int ny, const std::vector<float>& v)
{
    Arrays a(nx, ny);
    a.data = v;
    return a;
}

// The header text of an image of NX by NY pixels.
std::string header_text(int nx, int ny)
{
    return "CDD V01.00A X NUMBER =" + io_fmt_i(nx, 8) + "; Y NUMBER =" + io_fmt_i(ny, 8) + "; DATA (C1) =";
}

// A file of whole records: the header, V0 and the code bytes.
Bytes cdd_file(int nx, int ny, std::int32_t v0, const Bytes& codes, std::size_t records = 0)
{
    const std::string head = header_text(nx, ny);
    Bytes b(head.begin(), head.end());
    fiotest::put_le32(b, b.size(), static_cast<std::uint32_t>(v0));
    b.insert(b.end(), codes.begin(), codes.end());
    const std::size_t whole = records != 0 ? records : (b.size() + 511) / 512;
    b.resize(whole * 512, 0);
    return b;
}

TEST_F(Cdd, KnownImagesAreWrittenAsTheirCodes)
{
    struct Case {
        const char* what;
        int nx, ny;
        std::vector<float> values;
        std::int32_t v0;
        Bytes codes;
    };
    const Case cases[] = {
        // Rows bottom to top: 0, +3, then +10 from the row below, -18.
        {"2 x 2", 2, 2, {10, 13, 20, 2}, 10, {0x30, 0x38, 0x88, 0x0C}},
        {"-22", 2, 1, {100, 78}, 100, {0x80, 0x88, 0x81}},
        {"149", 2, 1, {0, 149}, 0, {0x80, 0x88, 0x80, 0x01, 0x00}},
        {"constant", 3, 2, {7, 7, 7, 7, 7, 7}, 7, {0x00, 0x00, 0x00}},
        {"half away from zero", 3, 1, {0.0f, 0.5f, 0.0f}, 0, {0x10, 0x09}},
        {"negative first value", 1, 1, {-70000.4f}, -70000, {0x00}},
    };
    const std::string file = dir.file("known.cdd");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Arrays a = image(c.nx, c.ny, c.values);
        write_cdd(file, a, 1, 1, c.nx, c.ny, status);
        ASSERT_EQ(status, STATUS_GOOD);
        const Bytes b = fiotest::read_bytes(file);
        ASSERT_EQ(b.size(), 512u);
        const Bytes want = cdd_file(c.nx, c.ny, c.v0, c.codes);
        EXPECT_TRUE(std::equal(want.begin(), want.begin() + 67 + static_cast<std::ptrdiff_t>(c.codes.size()),
                               b.begin()));
    }
}

// Each difference of the list, positive and negative, around every change
// of code length, crossing records; written from a region of a larger
// array and read back exactly.
TEST_F(Cdd, EveryCodeLengthReadsBackExactly)
{
    const std::vector<int> steps = {0,   7,    8,    14,   15,  21,  22,    148,   149,  32915,
                                    -7, -8,   -14,  -15,  -21, -22, -148,  -149,  -32915, 3};
    constexpr int NX = 37, NY = 29; // about 5,000 nibbles: several records
    Arrays a(NX + 3, NY + 2);
    a.data.assign(a.data.size(), 0.0f);
    // The next value by STEP, its sign turned where it would leave the
    // range, so that every value stays an exact float.
    auto next = [](int value, int step) { return std::abs(value + step - 1000000) > 500000 ? value - step : value + step; };
    int row_first = 1000000;
    for (int y = 1; y <= NY; ++y) {
        row_first = next(row_first, steps[static_cast<std::size_t>(y) % steps.size()]);
        int value = row_first;
        for (int x = 1; x <= NX; ++x) {
            if (x > 1) value = next(value, steps[static_cast<std::size_t>((x * 7 + y * 3) % steps.size())]);
            a.at(x + 2, y + 1) = static_cast<float>(value);
        }
    }
    const std::string file = dir.file("all.cdd");
    write_cdd(file, a, 3, 2, NX + 2, NY + 1, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_GT(fiotest::read_bytes(file).size(), 2u * 512u);

    Arrays r(NX, NY);
    read_cdd(file, r, status);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(r.xnum, NX);
    ASSERT_EQ(r.ynum, NY);
    for (int y = 1; y <= NY; ++y)
        for (int x = 1; x <= NX; ++x) ASSERT_EQ(r.at(x, y), a.at(x + 2, y + 1)) << x << "," << y;
    EXPECT_TRUE(qtest::has_line(r.lines, "INFO: Size of image =       37 times       29 pixels"));
    EXPECT_EQ(r.title, file);
    EXPECT_EQ((std::vector<std::string>{r.xlabel, r.ylabel, r.zlabel}),
              (std::vector<std::string>{"Columns", "Rows", "Intensity"}));
    EXPECT_EQ(r.x_axis[36], 36.5f);
    EXPECT_EQ(r.y_axis[0], 0.5f);
    EXPECT_EQ(r.variances, r.data); // variances are the data
}

// A file larger than the arrays: each row is decoded whole and cut, the
// next row starts from the first pixel of the row before, and the rows
// beyond the arrays are not read.
TEST_F(Cdd, ImageLargerThanTheArraysIsCut)
{
    const Arrays a = image(4, 3, {1, 200, 30, 4000, 50, 6, 700, 8, 9000, 10, 110, 12});
    const std::string file = dir.file("big.cdd");
    write_cdd(file, a, 1, 1, 4, 3, status);
    ASSERT_EQ(status, STATUS_GOOD);
    Arrays r(2, 2);
    r.variances_exist = false;
    read_cdd(file, r, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(r.xnum, 2);
    EXPECT_EQ(r.ynum, 2);
    EXPECT_EQ(r.data, (std::vector<float>{1, 200, 50, 6}));
    EXPECT_EQ(r.variances[0], SENTINEL); // no variances asked
}

// Real data: each difference is rounded on its own, so the values read
// back may drift from those written.
TEST_F(Cdd, RealDataDriftsByTheRoundedDifferences)
{
    const Arrays a = image(4, 1, {0.4f, 0.8f, 1.2f, 2.9f});
    const std::string file = dir.file("real.cdd");
    write_cdd(file, a, 1, 1, 4, 1, status);
    Arrays r(4, 1);
    read_cdd(file, r, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(r.data, (std::vector<float>{0, 0, 0, 2}));
}

// A difference no code holds leaves no file: the old one is kept, and the
// output fails.
TEST_F(Cdd, DifferenceBeyondTheCodesWritesNothing)
{
    struct Case {
        std::vector<float> values;
        const char* message;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {{0, 32916}, "ERROR: NOT IMPLEMENTED"},
        {{0, -65685}, "ERROR: NOT IMPLEMENTED"},
        {{0, 65686}, "ERROR: This value is too large to be stored"},
        {{0, nan}, "ERROR: This value is too large to be stored"},
        {{3.0e9f, 3.0e9f}, "ERROR: This value is too large to be stored"},
    };
    const std::string file = dir.file("kept.cdd");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        fiotest::write_bytes(file, {'o', 'l', 'd'});
        const auto lines = write_cdd(file, image(2, 1, c.values), 1, 1, 2, 1, status);
        EXPECT_EQ(status, ST_FIO + 1010);
        EXPECT_TRUE(qtest::has_line(lines, c.message));
        EXPECT_EQ(qtest::read_file(file), "old");
        st_def_system(status);
    }
}

TEST_F(Cdd, FailedWriteKeepsTheOldFile)
{
    const std::string file = dir.file("old.cdd");
    fiotest::write_bytes(file, {'o', 'l', 'd'});
    io_save_fail_at(1);
    const auto lines = write_cdd(file, image(2, 1, {1, 2}), 1, 1, 2, 1, status);
    EXPECT_EQ(status, ST_FIO + 1010);
    EXPECT_TRUE(qtest::has_line(lines, "WARNING: Error in writing file"));
    EXPECT_EQ(qtest::read_file(file), "old");
}

TEST_F(Cdd, DamagedFilesAreRefusedAndChangeNothing)
{
    // 200 codes of five nibbles each need 1,000 nibbles; a record holds 890.
    const Bytes escapes(512 - 67, 0x88);
    Bytes wrong_start = cdd_file(2, 1, 0, {0x10});
    wrong_start[3] = 'X';
    Bytes bad_size = cdd_file(2, 1, 0, {0x10});
    bad_size[29] = 'x';
    // Codes of two nibbles (+8): 2,146 nibbles for 37 x 29 pixels.
    Bytes complete = cdd_file(37, 29, 5, Bytes(1200, 0x18));
    complete.resize(512 * 2); // three records cut to two
    const Bytes whole = cdd_file(2, 1, 0, {0x10});
    const Bytes short_of_a_record(whole.begin(), whole.begin() + 100);
    // The same codes under a header half as wide: 1,044 of the nibbles
    // decode the image, so the third record is left over.
    const Bytes narrower = cdd_file(18, 29, 5, Bytes(1200, 0x18));
    struct Case {
        const char* what;
        Bytes file;
        const char* warning;
        int ym = 30; // rows of the arrays
    };
    const Case cases[] = {
        {"empty", {}, "WARNING: The file is not a \"Compressed Diffraction Data\" file"},
        {"wrong start", wrong_start, "WARNING: The file is not a \"Compressed Diffraction Data\" file"},
        {"short of a record", short_of_a_record, "WARNING: The file is not a \"Compressed Diffraction Data\" file"},
        {"size not a number", bad_size, "WARNING: The image sizes of the file cannot be read"},
        {"no width", cdd_file(0, 1, 0, {0x10}), "WARNING: The image sizes of the file cannot be read"},
        {"negative height", cdd_file(2, -3, 0, {0x10}), "WARNING: The image sizes of the file cannot be read"},
        {"rows beyond the file", cdd_file(40, 40, 0, {0x10}),
         "WARNING: The file ends before the end of the image data"},
        {"codes end early", cdd_file(200, 1, 0, escapes), "WARNING: The file ends before the end of the image data"},
        {"last record missing", complete, "WARNING: The file ends before the end of the image data"},
        // Only the rows the arrays held were decoded: a file cut short was
        // read without a word.
        {"last record missing, arrays of fewer rows", complete,
         "WARNING: The file ends before the end of the image data", 10},
        // A header width unlike the coded one decoded as garbage.
        {"header narrower than the codes", narrower,
         "WARNING: The file holds more coded data than the image sizes of its header"},
    };
    const std::string file = dir.file("bad.cdd");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fiotest::write_bytes(file, c.file);
        Arrays r(40, c.ym);
        read_cdd(file, r, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_TRUE(qtest::has_line(r.lines, c.warning));
        EXPECT_TRUE(r.untouched());
        // The unit is closed again.
        int retstat = -1;
        fio_record_open(8, file, "READ", 512, retstat, status);
        EXPECT_EQ(retstat, 0);
        fio_record_close(8, retstat);
    }
}

// After the long escape, 0, 0, 0, 8 is reserved: it is reported and the
// pixel keeps the running value.
TEST_F(Cdd, ReservedCodeKeepsTheRunningValue)
{
    // Nibbles 0 | 8 8 8 0 8 0 0 0 8 | 3
    const std::string file = dir.file("reserved.cdd");
    fiotest::write_bytes(file, cdd_file(3, 1, 5, {0x80, 0x88, 0x80, 0x00, 0x80, 0x03}));
    Arrays r(3, 1);
    read_cdd(file, r, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(qtest::has_line(r.lines, "ERROR: NOT IMPLEMENTED"));
    EXPECT_EQ(r.data, (std::vector<float>{5, 5, 8}));
}

TEST_F(Cdd, MissingFileIsAskedAgainAndEscapeEnds)
{
    const std::string file = dir.file("two.cdd");
    write_cdd(file, image(2, 1, {4, 6}), 1, 1, 2, 1, status);
    Arrays r(2, 1);
    {
        qtest::Answers input(dir.file("missing.cdd") + "\n" + file + "\n", true); // typed at the keyboard
        qtest::TerminalCapture capture;
        fio_in_cdd(r.xm, r.ym, r.variances_exist, r.xnum, r.ynum, r.x_axis.data(), r.y_axis.data(), r.data.data(),
                   r.variances.data(), r.title, r.xlabel, r.ylabel, r.zlabel, status);
        // Typed answers are not echoed: the message follows the prompt.
        EXPECT_NE(capture.text().find("Error in opening file, Please retype name\n"), std::string::npos);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(r.data, (std::vector<float>{4, 6}));

    // Not while a script answers: the next line is no file name.
    Arrays s(2, 1);
    {
        qtest::Answers input(dir.file("missing.cdd") + "\n" + file + "\n");
        qtest::TerminalCapture capture;
        fio_in_cdd(s.xm, s.ym, s.variances_exist, s.xnum, s.ynum, s.x_axis.data(), s.y_axis.data(), s.data.data(),
                   s.variances.data(), s.title, s.xlabel, s.ylabel, s.zlabel, status);
        EXPECT_TRUE(qtest::has_line(capture.lines(), "WARNING: Error in opening file: " + dir.file("missing.cdd")));
    }
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(s.untouched());

    Arrays e(2, 1);
    {
        qtest::Answers input("\\\\\n");
        qtest::TerminalCapture capture;
        fio_in_cdd(e.xm, e.ym, e.variances_exist, e.xnum, e.ynum, e.x_axis.data(), e.y_axis.data(), e.data.data(),
                   e.variances.data(), e.title, e.xlabel, e.ylabel, e.zlabel, status);
    }
    EXPECT_EQ(status, STATUS_ESCAPE);
    EXPECT_TRUE(e.untouched());
}

} // namespace
