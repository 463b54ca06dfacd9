// The own standard format: round trips, files of the other byte order,
// absent items, larger files, hostile files and failed writes.
#include "fio_fixture.hpp"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace {

using fiotest::Bytes;
using Qalto = fiotest::FioTest;

// 8 by 6 is small enough that whole-array comparisons stay cheap and regions such as (2,3)..(6,5)
// fit inside it.
constexpr int XM = 8, YM = 6;

// A data set of XM by YM (or another size) with distinct values, axes and
// variances.
struct DataSet {
    int xm, ym;
    std::vector<float> data, variances, x_axis, y_axis;
    explicit DataSet(int xm_ = XM, int ym_ = YM)
        : xm(xm_),
          ym(ym_),
          data(static_cast<std::size_t>(xm * ym)),
          variances(data.size()),
          x_axis(static_cast<std::size_t>(xm)),
          y_axis(static_cast<std::size_t>(ym))
    {
        for (int i = 0; i < xm * ym; ++i) {
            // Values run -3, -2.5, -2 and so on, so every element is distinct. Variances are i*i,
            // for example index 17 gives 289.
            data[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(i) - 3.0f;
            variances[static_cast<std::size_t>(i)] = static_cast<float>(i * i);
        }
        // The x axis is 10, 12, 14 and so on, and the y axis is -5, -6, -7 and so on, so every
        // axis slice read back can be matched to where it came from.
        for (int i = 0; i < xm; ++i) x_axis[static_cast<std::size_t>(i)] = 10.0f + 2.0f * static_cast<float>(i);
        for (int i = 0; i < ym; ++i) y_axis[static_cast<std::size_t>(i)] = -5.0f - static_cast<float>(i);
    }
    // The lookup is 1-based and uses the set's own row length. For example at(2, 3) is index 1+2*8
    // = 17, which holds 5.5.
    float at(int x, int y) const { return data[static_cast<std::size_t>((x - 1) + (y - 1) * xm)]; }
};

// What a read into arrays of WIDTH by YM or more gives back, in vectors of
// at least XM by YM values.
struct Read {
    // This is the row length the reader was given, which can be smaller than the vectors. at()
    // uses it so that it follows the reader's layout, not the vectors' size.
    int width = XM;
    int retstat = -9, xnum = -7, ynum = -7;
    bool variances_exist = true;
    std::vector<float> data, variances, x_axis, y_axis;
    // The old strings and the -1 pixel and overload values mark anything the reader did not
    // assign.
    std::string title = "old title", xlabel = "old x", ylabel = "old y", zlabel = "old z";
    float x_pixel = -1.0f, y_pixel = -1.0f, overload = -1.0f;
    std::string messages;
    Read(int xm, int ym)
        : data(static_cast<std::size_t>(xm * ym), -99.0f),
          variances(data.size(), -99.0f),
          x_axis(static_cast<std::size_t>(xm), -99.0f),
          y_axis(static_cast<std::size_t>(ym), -99.0f)
    {
    }
    float at(int x, int y) const { return data[static_cast<std::size_t>((x - 1) + (y - 1) * width)]; }
};

Read read_qto(const std::string& file, std::int32_t& status, int xm = XM, int ym = YM)
{
    // The vectors hold at least XM by YM values even when the reader is told of smaller arrays, so
    // any write beyond its arrays lands on visible -99 cells.
    Read r(std::max(xm, XM), std::max(ym, YM));
    r.width = xm;
    std::string name = file;
    qtest::TerminalCapture capture;
    fio_in_qalto(true, xm, ym, r.variances_exist, name, r.retstat, r.xnum, r.ynum, r.x_axis.data(), r.y_axis.data(),
                 r.data.data(), r.variances.data(), r.title, r.xlabel, r.ylabel, r.zlabel, r.x_pixel, r.y_pixel,
                 r.overload, status);
    r.messages = capture.text();
    return r;
}

// Writes the region (xs, ys)..(xe, ye) of SET to FILE, answering the name.
int write_qto(const DataSet& set, const std::string& file, int xs, int ys, int xe, int ye, bool variances,
              std::int32_t& status)
{
    qtest::Answers answers(file + "\n");
    qtest::TerminalCapture capture;
    int retstat = -9;
    // The pixel sizes 1.5e-4 and 2.5e-4 are fixed here so that the round trip can check them
    // exactly.
    fio_out_qalto(false, "", set.xm, set.ym, xs, ys, xe, ye, set.x_axis.data(), set.y_axis.data(), set.data.data(),
                  set.variances.data(), "A title", "X label", "Y label", "Z label", variances, 1.5e-4f, 2.5e-4f,
                  retstat, status);
    return retstat;
}

TEST_F(Qalto, RegionReadsBackAsTheWholeExtent)
{
    const DataSet set;
    const std::string file = dir.file("r.qto");
    for (const bool variances : {true, false}) {
        SCOPED_TRACE(variances ? "with variances" : "without variances");
        // The region (2,3)..(6,5) is 5 columns by 3 rows.
        ASSERT_EQ(write_qto(set, file, 2, 3, 6, 5, variances, status), 0);
        const Read r = read_qto(file, status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(r.retstat, 0);
        EXPECT_EQ(r.xnum, 5);
        EXPECT_EQ(r.ynum, 3);
        for (int y = 1; y <= 3; ++y)
            for (int x = 1; x <= 5; ++x) EXPECT_EQ(r.at(x, y), set.at(x + 1, y + 2));
        // Columns 6 to 8 of each row lie outside the 5-wide extent and keep the fill.
        EXPECT_EQ(r.at(6, 1), -99.0f) << "nothing beyond the extent";
        EXPECT_EQ(std::vector<float>(r.x_axis.begin(), r.x_axis.begin() + 5),
                  std::vector<float>(set.x_axis.begin() + 1, set.x_axis.begin() + 6));
        EXPECT_EQ(std::vector<float>(r.y_axis.begin(), r.y_axis.begin() + 3),
                  std::vector<float>(set.y_axis.begin() + 2, set.y_axis.begin() + 5));
        EXPECT_EQ(r.variances_exist, variances);
        if (variances) {
            // The first variance read is that of source point (2, 3), at index 1+2*8 = 17.
            EXPECT_EQ(r.variances[0], set.variances[1 + 2 * XM]);
        }
        EXPECT_EQ(r.title, "A title");
        EXPECT_EQ(r.xlabel, "X label");
        EXPECT_EQ(r.ylabel, "Y label");
        EXPECT_EQ(r.zlabel, "Z label");
        EXPECT_EQ(r.x_pixel, 1.5e-4f);
        EXPECT_EQ(r.y_pixel, 2.5e-4f);
        EXPECT_EQ(r.overload, 1.7e38f) << "the key is absent: the file says 1.7e38";
    }
}

TEST_F(Qalto, ScanOfOneRowAndTheOverloadFromTheDatabase)
{
    std::vector<float> scan(100), x_axis(100), y_axis(1, 0.5f);
    for (int i = 0; i < 100; ++i) {
        scan[static_cast<std::size_t>(i)] = static_cast<float>(i * 3);
        x_axis[static_cast<std::size_t>(i)] = 0.01f * static_cast<float>(i);
    }
    int key_retstat = 0;
    // The overload stored in the key database is written into the file, and the read must return
    // that 65000.
    io_set_keyvalue("#OVERLOAD_VALUE", 5, "65000", key_retstat, status);
    const std::string file = dir.file("scan.qto");
    {
        qtest::Answers answers(file + "\n");
        int retstat = -9;
        // There are no variances, so a null array is passed with the flag false. The single y axis
        // value 0.5 describes the one row.
        fio_out_qalto(false, "", 100, 1, 1, 1, 100, 1, x_axis.data(), y_axis.data(), scan.data(), nullptr, "Scan",
                      "", "", "", false, 1e-4f, 1e-4f, retstat, status);
        ASSERT_EQ(retstat, 0);
    }
    std::vector<float> data(200, 0.0f), xa(200, 0.0f), ya(2, 0.0f);
    bool variances = false;
    std::string name = "offered.qto", title, xl, yl, zl;
    int retstat = -9, xn = 0, yn = 0;
    float xp = 0, yp = 0, overload = 0;
    qtest::Answers answers(file + "\n");
    // The first argument is false, so the reader takes the name from the answer and not from NAME.
    // NAME is then overwritten with the file used.
    fio_in_qalto(false, 200, 2, variances, name, retstat, xn, yn, xa.data(), ya.data(), data.data(), nullptr, title, xl,
                 yl, zl, xp, yp, overload, status);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(xn, 100);
    EXPECT_EQ(yn, 1);
    EXPECT_EQ(std::vector<float>(data.begin(), data.begin() + 100), scan);
    EXPECT_EQ(std::vector<float>(xa.begin(), xa.begin() + 100), x_axis);
    EXPECT_EQ(overload, 65000.0f);
    EXPECT_EQ(title, "Scan");
    EXPECT_EQ(name, file) << "the name asked for";
}

// Turns a file written on this host into one of the other byte order:
// "$BIG_ENDIAN" flipped and every 4-byte value of the array items reversed.
Bytes other_byte_order(Bytes file)
{
    // The loop walks the file in fixed-size records. A trailing part shorter than a record is
    // never looked at.
    const std::size_t records = file.size() / FFF_RECORD_BYTES;
    for (std::size_t r = 0; r < records; ++r) {
        unsigned char* rec = file.data() + r * FFF_RECORD_BYTES;
        const std::string head(reinterpret_cast<char*>(rec), 40);
        if (head.rfind("\\$BIG_ENDIAN:", 0) == 0) {
            // The order is flipped from the host's value, and "TRUE " is padded to 5 characters so
            // that it overwrites "FALSE" exactly.
            const char* order = io_big_endian() ? "FALSE" : "TRUE ";
            std::memcpy(rec + std::string("$BIG_ENDIAN").size() + 19, order, 5);
            continue;
        }
        const std::size_t colon = head.find(':');
        // An array item is a record that starts with a backslash, has a colon, and has 'a' after
        // the 8 hex digits that follow the colon. Those digits give the number of data records
        // that follow.
        if (rec[0] != '\\' || colon == std::string::npos || head[colon + 9] != 'a') continue;
        const int count = io_hextoi(head.substr(colon + 1, 8));
        for (int k = 1; k <= count; ++k) fio_swap_bytes(rec + k * FFF_RECORD_BYTES, FFF_RECORD_BYTES, 2);
        // The data records are skipped so that their bytes are never taken for an item header.
        r += static_cast<std::size_t>(count);
    }
    return file;
}

// Rows of 300 values fill two whole records and end in a part of a third:
// the records an array's rows fill are read and swapped in one go, the
// rest through the record buffer.
TEST_F(Qalto, FileOfTheOtherByteOrderReadsTheSame)
{
    // A width of 300 makes rows span records, exercising the path that swaps whole records as well
    // as the record buffer path. A width of 8 exercises only the buffer.
    for (const int xm : {XM, 300}) {
        SCOPED_TRACE(xm);
        const DataSet set(xm, YM);
        const std::string file = dir.file("host.qto");
        ASSERT_EQ(write_qto(set, file, 1, 1, xm, YM, true, status), 0);
        const std::string other = dir.file("other.qto");
        const Bytes swapped = other_byte_order(fiotest::read_bytes(file));
        // If the swap changed nothing, the comparison below would prove nothing.
        ASSERT_NE(swapped, fiotest::read_bytes(file));
        fiotest::write_bytes(other, swapped);
        const Read a = read_qto(file, status, xm, YM);
        const Read b = read_qto(other, status, xm, YM);
        EXPECT_EQ(b.retstat, 0);
        EXPECT_EQ(b.data, set.data);
        EXPECT_EQ(b.data, a.data);
        EXPECT_EQ(b.variances, a.variances);
        EXPECT_EQ(b.variances, set.variances);
        EXPECT_EQ(b.x_axis, set.x_axis);
        EXPECT_EQ(b.y_axis, set.y_axis);
    }
}

// Writes a container with the given items only (after the conventional two).
template <class Items>
void write_items(const std::string& file, Items items)
{
    std::int32_t status = STATUS_GOOD;
    int retstat = 0, record = 1;
    // The record counter is passed through every write so that the items the caller adds continue
    // from the two written here.
    fio_record_open(FFF_UNIT, file, "WRITE", FFF_RECORD_BYTES, retstat, status);
    io_fwrite_string(FFF_UNIT, "$FFF_START", "QALTO Data File", record, status);
    io_fwrite_string(FFF_UNIT, "$BIG_ENDIAN", io_big_endian() ? "TRUE " : "FALSE", record, status);
    items(record, status);
    fio_record_close(FFF_UNIT, retstat);
    ASSERT_EQ(status, STATUS_GOOD);
}

TEST_F(Qalto, AbsentItemsTakeTheirDefaults)
{
    const std::string file = dir.file("sparse.qto");
    const std::vector<float> values = {1, 2, 3, 4, 5, 6};
    write_items(file, [&](int& record, std::int32_t& s) {
        io_fwrite_real(FFF_UNIT, "y_pixel_size", 3.0e-5f, record, s);
        io_fwrite_rarray(FFF_UNIT, "data_array", 3, 2, 1, 1, 3, 2, values.data(), record, s);
        // Two values are written for a 3-wide array, so this x axis cannot be used and the
        // defaults are expected instead.
        io_fwrite_rarray(FFF_UNIT, "x_axis", 2, 1, 1, 1, 2, 1, values.data(), record, s); // too short
    });
    const Read r = read_qto(file, status);
    EXPECT_EQ(r.retstat, 0);
    // The file has no x pixel size, so the default 1e-4 appears. With no overload item the default
    // is 65532.5, and with no title the old title stays.
    EXPECT_EQ(r.x_pixel, 1.0e-4f);
    EXPECT_EQ(r.y_pixel, 3.0e-5f);
    EXPECT_EQ(r.overload, 65532.5f);
    EXPECT_EQ(r.title, "old title");
    EXPECT_EQ(std::vector<float>(r.x_axis.begin(), r.x_axis.begin() + 3), (std::vector<float>{0.5f, 1.5f, 2.5f}));
    EXPECT_EQ(std::vector<float>(r.y_axis.begin(), r.y_axis.begin() + 2), (std::vector<float>{0.5f, 1.5f}));
    EXPECT_FALSE(r.variances_exist);
    // The 3 by 2 data is placed with the reader's row length of 8. Its last value, 6, lands at (3,
    // 2), which is index 10.
    EXPECT_EQ(r.at(3, 2), 6.0f);
}

TEST_F(Qalto, FileLargerThanTheArraysIsReadInPart)
{
    const DataSet set;
    const std::string file = dir.file("large.qto");
    ASSERT_EQ(write_qto(set, file, 1, 1, XM, YM, false, status), 0);
    // The arrays passed to the reader are only 5 by 4, smaller than the 8 by 6 file, so the extent
    // is clipped to them and a warning is printed.
    const Read r = read_qto(file, status, 5, 4);
    EXPECT_EQ(r.retstat, 0);
    EXPECT_EQ(r.xnum, 5);
    EXPECT_EQ(r.ynum, 4);
    EXPECT_NE(r.messages.find("File array size =          8         6\n"), std::string::npos);
    EXPECT_NE(r.messages.find("WARNING: Not all of the data could be input\n"), std::string::npos);
    // Rows are packed with row length 5 here. Point (5, 4) is index 4+3*5 = 19, and index 20 is
    // past the arrays.
    EXPECT_EQ(r.data[4 + 3 * 5], set.at(5, 4));
    EXPECT_EQ(r.data[5 * 4], -99.0f) << "nothing beyond the arrays";
}

// Files that give no data: RETSTAT 1 and the arrays, extent and axes as
// they were.
TEST_F(Qalto, HostileFilesGiveNoData)
{
    const DataSet set;
    const std::string good = dir.file("good.qto");
    ASSERT_EQ(write_qto(set, good, 1, 1, XM, YM, false, status), 0);
    const Bytes original = fiotest::read_bytes(good);
    // The data array's header is record 11; its fields at L + 3 (records),
    // L + 21 (dimensions) and L + 29 (NX), 1-based.
    const std::size_t header = 10 * FFF_RECORD_BYTES + std::string("data_array").size();
    auto patched = [&](std::size_t position, const char* hex) {
        Bytes b = original;
        // Exactly 8 hex characters are overwritten, so the field widths and the rest of the file
        // stay as written.
        std::memcpy(b.data() + header + position - 1, hex, 8);
        return b;
    };
    const Bytes huge_nx = patched(29, "7ffffffe");
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    const Case cases[] = {
        {"cut inside the data", Bytes(original.begin(), original.begin() + 11 * FFF_RECORD_BYTES + 100),
         "WARNING: The file ends inside the array item \"data_array\"\nWARNING: Data array not input\n"},
        {"absurd width", huge_nx,
         "WARNING: The array item \"data_array\" holds 1 records; its sizes 2147483646 by 6 need 100663296\n"},
        // Dimension counts of 0, negative or 2^31 were ignored.
        {"dimension count 0", patched(21, "00000000"),
         "WARNING: The sizes of array item \"data_array\" are not valid: 0 dimensions of 8 by 6\n"},
        {"dimension count negative", patched(21, "80000002"),
         "WARNING: The sizes of array item \"data_array\" are not valid: -2 dimensions of 8 by 6\n"},
        {"dimension count 2^31", patched(21, "80000000"),
         "WARNING: The sizes of array item \"data_array\" are not valid: -2147483648 dimensions of 8 by 6\n"},
        // A width unlike the stored rows read the image out of step.
        {"width unlike the stored rows", patched(29, "00000100"),
         "WARNING: The array item \"data_array\" holds 1 records; its sizes 256 by 6 need 12\n"},
        {"negative height", patched(37, "80000006"),
         "WARNING: The sizes of array item \"data_array\" are not valid: 2 dimensions of 8 by -6\n"},
        {"not a container", Bytes(5000, 'Z'), "WARNING: Data array not found"},
        {"empty file", Bytes{}, "WARNING: Data array not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.file("hostile.qto");
        fiotest::write_bytes(file, c.bytes);
        std::int32_t s = STATUS_GOOD;
        const Read r = read_qto(file, s);
        // A hostile file must not raise STATUS. It is reported through RETSTAT 1 and a warning
        // only.
        EXPECT_EQ(s, STATUS_GOOD);
        EXPECT_EQ(r.retstat, 1);
        // -7 is the Read sentinel, so the extent was never assigned.
        EXPECT_EQ(r.xnum, -7);
        EXPECT_NE(r.messages.find(c.message), std::string::npos) << r.messages;
        EXPECT_TRUE(std::all_of(r.data.begin(), r.data.end(), [](float v) { return v == -99.0f; }));
        EXPECT_TRUE(std::all_of(r.x_axis.begin(), r.x_axis.end(), [](float v) { return v == -99.0f; }));
        EXPECT_EQ(r.title, "old title");
        EXPECT_EQ(r.x_pixel, -1.0f);
        EXPECT_EQ(r.overload, -1.0f);
    }
    std::int32_t s = STATUS_GOOD;
    const Read missing = read_qto(dir.file("missing.qto"), s);
    EXPECT_EQ(missing.retstat, 1);
    // A missing file gives only the open warning and no other message.
    EXPECT_EQ(missing.messages, "WARNING: Error in opening file\n");
}

// A file that became shorter while it was read: the rows past the cut kept
// the previous image and the input reported success. The file is cut at
// each system read the reader makes in turn (the byte reader's fault seam):
// it is refused with a message naming it and nothing changes, until the
// cut comes after the last read and the file is read whole.
TEST_F(Qalto, FileShrinkingWhileItIsReadChangesNothing)
{
    // Data and variances of several read buffers each.
    constexpr int BX = 160, BY = 120;
    std::vector<float> data(BX * BY), variances(BX * BY), x_axis(BX), y_axis(BY);
    for (int i = 0; i < BX * BY; ++i) {
        data[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.25f;
        variances[static_cast<std::size_t>(i)] = -static_cast<float>(i);
    }
    for (int i = 0; i < BX; ++i) x_axis[static_cast<std::size_t>(i)] = 3.0f * static_cast<float>(i);
    for (int i = 0; i < BY; ++i) y_axis[static_cast<std::size_t>(i)] = -2.0f * static_cast<float>(i);
    const std::string file = dir.file("big.qto");
    {
        qtest::Answers answers(file + "\n");
        qtest::TerminalCapture capture;
        int retstat = -9;
        fio_out_qalto(false, "", BX, BY, 1, 1, BX, BY, x_axis.data(), y_axis.data(), data.data(), variances.data(),
                      "Big", "X", "Y", "Z", true, 1.5e-4f, 2.5e-4f, retstat, status);
        ASSERT_EQ(retstat, 0);
    }

    int refused = 0;
    bool whole = false;
    // Each pass arms the cut one system read later. The loop stops at the first whole read, with
    // 100 as the upper bound.
    for (int cut = 1; cut <= 100 && !whole; ++cut) {
        SCOPED_TRACE("cut at system read " + std::to_string(cut));
        // Fresh buffers and sentinels on every pass let a refused read be checked against values
        // nothing could have written.
        std::vector<float> d(BX * BY, -99.0f), v(BX * BY, -99.0f), xa(BX, -99.0f), ya(BY, -99.0f);
        int retstat = -9, xnum = -7, ynum = -7;
        bool variances_exist = true;
        std::string name = file, title = "old title", xlabel = "old x", ylabel = "old y", zlabel = "old z";
        float x_pixel = -1.0f, y_pixel = -1.0f, overload = -1.0f;
        qtest::TerminalCapture capture;
        fio_read_cut_at(cut);
        fio_in_qalto(true, BX, BY, variances_exist, name, retstat, xnum, ynum, xa.data(), ya.data(), d.data(), v.data(),
                     title, xlabel, ylabel, zlabel, x_pixel, y_pixel, overload, status);
        // The cut is disarmed before any assertion can return, so it never stays armed for a later
        // read.
        fio_read_cut_at(0);
        ASSERT_EQ(status, STATUS_GOOD);
        if (retstat == 0) {
            whole = true;
            EXPECT_EQ(d, data);
            EXPECT_EQ(v, variances);
            EXPECT_EQ(xa, x_axis);
            EXPECT_EQ(ya, y_axis);
            EXPECT_EQ(title, "Big");
            continue;
        }
        ++refused;
        EXPECT_EQ(retstat, 1);
        const auto lines = capture.lines();
        EXPECT_TRUE(qtest::has_line(lines, "WARNING: The file became shorter while it was read; nothing was input:"))
            << capture.text();
        // The warning is followed by a line that names the file.
        EXPECT_TRUE(qtest::has_line(lines, file));
        EXPECT_TRUE(std::all_of(d.begin(), d.end(), [](float x) { return x == -99.0f; }));
        EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](float x) { return x == -99.0f; }));
        EXPECT_TRUE(std::all_of(xa.begin(), xa.end(), [](float x) { return x == -99.0f; }));
        EXPECT_TRUE(std::all_of(ya.begin(), ya.end(), [](float x) { return x == -99.0f; }));
        EXPECT_EQ(xnum, -7);
        EXPECT_EQ(ynum, -7);
        EXPECT_TRUE(variances_exist);
        EXPECT_EQ(title, "old title");
        EXPECT_EQ(zlabel, "old z");
        EXPECT_EQ(x_pixel, -1.0f);
        EXPECT_EQ(overload, -1.0f);
    }
    EXPECT_TRUE(whole);
    EXPECT_GE(refused, 4); // cuts in the header, the data, the axes and the variances
}

TEST_F(Qalto, FailedWriteKeepsTheOldFile)
{
    const DataSet set;
    const std::string file = dir.file("keep.qto");
    fiotest::write_bytes(file, {'o', 'l', 'd'});
    // The failure is injected at step 12 of the save. This write reports it through RETSTAT 1 and
    // keeps STATUS good.
    io_save_fail_at(12);
    qtest::Answers answers(file + "\n");
    qtest::TerminalCapture capture;
    int retstat = -9;
    fio_out_qalto(false, "", XM, YM, 1, 1, XM, YM, set.x_axis.data(), set.y_axis.data(), set.data.data(), nullptr,
                  "t", "", "", "", false, 1e-4f, 1e-4f, retstat, status);
    EXPECT_EQ(retstat, 1);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(qtest::has_line(capture.lines(), "WARNING: Error in writing file"));
    EXPECT_EQ(fiotest::read_bytes(file), (Bytes{'o', 'l', 'd'}));
    // The directory holding only the old file shows that the failed save left no other file
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(Qalto, OutputNameIsOfferedAgainAndTheGraphicalDefaultComesFromTheInput)
{
    const DataSet set;
    const std::string first = dir.file("first.qto");
    ASSERT_EQ(write_qto(set, first, 1, 1, 2, 2, false, status), 0);
    {
        // An empty answer takes the name offered: the one used last.
        std::filesystem::remove(first);
        ASSERT_EQ(write_qto(set, "", 1, 1, 2, 2, false, status), 0);
        EXPECT_TRUE(std::filesystem::exists(first));
    }
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    {
        qtest::Answers answers("YES\n");
        int retstat = -9;
        // The name is given by the caller, so the output name is derived from the input image's
        // base name. It is written into the current directory, which was switched to DIR above, as
        // image.qto.
        fio_out_qalto(true, "/some/where/image.tif", XM, YM, 1, 1, 2, 2, set.x_axis.data(), set.y_axis.data(),
                      set.data.data(), nullptr, "t", "", "", "", false, 1e-4f, 1e-4f, retstat, status);
        EXPECT_EQ(retstat, 0);
    }
    // The working directory is restored before the check, which then uses DIR's full path.
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(std::filesystem::exists(dir.file("image.qto")));
    {
        // The answer is two backslashes, which makes the write end with STATUS_ESCAPE.
        qtest::Answers answers("\\\\\n");
        int retstat = -9;
        fio_out_qalto(false, "", XM, YM, 1, 1, 2, 2, set.x_axis.data(), set.y_axis.data(), set.data.data(),
                      nullptr, "t", "", "", "", false, 1e-4f, 1e-4f, retstat, status);
        EXPECT_EQ(status, STATUS_ESCAPE);
    }
    // A fresh status is used because the escape left STATUS at STATUS_ESCAPE.
    std::int32_t s = STATUS_GOOD;
    int retstat = 0;
    // The region ends at XM+1, one column past the arrays. No answers are queued, so the refusal
    // has to come before any prompt.
    fio_out_qalto(false, "", XM, YM, 1, 1, XM + 1, 2, set.x_axis.data(), set.y_axis.data(), set.data.data(), nullptr,
                  "t", "", "", "", false, 1e-4f, 1e-4f, retstat, s);
    EXPECT_EQ(s, ST_FIO + 5) << "a region beyond the arrays is refused before any question";
}

} // namespace
