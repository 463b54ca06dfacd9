// The gas detector, CCD camera and image-plate readers: files of each
// layout built here byte by byte and read back value by value (orientation,
// pixel widths, byte orders, frames and the proposed next frame), damaged
// and hostile files refused with the arrays unchanged, and the front ends
// reaching the readers by menu item and by recognition.
#include "fio_fixture.hpp"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

using fiotest::Bytes;

// Every read uses arrays of 6 by 4, smaller than some frames built here, so clipping shows.
constexpr int XM = 6, YM = 4;
// A fill value no reader produces, so any cell a reader writes can be seen.
constexpr float SENTINEL = -99.0f;

// Each test starts from reset gas, CCD, image-plate and input front-end state. Readers here
// propose the next frame from the last one read, and the DIP-2000 reader offers the last name.
class Ccd : public fiotest::FioTest {
protected:
    void SetUp() override
    {
        FioTest::SetUp();
        fio_gas_reset_for_tests();
        fio_ccd_reset_for_tests();
        fio_plate_reset_for_tests();
        fio_input_reset_for_tests();
    }
};

// Holds the results of one reader call. Every field starts at a value the reader must overwrite to
// change it, so untouched() and the checks on title, xp and overload can tell written fields from
// untouched ones.
struct Read {
    int retstat = -9, xnum = -7, ynum = -7;
    bool variances_exist = true;
    std::vector<float> data = std::vector<float>(XM * YM, SENTINEL);
    std::vector<float> variances = std::vector<float>(XM * YM, SENTINEL);
    std::vector<float> x_axis = std::vector<float>(XM, SENTINEL);
    std::vector<float> y_axis = std::vector<float>(YM, SENTINEL);
    std::string title = "old", xlabel, ylabel, zlabel;
    float xp = 7.0f, yp = 8.0f, overload = -1.0f;
    std::vector<std::string> lines;
    std::string text;
    // Takes 1-based (x, y), X fastest, with rows XM apart: at(2,3) is data[13].
    float at(int x, int y) const { return data[static_cast<std::size_t>((x - 1) + (y - 1) * XM)]; }
    // Only the arrays and the sizes are checked; the title and labels are not.
    bool untouched() const
    {
        auto all = [](const std::vector<float>& v) {
            return std::all_of(v.begin(), v.end(), [](float f) { return f == SENTINEL; });
        };
        return all(data) && all(variances) && all(x_axis) && all(y_axis) && xnum == -7 && ynum == -7;
    }
};

enum class Reader { gas, hamamatsu, photometrics, princeton, raxis, dip2000, pelm };

// Reads FILE with READER; FILE_DEFINED when ANSWERS is empty, else the
// terminal questions get ANSWERS.
Read read_with(Reader reader, const std::string& file, std::int32_t& status, const std::string& answers = "")
{
    Read r;
    std::string name = file;
    qtest::Answers input(answers);
    qtest::TerminalCapture capture;
    // With no answers the name counts as already defined; otherwise it is asked for.
    const bool defined = answers.empty();
    switch (reader) {
    case Reader::gas:
        fio_in_gas2d(defined, XM, YM, r.variances_exist, name, r.retstat, r.xnum, r.ynum, r.x_axis.data(),
                     r.y_axis.data(), r.data.data(), r.variances.data(), r.title, r.xlabel, r.ylabel, r.zlabel, status);
        break;
    case Reader::hamamatsu:
        fio_in_hamamatsu(defined, XM, YM, r.variances_exist, name, r.retstat, r.xnum, r.ynum, r.x_axis.data(),
                         r.y_axis.data(), r.data.data(), r.variances.data(), r.title, r.xlabel, r.ylabel, r.zlabel,
                         status);
        break;
    case Reader::photometrics:
        fio_in_photometrics(defined, XM, YM, r.variances_exist, name, r.retstat, r.xnum, r.ynum, r.x_axis.data(),
                            r.y_axis.data(), r.data.data(), r.variances.data(), r.title, r.xlabel, r.ylabel, r.zlabel,
                            status);
        break;
    case Reader::princeton:
        fio_in_princeton(defined, XM, YM, r.variances_exist, name, r.retstat, r.xnum, r.ynum, r.x_axis.data(),
                         r.y_axis.data(), r.data.data(), r.variances.data(), r.title, r.xlabel, r.ylabel, r.zlabel,
                         status);
        break;
    case Reader::raxis:
        fio_in_raxis(defined, XM, YM, r.variances_exist, name, r.retstat, r.xnum, r.ynum, r.x_axis.data(),
                     r.y_axis.data(), r.data.data(), r.variances.data(), r.title, r.xlabel, r.ylabel, r.zlabel, r.xp,
                     r.yp, r.overload, status);
        break;
    case Reader::dip2000:
        // The DIP-2000 and PELM readers take no name or retstat, so they ask for the file
        // themselves and r.retstat stays -9.
        fio_in_dip2000(XM, YM, r.variances_exist, r.xnum, r.ynum, r.x_axis.data(), r.y_axis.data(), r.data.data(),
                       r.variances.data(), r.title, r.xlabel, r.ylabel, r.zlabel, status);
        break;
    case Reader::pelm:
        fio_in_pelm(XM, YM, r.variances_exist, r.xnum, r.ynum, r.x_axis.data(), r.y_axis.data(), r.data.data(),
                    r.variances.data(), r.title, r.xlabel, r.ylabel, r.zlabel, status);
        break;
    }
    // lines holds the capture line by line, and text keeps it whole so prompts can be searched.
    r.lines = capture.lines();
    r.text = capture.text();
    return r;
}

// True when the input stream is closed (it can be opened again).
bool input_closed(const std::string& any_file)
{
    int retstat = -1, id = 0;
    // Any failure to open is taken as the stream not being closed. A successful open is closed at
    // once, so the check leaves nothing open.
    fio_fileopenc(any_file.c_str(), 1, retstat, id);
    if (retstat != 0) return false;
    fio_fileclosec(id, retstat);
    return true;
}

void put16(Bytes& b, std::size_t at, int v, bool big)
{
    // Grows B with zeros as needed, then writes the low 16 bits of V. BIG puts the most
    // significant byte first: 300 gives 01 2C, and -1 gives FF FF.
    if (b.size() < at + 2) b.resize(at + 2, 0);
    const auto u = static_cast<std::uint16_t>(v);
    b[at + (big ? 1 : 0)] = static_cast<unsigned char>(u & 0xFF);
    b[at + (big ? 0 : 1)] = static_cast<unsigned char>(u >> 8);
}

void put32(Bytes& b, std::size_t at, std::uint32_t v, bool big)
{
    // Byte i of V, counted from the least significant, goes to at + i, or to at + 3 - i when BIG.
    if (b.size() < at + 4) b.resize(at + 4, 0);
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(big ? 3 - i : i)] = static_cast<unsigned char>(v >> (8 * i));
}

bool host_big()
{
    return io_big_endian();
}

// A file pixel value that tells its position: 10 * column + row.
int pixel(int x, int y)
{
    return 10 * x + y;
}

// --- Hamamatsu ------------------------------------------------------------------

TEST_F(Ccd, HamamatsuLayoutsAreReadRotatedByHalfATurn)
{
    // first is where the pixels start: 64 bytes of IM header plus the comment, or 256 for the
    // other layout.
    struct Case {
        const char* name;
        bool im;
        int comment;
        int type; // IM pixel type: 2 16-bit, else 8-bit
        int nx, ny;
        std::size_t first; // expected first pixel byte
        const char* bits_line;
    };
    const Case cases[] = {
        {"IM 16-bit with a comment", true, 20, 2, 3, 2, 84, "INFO: Number of bits per pixel =    16"},
        {"IM 8-bit", true, 0, 0, 4, 3, 64, "INFO: Number of bits per pixel =     8"},
        {"other layout", false, 0, 0, 3, 2, 256, "INFO: Number of bits per pixel =    12"},
        {"wider and higher than the arrays", false, 0, 0, 8, 5, 256, "INFO: Number of bits per pixel =    12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b(c.first, 0);
        // The IM header holds "IM", then 16-bit little-endian comment length, width, height, X and
        // Y offsets (11 and 22), and pixel type.
        if (c.im) {
            b[0] = 'I';
            b[1] = 'M';
            put16(b, 2, c.comment, false);
            put16(b, 4, c.nx, false);
            put16(b, 6, c.ny, false);
            put16(b, 8, 11, false);
            put16(b, 10, 22, false);
            put16(b, 12, c.type, false);
        } else {
            // The other layout has offsets at bytes 16 and 18, width and height at 20 and 22, and
            // 12 bits per pixel at byte 48.
            put16(b, 16, 11, false);
            put16(b, 18, 22, false);
            put16(b, 20, c.nx, false);
            put16(b, 22, c.ny, false);
            put16(b, 48, 12, false);
        }
        const bool eight = c.im && c.type != 2;
        for (int y = 1; y <= c.ny; ++y)
            for (int x = 1; x <= c.nx; ++x) {
                // 8-bit values above 127 show that bytes are unsigned.
                const int v = eight ? 100 + pixel(x, y) : 60000 + pixel(x, y);
                if (eight)
                    b.push_back(static_cast<unsigned char>(v));
                else
                    put16(b, b.size(), v, false);
            }
        // The IM 8-bit case is 64 + 12 bytes long, so it gets padded.
        b.resize(std::max<std::size_t>(b.size(), 128), 0); // a file holds a whole header
        const std::string file = dir.file("ham.img");
        fiotest::write_bytes(file, b);
        // Status is reset for each case.
        status = STATUS_GOOD;
        const Read r = read_with(Reader::hamamatsu, file, status);
        ASSERT_EQ(status, STATUS_GOOD);
        ASSERT_EQ(r.retstat, 0) << r.text;
        ASSERT_EQ(r.xnum, std::min(c.nx, XM));
        ASSERT_EQ(r.ynum, std::min(c.ny, YM));
        for (int y = 1; y <= r.ynum; ++y)
            for (int x = 1; x <= r.xnum; ++x)
                EXPECT_EQ(r.at(x, y), (eight ? 100 : 60000) + pixel(c.nx + 1 - x, c.ny + 1 - y)) << x << "," << y;
        EXPECT_TRUE(qtest::has_line(r.lines, "INFO: Image X-offset =    11"));
        EXPECT_TRUE(qtest::has_line(r.lines, "INFO: Image Y-offset =    22"));
        EXPECT_TRUE(qtest::has_line(r.lines, c.bits_line));
        // Only the 8 by 5 case is both wider than 6 and higher than 4, so the two partial-input
        // notes appear exactly there.
        const bool wide = c.nx > XM;
        EXPECT_EQ(qtest::has_line(r.lines, "         X-dimension; only part of the image will be input"), wide);
        EXPECT_EQ(qtest::has_line(r.lines, "         Y-dimension; only part of the image will be input"), wide);
        EXPECT_EQ(r.title, file);
        EXPECT_EQ(r.x_axis[0], 0.5f);
        EXPECT_EQ(r.y_axis[1], 1.5f);
        EXPECT_EQ(r.zlabel, "Intensity");
        // The variances equal the data values.
        EXPECT_EQ(r.variances[1], r.at(2, 1));
        EXPECT_TRUE(input_closed(file));
    }
}

// --- Photometrics and Princeton -------------------------------------------------

// A Photometrics file of COUNT images of NX by NY behind a header of H bytes,
// pixel values BASE + 1000 * image + pixel.
Bytes photometrics_file(int nx, int ny, int count, int h = 200, int base = 0)
{
    // The header length goes at byte 4, width at 12, height at 14 and image count at 170; pixels
    // are 16-bit little-endian. At least one image is written even when COUNT is 0.
    Bytes b(static_cast<std::size_t>(h), 0);
    put16(b, 4, h, false);
    put16(b, 12, nx, false);
    put16(b, 14, ny, false);
    put16(b, 170, count, false);
    for (int i = 1; i <= std::max(count, 1); ++i)
        for (int y = 1; y <= ny; ++y)
            for (int x = 1; x <= nx; ++x) put16(b, b.size(), base + 1000 * i + pixel(x, y), false);
    return b;
}

TEST_F(Ccd, PhotometricsProposesTheNextImageAndReadsTopRowFirst)
{
    // Counts of 41000 and more: the pixels are unsigned.
    const std::string file = dir.file("seq.pmi");
    // 3 images of 3 by 2, with values from 41,000 up.
    fiotest::write_bytes(file, photometrics_file(3, 2, 3, 200, 40000));
    // The first call proposes 1, the next 2, the one after 3 proposes 1.
    const struct {
        const char* answer;
        const char* prompt;
        int image;
    } steps[] = {{"\n", "[1]", 1}, {"3\n", "[2]", 3}, {"\n", "[1]", 1}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.prompt);
        // The name comes as the first answer, so the image question is asked as well.
        const Read r = read_with(Reader::photometrics, "", status, file + "\n" + s.answer);
        ASSERT_EQ(status, STATUS_GOOD);
        ASSERT_EQ(r.retstat, 0) << r.text;
        EXPECT_NE(r.text.find("IMAGE NUMBER (Range: 1 to 3) " + std::string(s.prompt)), std::string::npos) << r.text;
        EXPECT_TRUE(qtest::has_line(r.lines, "INFO: Size of image =     3 *     2"));
        EXPECT_TRUE(qtest::has_line(r.lines, "INFO: Number of stored images =     3"));
        EXPECT_EQ(r.xnum, 3);
        EXPECT_EQ(r.ynum, 2);
        // The file's top row comes first, so DATA row 1 is file row 2 and DATA(1,1) is 40,000 +
        // 1,000 * image + 12.
        EXPECT_EQ(r.at(1, 1), 40000 + 1000 * s.image + pixel(1, 2));
        EXPECT_EQ(r.at(3, 2), 40000 + 1000 * s.image + pixel(3, 1));
        EXPECT_EQ(r.title, file);
    }
}

TEST_F(Ccd, PhotometricsHeightWarningComparesWithTheArrays)
{
    const std::string file = dir.file("tall.pmi");
    // 2 by 5 with the count field 0; photometrics_file still writes one image.
    fiotest::write_bytes(file, photometrics_file(2, YM + 1, 0));
    const Read r = read_with(Reader::photometrics, file, status);
    ASSERT_EQ(r.retstat, 0);
    EXPECT_TRUE(qtest::has_line(r.lines, "WARNING: The image height has more pixels than the current program array"));
    EXPECT_FALSE(qtest::has_line(r.lines, "WARNING: The image width has more pixels than the current program array"));
    EXPECT_TRUE(qtest::has_line(r.lines, "INFO: Number of stored images =     1"));
    // The height is clipped to YM.
    EXPECT_EQ(r.ynum, YM);
    EXPECT_EQ(r.at(1, 1), 1000 + pixel(1, YM + 1)); // the top row of the file is the last
}

// A Princeton file of FRAMES frames of NX by NY of TYPE, values 1000 * frame
// + pixel (negative for the signed type), and the frame count written as
// COUNT_AT says.
Bytes princeton_file(int nx, int ny, int type, int frames)
{
    // A 4,100-byte header holding width at byte 42, height at 656, data type at 108 and a 32-bit
    // frame count at 1446, all little-endian.
    Bytes b(4100, 0);
    put16(b, 42, nx, false);
    put16(b, 656, ny, false);
    put16(b, 108, type, false);
    put32(b, 1446, static_cast<std::uint32_t>(frames), false);
    for (int f = 1; f <= frames; ++f)
        for (int y = 1; y <= ny; ++y)
            for (int x = 1; x <= nx; ++x) {
                const int v = 1000 * f + pixel(x, y);
                // Type 0 stores floats v + 0.25, type 1 stores 32-bit -v, and type 2 stores 16-bit
                // -v. Any other type stores 60,000 + pixel, without the frame, so the values stay
                // within 16 bits unsigned.
                switch (type) {
                case 0: {
                    const float r = static_cast<float>(v) + 0.25f;
                    std::uint32_t bits = 0;
                    std::memcpy(&bits, &r, 4);
                    put32(b, b.size(), bits, false);
                    break;
                }
                case 1: put32(b, b.size(), static_cast<std::uint32_t>(-v), false); break;
                case 2: put16(b, b.size(), -v, false); break;
                default: put16(b, b.size(), 60000 + v - 1000 * f, false); break;
                }
            }
    return b;
}

TEST_F(Ccd, PrincetonEveryDataTypeAndTheChosenFrame)
{
    struct Case {
        int type;
        std::function<float(int)> want; // of the stored value 1000 * frame + pixel
    };
    // Case 3 wants 60,000 + v % 1000 because type 3 pixels carry no frame number.
    const Case cases[] = {
        {0, [](int v) { return static_cast<float>(v) + 0.25f; }},
        {1, [](int v) { return static_cast<float>(-v); }},
        {2, [](int v) { return static_cast<float>(-v); }},
        {3, [](int v) { return static_cast<float>(60000 + v % 1000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Reset, so the frame chosen in the last case does not change the proposal.
        fio_ccd_reset_for_tests();
        const std::string file = dir.file("f.spe");
        fiotest::write_bytes(file, princeton_file(3, 2, c.type, 3));
        // Frame 3 is chosen.
        const Read r = read_with(Reader::princeton, "", status, file + "\n3\n");
        ASSERT_EQ(status, STATUS_GOOD);
        ASSERT_EQ(r.retstat, 0) << r.text;
        EXPECT_EQ(r.xnum, 3);
        EXPECT_EQ(r.ynum, 2);
        // DATA(1,1) is frame 3's file pixel (1,2), stored as 3,012 before the type's conversion.
        EXPECT_EQ(r.at(1, 1), c.want(3000 + pixel(1, 2)));
        EXPECT_EQ(r.at(2, 2), c.want(3000 + pixel(2, 1)));
    }
}

// Data type 1 is a signed 32-bit integer in the files other programs
// write: a negative pixel became 4.29e9; values below 2^31 are unchanged.
TEST_F(Ccd, PrincetonType1NegativePixelsAreNotReadAsUnsigned)
{
    // -2147483647 - 1 spells the smallest int32, since the literal 2147483648 does not fit in int.
    const std::int32_t values[] = {-1, -2147483647 - 1, 0, 2147483647};
    Bytes b = princeton_file(2, 2, 1, 1);
    // Drops the frame's pixels but keeps the header of one 2 by 2 type-1 frame, so the four raw
    // values follow it.
    b.resize(4100);
    for (std::int32_t v : values) put32(b, b.size(), static_cast<std::uint32_t>(v), false);
    const std::string file = dir.file("signed.spe");
    fiotest::write_bytes(file, b);
    const Read r = read_with(Reader::princeton, file, status);
    ASSERT_EQ(r.retstat, 0) << r.text;
    // Top row first in the file: file pixel (x, y) is DATA(x, 3 - y).
    EXPECT_EQ(r.at(1, 2), -1.0f);
    EXPECT_EQ(r.at(2, 2), -2147483648.0f);
    EXPECT_EQ(r.at(1, 1), 0.0f);
    EXPECT_EQ(r.at(2, 1), 2147483647.0f);
}

TEST_F(Ccd, PrincetonWithoutFrameCountTakesTheOlderHeaderFields)
{
    // No frame count: 16-bit unsigned, NY at byte 34.
    Bytes old = princeton_file(2, 3, 3, 1);
    // With no frame count and no height at byte 656, the height comes from byte 34.
    put32(old, 1446, 0, false);
    put16(old, 656, 0, false);
    put16(old, 108, 0, false); // ignored
    put16(old, 34, 3, false);
    // NY -1 at byte 34: NY from byte 664, frames = (byte 656) / NY.
    Bytes large = princeton_file(2, 3, 3, 2);
    put32(large, 1446, 0, false);
    put16(large, 34, -1, false);
    // A 32-bit height of 3 at byte 664 and 6 at byte 656 give 6 / 3 = 2 frames.
    put32(large, 664, 3, false);
    put16(large, 656, 6, false);
    const std::string a = dir.file("old.spe"), b = dir.file("large.spe");
    fiotest::write_bytes(a, old);
    fiotest::write_bytes(b, large);
    Read r = read_with(Reader::princeton, a, status);
    ASSERT_EQ(r.retstat, 0) << r.text;
    EXPECT_EQ(r.ynum, 3);
    // With 3 rows, DATA row 1 is file row 3, so DATA(2,1) is 60,023.
    EXPECT_EQ(r.at(2, 1), 60000 + pixel(2, 3));
    // Frame 2 is chosen.
    r = read_with(Reader::princeton, "", status, b + "\n2\n");
    ASSERT_EQ(r.retstat, 0) << r.text;
    EXPECT_TRUE(qtest::has_line(r.lines, "INFO: Number of stored images =     2"));
    EXPECT_EQ(r.at(1, 3), 60000 + pixel(1, 1));
}

// --- R-AXIS ---------------------------------------------------------------------

Bytes raxis_file(int nx, int ny, int ratio, bool big, std::vector<int> values, int header = 1024)
{
    // A header of HEADER bytes holding width at 768, height at 772, header length at 784 and
    // high-range ratio at 800, as 32-bit values in BIG's order. The 16-bit pixels follow in the
    // same order.
    Bytes b(static_cast<std::size_t>(header), 0);
    put32(b, 768, static_cast<std::uint32_t>(nx), big);
    put32(b, 772, static_cast<std::uint32_t>(ny), big);
    put32(b, 784, static_cast<std::uint32_t>(header), big);
    put32(b, 800, static_cast<std::uint32_t>(ratio), big);
    b.resize(static_cast<std::size_t>(header), 0);
    for (int v : values) put16(b, b.size(), v, big);
    return b;
}

TEST_F(Ccd, RaxisByteOrderIsFoundFromTheSizes)
{
    // A header of 3000 by 3000 written in the other byte order reads as a
    // negative or huge size: it is taken reversed.
    for (const bool reversed : {false, true}) {
        // When not reversed the file is written in the host's order; otherwise in the opposite
        // order.
        const bool big = reversed != host_big();
        const std::string file = dir.file("h.osc");
        fiotest::write_bytes(file, raxis_file(3000, 3000, 8, big, {}, 2048));
        int retstat = -1, id = 0, length = 0, nx = 0, ny = 0, ratio = 0;
        // swap starts at the wrong answer, so the call has to set it.
        bool swap = !reversed;
        fio_fileopen(file, "READ", retstat, id, status);
        ASSERT_EQ(retstat, 0);
        fio_in_raxisheaderc(id, retstat, swap, length, nx, ny, ratio);
        fio_fileclosec(id, retstat);
        // swap comes back true exactly when the file was written reversed.
        EXPECT_EQ(swap, reversed);
        EXPECT_EQ(nx, 3000);
        EXPECT_EQ(ny, 3000);
        EXPECT_EQ(length, 2048);
        EXPECT_EQ(ratio, 8);
    }
}

TEST_F(Ccd, RaxisExpandsTheHighRangeAndKeepsTitleAndPixelSizes)
{
    // 3 by 2, most significant byte first (as the detector writes), ratio 8.
    const std::string file = dir.file("r.osc");
    // A 1,100-byte header, so the pixels must be found at the stated length rather than at 1,024.
    fiotest::write_bytes(file, raxis_file(3, 2, 8, true, {1, -1, 32767, -32768, 0, 5}, 1100));
    const Read r = read_with(Reader::raxis, "", status, file + "\n");
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(r.retstat, 0) << r.text;
    EXPECT_EQ(r.xnum, 3);
    EXPECT_EQ(r.ynum, 2);
    // Values from 0 up stay as they are. -1 becomes 262,136 and -32,768 becomes 0, both equal to
    // (v + 32,768) * 8 with ratio 8.
    const float want[] = {1, 262136, 32767, 0, 0, 5};
    // File order is DATA order: value i is DATA(i % 3 + 1, i / 3 + 1), with no row flip.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.at(i % 3 + 1, i / 3 + 1), want[i]) << i;
    // The title, xp and overload come back as passed in; of the labels checked, only ylabel is
    // set.
    EXPECT_EQ(r.title, "old");
    EXPECT_EQ(r.xp, 7.0f);
    EXPECT_EQ(r.overload, -1.0f);
    EXPECT_EQ(r.ylabel, "Rows");
}

// --- DIP-2000 and PELM -----------------------------------------------------------

TEST_F(Ccd, Dip2000ExpandsNegativeValuesAndSwapsOnRequest)
{
    // 2,500 rows of 5,000 bytes, each row 2,500 16-bit values. Only the first rows and columns fit
    // in the 6 by 4 arrays.
    Bytes b(2500u * 5000u, 0);
    // Written in the host's order, so answering NO to swapping reads the values as written.
    const bool big = host_big();
    put16(b, 0, 7, big);              // row 1, column 1
    put16(b, 2, -1, big);             // row 1, column 2
    // The row stride is 5,000 bytes, so row 2 column 3 is at byte 5,004; file row 1 is DATA row 1.
    put16(b, 5000 + 4, 300, big);     // row 2, column 3
    put16(b, 3 * 5000 + 10, -2, big); // row 4, column 6
    const std::string file = dir.file("plate.ipf");
    fiotest::write_bytes(file, b);
    Read r = read_with(Reader::dip2000, "", status, file + "\nNO\n");
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(r.xnum, XM);
    EXPECT_EQ(r.ynum, YM);
    EXPECT_EQ(r.at(1, 1), 7.0f);
    // -1 reads as 33,024, and -2 reads as 33,280 further on.
    EXPECT_EQ(r.at(2, 1), 33024.0f);
    EXPECT_EQ(r.at(3, 2), 300.0f);
    EXPECT_EQ(r.at(6, 4), 33280.0f);
    EXPECT_EQ(r.title, file);
    // Reversed: 7 reads as 0x0700, and the name is offered again.
    r = read_with(Reader::dip2000, "", status, "\nYES\n");
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(r.at(1, 1), 1792.0f);
    EXPECT_NE(r.text.find("[" + file + "]"), std::string::npos);
}

TEST_F(Ccd, PelmSumsWholeBinsOfUnsignedBytes)
{
    // 13 by 12 bytes, byte (x, y) = 200 + x + y for the region's first bin.
    const int xs = 13, ys = 12;
    Bytes b(static_cast<std::size_t>(xs * ys));
    for (int y = 1; y <= ys; ++y)
        for (int x = 1; x <= xs; ++x)
            b[static_cast<std::size_t>((x - 1) + (y - 1) * xs)] = static_cast<unsigned char>(x + 2 * y);
    // (2,2) is the first bin's corner; with 250 there the bin sums to 274, past what one byte
    // holds.
    b[static_cast<std::size_t>(1 + 1 * xs)] = 250; // (2, 2)
    const std::string file = dir.file("film.new");
    fiotest::write_bytes(file, b);
    // Region columns 2..12, rows 2..12 (11 by 11) in bins of 2: 5 by 5,
    // which does not fit arrays of 6 by 4; then rows 2..9 (8) give 5 by 4.
    const std::string answers = file + "\n13\n12\n2\n2\n12\n12\n2\n2\n" + "2\n2\n12\n9\n2\n2\n";
    const Read r = read_with(Reader::pelm, "", status, answers);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(qtest::has_line(r.lines, "WARNING: Dynamic arrays not large enough to hold requested image."));
    // 11 columns give 5 whole bins of 2, leaving column 12 out, and rows 2 to 9 give 4 bins.
    ASSERT_EQ(r.xnum, 5);
    ASSERT_EQ(r.ynum, 4);
    auto byte = [&](int x, int y) { return static_cast<float>(b[static_cast<std::size_t>((x - 1) + (y - 1) * xs)]); };
    EXPECT_EQ(r.at(1, 1), byte(2, 2) + byte(3, 2) + byte(2, 3) + byte(3, 3));
    // DATA(5,4) sums columns 10 and 11 of rows 8 and 9.
    EXPECT_EQ(r.at(5, 4), byte(10, 8) + byte(11, 8) + byte(10, 9) + byte(11, 9));
    EXPECT_EQ(r.x_axis[0], 2.0f); // (1 - 0.5) * 2 + 2 - 1
    // (4 - 0.5) * 2 + 2 - 1 = 8.
    EXPECT_EQ(r.y_axis[3], 8.0f);
    EXPECT_EQ(r.title, "Collagen");
}

// --- Gas detector -----------------------------------------------------------------

void write_text(const std::string& path, const std::string& text)
{
    fiotest::write_bytes(path, Bytes(text.begin(), text.end()));
}

// A header file whose section is preceded by LEAD lines, and its "hm" file
// of FRAMES frames (most significant byte first) behind EXTRA bytes.
void gas_files(const std::string& base, const std::string& lead, int bits, int nx, int ny, int frames,
               std::size_t extra, std::size_t cut = 0)
{
    // The section is "-1", any line, "3", then bits, width, height and frames each on its own
    // line, some with leading spaces.
    write_text(base, lead + "-1\nanything\n3\n" + std::to_string(bits) + "\n   " + std::to_string(nx) + "\n" +
                         std::to_string(ny) + "\n     " + std::to_string(frames) + "\n");
    // EXTRA bytes of 0xEE come before the frames, so starting the frames in the wrong place gives
    // wrong values.
    Bytes b(extra, 0xEE);
    for (int f = 1; f <= frames; ++f)
        for (int y = 1; y <= ny; ++y)
            for (int x = 1; x <= nx; ++x) {
                const int v = 1000 * f + pixel(x, y);
                // 32-bit values are 4,000,000,000 + v and 16-bit values are 65,535 - v. Both lie
                // above the signed range, so signed and unsigned readings differ.
                if (bits == 32)
                    put32(b, b.size(), 4000000000u + static_cast<std::uint32_t>(v), true);
                else
                    put16(b, b.size(), 65535 - v, true);
            }
    // CUT bytes are removed from the end.
    b.resize(b.size() - cut);
    fiotest::write_bytes(base + "hm", b);
}

TEST_F(Ccd, GasHeaderRecordIsProposedBySizeAndTheChosenFrameRead)
{
    struct Case {
        int bits;
        std::size_t extra;
        const char* proposed; // the header record question's default
        const char* answers;  // header record, frame, swap, signed
        int frame;
        std::function<float(int)> want;
    };
    // With 0 extra bytes the header-record question proposes NO, and with 512 it proposes YES. A
    // final YES reads signed values: frame 1 pixel (1,1) is stored as 65,535 - 1,011 = 64,524 and
    // reads as -1,012.
    const Case cases[] = {
        {16, 0, "[NO]", "\n2\n\n\n", 2, [](int v) { return static_cast<float>(65535 - v); }},
        {16, 512, "[YES]", "\n\n\nYES\n", 1,
         [](int v) { return static_cast<float>(static_cast<std::int16_t>(65535 - v)); }},
        {32, 512, "[YES]", "\n2\n\n\n", 2,
         [](int v) { return static_cast<float>(4000000000u + static_cast<unsigned>(v)); }},
        {32, 0, "[NO]", "\n1\n\nYES\n", 1,
         [](int v) { return static_cast<float>(static_cast<std::int32_t>(4000000000u + static_cast<unsigned>(v))); }},
    };
    // The first section start is not one: its "3" is three lines after "-1".
    const std::string lead = "title\n-1\na\nb\n3\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " " + c.proposed);
        // Reset, so the frame proposed in the last case does not carry over.
        fio_gas_reset_for_tests();
        const std::string base = dir.file("run5");
        gas_files(base, lead, c.bits, 3, 2, 2, c.extra);
        const Read r = read_with(Reader::gas, "", status, base + "\n" + c.answers);
        ASSERT_EQ(status, STATUS_GOOD);
        ASSERT_EQ(r.retstat, 0) << r.text;
        EXPECT_NE(r.text.find("BINARY \"HM\" FILE HEADER " + std::string(c.proposed)), std::string::npos) << r.text;
        EXPECT_TRUE(
            qtest::has_line(r.lines, "INFO: The file contains    2 images (frames) of      3 *      2 pixels."));
        EXPECT_TRUE(qtest::has_line(r.lines, "      Each pixel is stored using " + std::to_string(c.bits) + " bits."));
        EXPECT_TRUE(qtest::has_line(r.lines, "      correct, which may be a further problem.)"));
        EXPECT_EQ(r.xnum, 3);
        EXPECT_EQ(r.ynum, 2);
        for (int y = 1; y <= 2; ++y)
            for (int x = 1; x <= 3; ++x) EXPECT_EQ(r.at(x, y), c.want(1000 * c.frame + pixel(x, y))) << x << "," << y;
        // When the name is asked at the keyboard, the title is the full path given.
        EXPECT_EQ(r.title, base);
        EXPECT_TRUE(input_closed(base));
    }
}

TEST_F(Ccd, GasGraphicalReadAsksNothingForOneFrame)
{
    const std::string base = dir.file("tubu7");
    // One 2 by 2 frame of 16 bits with no extra bytes.
    gas_files(base, "", 16, 2, 2, 1, 0);
    const Read r = read_with(Reader::gas, base, status);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(r.retstat, 0) << r.text;
    EXPECT_TRUE(qtest::has_line(r.lines, "INFO: The file contains one image (frame) of      2 *      2 pixels."));
    EXPECT_EQ(r.text.find("?"), std::string::npos) << r.text; // no question
    // Frame 1 pixel (2,1) is 65,535 - 1,021 = 64,514, with no row flip.
    EXPECT_EQ(r.at(2, 1), 65535 - 1000 - pixel(2, 1));
    // With the name passed in, the title is the name without its directory.
    EXPECT_EQ(r.title, "tubu7");

    // A name under the home directory finds its "hm" file there too.
    const char* old_home = std::getenv("HOME");
    const std::string kept = old_home != nullptr ? old_home : "";
    ::setenv("HOME", dir.path().c_str(), 1);
    // "~/tubu7", then three empty answers taking the proposals.
    const Read home = read_with(Reader::gas, "", status, "~/tubu7\n\n\n\n");
    if (old_home != nullptr)
        ::setenv("HOME", kept.c_str(), 1);
    else
        ::unsetenv("HOME");
    EXPECT_EQ(home.retstat, 0) << home.text;
    EXPECT_EQ(home.at(2, 1), r.at(2, 1));
}

// --- Refused files ------------------------------------------------------------------

TEST_F(Ccd, DamagedFilesAreRefusedWithTheArraysUnchanged)
{
    // A 64-byte IM header for 3 by 2 16-bit pixels with a 100-byte comment, so the pixels start at
    // byte 164 and need 12 bytes.
    Bytes ham_im(64, 0);
    ham_im[0] = 'I';
    ham_im[1] = 'M';
    put16(ham_im, 4, 3, false);
    put16(ham_im, 6, 2, false);
    put16(ham_im, 12, 2, false);
    put16(ham_im, 2, 100, false); // a comment of 100 bytes
    Bytes ham_short_data = ham_im;
    // Keeps 10 of the 12 pixel bytes.
    ham_short_data.resize(164 + 2 * 5);
    // Width 0, padded to 192 bytes so that only the size is wrong.
    Bytes ham_zero = ham_im;
    put16(ham_zero, 4, 0, false);
    ham_zero.resize(128 + 64);
    // 100 bytes, under the 128 the layout test pads to; no message is expected for it.
    Bytes ham_short_header(100, 0);

    // Two images; cutting one byte spoils image 2's last pixel, which the answer "2" chooses.
    Bytes pm_short_data = photometrics_file(3, 2, 2);
    pm_short_data.resize(pm_short_data.size() - 1);
    Bytes pm_short_header(171, 0);

    Bytes spe_type = princeton_file(2, 2, 3, 1);
    put16(spe_type, 108, 7, false);
    // The older header fields with a 32-bit height of 0x7FFFFFFF and 65,535 at byte 656 describe
    // an image far past the end of the file.
    Bytes spe_huge = princeton_file(2, 2, 3, 1);
    put32(spe_huge, 1446, 0, false);
    put16(spe_huge, 34, -1, false);
    put32(spe_huge, 664, 0x7FFFFFFF, false);
    put16(spe_huge, 656, 65535, false);
    // One byte short of the 4,100-byte header.
    Bytes spe_short_header(4099, 0);

    // Only 5 of the 6 pixels.
    Bytes rx_short_data = raxis_file(3, 2, 8, true, {1, 2, 3, 4, 5});
    Bytes rx_negative = raxis_file(3, 2, 8, true, {1, 2, 3, 4, 5, 6});
    put32(rx_negative, 784, static_cast<std::uint32_t>(-5), true);
    // 1,000 bytes, under the 1,024-byte header.
    Bytes rx_short_header(1000, 0);
    // Header lengths of 0: the pixels would be the header's own bytes.
    Bytes rx_header_at_zero = raxis_file(3, 2, 8, true, {1, 2, 3, 4, 5, 6});
    put32(rx_header_at_zero, 784, 0, true);
    Bytes pm_header_at_zero = photometrics_file(3, 2, 1);
    put16(pm_header_at_zero, 4, 0, false);
    const std::string header_length = "WARNING: The header length given by the file (";

    const std::string ends = "WARNING: The file ends before the end of the image data: image not input";
    const std::string header = "WARNING: Problem reading in file header";
    struct Case {
        const char* name;
        Reader reader;
        Bytes bytes;
        std::string answers; // after the file name
        std::string message; // empty: none expected
    };
    const Case cases[] = {
        {"Hamamatsu short header", Reader::hamamatsu, ham_short_header, "", ""},
        {"Hamamatsu short data", Reader::hamamatsu, ham_short_data, "", ends},
        {"Hamamatsu zero width", Reader::hamamatsu, ham_zero, "",
         "WARNING: The image size given by the file is below one pixel: image not input"},
        {"Photometrics short header", Reader::photometrics, pm_short_header, "", header},
        {"Photometrics last image short", Reader::photometrics, pm_short_data, "2\n", ends},
        {"Princeton short header", Reader::princeton, spe_short_header, "", header},
        {"Princeton unknown type", Reader::princeton, spe_type, "",
         "WARNING: Unknown data type      7 in the file header: image not input"},
        {"Princeton huge height", Reader::princeton, spe_huge, "", ends},
        {"R-AXIS short header", Reader::raxis, rx_short_header, "", header},
        {"R-AXIS short data", Reader::raxis, rx_short_data, "", ends},
        {"R-AXIS negative header length", Reader::raxis, rx_negative, "",
         header_length + "-5) is shorter than the header: image not input"},
        {"R-AXIS header length 0", Reader::raxis, rx_header_at_zero, "",
         header_length + "0) is shorter than the header: image not input"},
        {"Photometrics header length 0", Reader::photometrics, pm_header_at_zero, "",
         header_length + "0) is shorter than the header: image not input"},
        {"DIP-2000 short file", Reader::dip2000, Bytes(5000, 1), "NO\n", ends},
        {"PELM short file", Reader::pelm, Bytes(15, 1), "4\n4\n\n\n\n\n1\n1\n", ends},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file("damaged");
        fiotest::write_bytes(file, c.bytes);
        // Status is reset for each case.
        status = STATUS_GOOD;
        const Read r = read_with(c.reader, "", status, file + "\n" + c.answers);
        EXPECT_EQ(status, STATUS_GOOD);
        // DIP-2000 and PELM have no retstat, so only the other readers are checked for a non-zero
        // one.
        if (c.reader != Reader::dip2000 && c.reader != Reader::pelm) {
            EXPECT_NE(r.retstat, 0);
        }
        // Every refusal leaves the arrays and sizes untouched.
        EXPECT_TRUE(r.untouched());
        // An empty message means no line is checked.
        if (!c.message.empty()) {
            EXPECT_TRUE(qtest::has_line(r.lines, c.message)) << r.text;
        }
        EXPECT_TRUE(input_closed(file));
    }
}

TEST_F(Ccd, GasProblemsAreReportedAndNothingRead)
{
    struct Case {
        const char* name;
        int bits, nx;
        std::size_t cut;
        bool hm;
        std::string message;
    };
    // A width of 7 is refused outright rather than clipped as the Hamamatsu reader clips.
    const Case cases[] = {
        {"unknown pixel width", 8, 2, 0, true, "WARNING: Unknown number of bits per pixel (data length)"},
        {"wider than the arrays", 16, XM + 1, 0, true,
         "WARNING: The program arrays are not big enough to input an image."},
        {"hm file cut short", 16, 2, 1, true,
         "WARNING: The file ends before the end of the image data: image not input"},
        {"no hm file", 16, 2, 0, false, "WARNING: Error in opening histogram memory file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = dir.file("gas");
        // One frame of width nx and 2 rows, no extra bytes, CUT bytes short.
        gas_files(base, "", c.bits, c.nx, 2, 1, 0, c.cut);
        // The no-hm case removes the histogram file.
        if (!c.hm) std::remove((base + "hm").c_str());
        status = STATUS_GOOD;
        const Read r = read_with(Reader::gas, "", status, base + "\n\n\n\n");
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_NE(r.retstat, 0);
        EXPECT_TRUE(r.untouched());
        EXPECT_TRUE(qtest::has_line(r.lines, c.message)) << r.text;
        EXPECT_TRUE(input_closed(base));
    }
    // The section is sought in the first MiB only: a long file of another
    // kind (here one line without end) is not read to its end.
    gas_files(dir.file("far"), std::string(static_cast<std::size_t>(FIO_HEADER_SCAN_MOST), 'x') + "\n", 16, 2, 2, 1, 0);
    const Read far = read_with(Reader::gas, "", status, dir.file("far") + "\n\n\n\n");
    EXPECT_TRUE(qtest::has_line(far.lines, "WARNING: No image header section. No data input")) << far.text;
    EXPECT_TRUE(far.untouched());
}

// A header file without the section said "End of file found": a missing
// section is reported as that; the end of the file is reported when it
// comes within the section's four values.
TEST_F(Ccd, GasMissingHeaderSectionIsNotReportedAsEndOfFile)
{
    struct Case {
        const char* name;
        std::string text, message;
    };
    const std::string none = "WARNING: No image header section. No data input";
    const std::string eof = "WARNING: End of file found, before image header section. No data input";
    // In the first case "3" is three lines after "-1" instead of two, so no section begins. In the
    // last case the section begins but the file ends after the bits and the width.
    const Case cases[] = {
        {"no section start", "-1\na\nb\n3\n16\n2\n2\n1\n", none},
        {"empty file", "", none},
        {"text of another kind", "hello\nworld\n", none},
        {"file ends within the four values", "-1\na\n3\n16\n2\n", eof},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_text(dir.file("plain"), c.text);
        const Read r = read_with(Reader::gas, "", status, dir.file("plain") + "\n");
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_NE(r.retstat, 0);
        EXPECT_TRUE(qtest::has_line(r.lines, c.message)) << r.text;
        EXPECT_TRUE(r.untouched());
    }
}

// --- Front ends ------------------------------------------------------------------------

// The graphical front end on a named file: what recognition chose and read.
struct FrontRead {
    bool defined = false;
    Read r;
    std::string format;
    float overload = 0.0f;
};

// Reads FILE by name through the graphical front end, then fetches the format name and overload
// the front end stored under #INPUT_FORMAT and #OVERLOAD_VALUE.
FrontRead gui_read(const std::string& file, std::int32_t& status)
{
    FrontRead f;
    std::string name = file;
    qtest::TerminalCapture capture;
    QtoDataSet set = fiotest::set_over(f.r);
    fio_gui_input(1, 0, nullptr, FIO_NAMED_FILE, QtoSizes{XM, YM}, name, f.r.variances_exist, f.defined, set, status);
    fiotest::take_back(f.r, set);
    int retstat = 0, length = 0;
    // retstat and length are not checked.
    io_inq_keyvalue("#INPUT_FORMAT", length, f.format, retstat, status);
    io_inq_rkeyvalue("#OVERLOAD_VALUE", f.overload, retstat, status);
    f.r.lines = capture.lines();
    return f;
}

TEST_F(Ccd, RecognisedFilesReachTheirReaders)
{
    const std::string spe = dir.file("cam.spe"), pmi = dir.file("cam.pmi"), osc = dir.file("plate.osc"),
                      gas = dir.file("run9");
    fiotest::write_bytes(spe, princeton_file(2, 2, 3, 1));
    fiotest::write_bytes(pmi, photometrics_file(2, 2, 1));
    // A 2 by 2 R-AXIS file in the host's order.
    fiotest::write_bytes(osc, raxis_file(2, 2, 8, host_big(), {1, 2, 3, 4}));
    gas_files(gas, "", 16, 2, 2, 1, 0);
    struct Case {
        std::string file;
        const char* format;
        float overload;
        float first;
    };
    // Naming a gas run's "hm" file still reaches the gas reader. Princeton and Photometrics put
    // file row 2 in DATA row 1, while R-AXIS and gas keep file order.
    const Case cases[] = {
        {spe, "PRINCETON CCD FORMAT", 65534.5f, 60000.0f + static_cast<float>(pixel(1, 2))},
        {pmi, "PHOTOMETRICS CCD FORMAT", 16383.5f, 1000.0f + static_cast<float>(pixel(1, 2))},
        {osc, "RIGAKU R-AXIS", 1.7e38f, 1.0f},
        {gas + "hm", "GAS 2-D DETECTOR (NARV)", 1.7e38f, 65535.0f - 1000.0f - static_cast<float>(pixel(1, 1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        status = STATUS_GOOD;
        const FrontRead f = gui_read(c.file, status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_TRUE(f.defined);
        EXPECT_EQ(f.format, c.format);
        // The overload differs by format: 65,534.5 for Princeton, 16,383.5 for Photometrics, and
        // 1.7e38 for R-AXIS and gas.
        EXPECT_EQ(f.overload, c.overload);
        EXPECT_EQ(f.r.at(1, 1), c.first);
        EXPECT_EQ(f.r.xnum, 2);
    }
}

TEST_F(Ccd, KeyboardMenuItemsReadTheirFormats)
{
    const std::string pelm = dir.file("film.new");
    // Six bytes, read as 3 by 2.
    fiotest::write_bytes(pelm, Bytes{10, 20, 30, 40, 50, 60});
    const std::string ham = dir.file("ham.img");
    // The non-IM Hamamatsu layout, 1 by 1 per bytes 20 and 22, with the pixel 4242 at byte 256.
    Bytes h(256, 0);
    put16(h, 20, 1, false);
    put16(h, 22, 1, false);
    put16(h, 256, 4242, false);
    fiotest::write_bytes(ham, h);
    struct Case {
        std::string answers;
        float overload;
        int xnum, ynum;
        float first;
    };
    // The first answer picks the menu item. PELM then takes size 3 by 2, four defaults and bins of
    // 1 by 1, so DATA(1,1) is the first byte, 10.
    const Case cases[] = {
        {"PELM FORMAT\n" + pelm + "\n3\n2\n\n\n\n\n1\n1\n", 254.5f, 3, 2, 10.0f},
        {"HAMAMATSU PHOTONICS\n" + ham + "\n", 65534.5f, 1, 1, 4242.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        Read r;
        bool defined = false;
        std::string name;
        status = STATUS_GOOD;
        {
            qtest::Answers answers(c.answers);
            qtest::TerminalCapture capture;
            QtoDataSet set = fiotest::set_over(r);
            // NAME is empty, so fio_input asks for the menu item and the file from the answers.
            fio_input(QtoSizes{XM, YM}, name, r.variances_exist, defined, set, status);
            fiotest::take_back(r, set);
        }
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_TRUE(defined);
        EXPECT_EQ(r.xnum, c.xnum);
        EXPECT_EQ(r.ynum, c.ynum);
        EXPECT_EQ(r.at(1, 1), c.first);
        float overload = 0;
        int retstat = 0;
        io_inq_rkeyvalue("#OVERLOAD_VALUE", overload, retstat, status);
        EXPECT_EQ(overload, c.overload);
    }
}

} // namespace

namespace {

// A 32-bit frame that ends beyond the file is an error status with its
// message, not the end of the program; bad arguments give their codes.
TEST_F(Ccd, Gas4ShortReadIsAnErrorStatusAndArgumentsAreChecked)
{
    // Five big-endian 32-bit values 0 to 4, 20 bytes in all.
    const std::string file = dir.file("g4hm");
    Bytes b;
    for (int i = 0; i < 5; ++i) put32(b, b.size(), static_cast<std::uint32_t>(i), true);
    fiotest::write_bytes(file, b);
    // DATA is filled with SENTINEL.
    std::vector<float> data(XM * YM, SENTINEL);
    struct Case {
        int xmax, ymax, xnum, ynum, image;
        std::int32_t want;
    };
    // xmax 0, ymax 0, xnum beyond xmax, ynum 0 and image 0 give ST_FIO + 1, 2, 5, 6 and 17. A 3 by
    // 2 frame 1 needs 24 of the 20 bytes and gives ST_IO + 1005.
    const Case cases[] = {
        {0, YM, 1, 1, 1, ST_FIO + 1},  {XM, 0, 1, 1, 1, ST_FIO + 2},   {XM, YM, XM + 1, 1, 1, ST_FIO + 5},
        {XM, YM, 1, 0, 1, ST_FIO + 6}, {XM, YM, 1, 1, 0, ST_FIO + 17}, {XM, YM, 3, 2, 1, ST_IO + 1005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        int retstat = 0, id = 0;
        status = STATUS_GOOD;
        fio_fileopen(file, "READ", retstat, id, status);
        ASSERT_EQ(retstat, 0);
        qtest::TerminalCapture capture;
        // !io_big_endian() is true on little-endian hosts, whose byte order differs from the
        // file's.
        fio_in_gas4(id, c.image, !io_big_endian(), false, false, c.xmax, c.ymax, c.xnum, c.ynum, data.data(), status);
        fio_fileclosec(id, retstat);
        EXPECT_EQ(status, c.want);
        // The operating-system error line appears only for the short read.
        EXPECT_EQ(
            qtest::has_line(capture.lines(), "ERROR: Problem reading file. Operating system error code =        5"),
            c.want == ST_IO + 1005);
    }
    // The whole frame present: read in order, X fastest.
    status = STATUS_GOOD;
    int retstat = 0, id = 0;
    fio_fileopen(file, "READ", retstat, id, status);
    // Image 2 of 2 by 1 is bytes 8 to 15, values 2 and 3.
    fio_in_gas4(id, 2, !io_big_endian(), false, false, XM, YM, 2, 1, data.data(), status);
    fio_fileclosec(id, retstat);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(data[0], 2.0f); // frame 2 starts at byte 8, inside the first record
    EXPECT_EQ(data[1], 3.0f);
}

} // namespace
