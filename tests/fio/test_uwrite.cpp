// The scaled binary writer: record layouts, scaling and its limits, value
// order, byte order, refusals and failed writes; the data range.
#include "fio_fixture.hpp"

#include <filesystem>

namespace {

using fiotest::Bytes;
using Uwrite = fiotest::FioTest;

// Defaults for every argument of io_uwrite_rarray: a 1 by 1 region, 512-byte records, type 'I' in
// 2 bytes and the range 0 to 65535. Each test changes only the fields it needs.
struct Call {
    bool ask = false;
    int xmax = 1, ymax = 1, xs = 1, ys = 1, xe = 1, ye = 1;
    int record_bytes = 512;
    char type = 'I';
    int num_bytes = 2;
    bool big = false, per_line = false, columns = false, top_down = false;
    float lower = 0.0f, upper = 65535.0f;
};

// RETSTAT starts at -9 so a test can tell whether the call set it. LOWER and UPPER are passed by
// reference, so after the call they hold the range the call used or was given as an answer.
struct Result {
    std::int32_t status = STATUS_GOOD;
    int retstat = -9;
    int record = 1;
    float lower = 0.0f, upper = 0.0f;
    Bytes file;
    std::string messages;
};

// Opens a record file of the call's record length, writes from record 1.
Result run(const std::string& file, const Call& c, const std::vector<float>& data)
{
    Result r;
    int open_retstat = 0;
    // A record length of 0 is opened as 1 so that the open succeeds and the zero length reaches
    // io_uwrite_rarray, which must refuse it itself.
    fio_record_open(9, file, "WRITE", c.record_bytes > 0 ? c.record_bytes : 1, open_retstat, r.status);
    r.lower = c.lower;
    r.upper = c.upper;
    // Only what the write prints is captured, not the open or the close.
    qtest::TerminalCapture capture;
    io_uwrite_rarray(c.ask, 9, c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, data.data(), c.record_bytes, c.type,
                     c.num_bytes, c.big, c.per_line, c.columns, c.top_down, r.record, r.lower, r.upper, r.retstat,
                     r.status);
    r.messages = capture.text();
    int close_retstat = 0;
    // The unit is closed before the file is read back, so the bytes compared are those of the
    // closed file.
    fio_record_close(9, close_retstat);
    r.file = fiotest::read_bytes(file);
    return r;
}

// Reads value INDEX, counted in units of T, in host byte order. memcpy avoids an unaligned read
// from the byte buffer.
template <class T>
T value_at(const Bytes& b, std::size_t index)
{
    T v;
    std::memcpy(&v, b.data() + index * sizeof(T), sizeof(T));
    return v;
}

TEST_F(Uwrite, RecordLayouts)
{
    struct Case {
        const char* what;
        int record_bytes, num_bytes, nx, ny;
        bool per_line, columns;
        int records;         // records written
        std::size_t zeros_from; // first value of the padding in the last record
    };
    // A worked case: 300 by 2 values of 2 bytes with 512-byte records gives 256 values per record.
    // The 600 values fill 3 records (768 slots), and the padding starts at value 600.
    const Case cases[] = {
        {"values run on", 512, 2, 300, 2, false, false, 3, 88 + 2 * 256},
        {"a record per row", 1024, 2, 300, 2, true, false, 2, 512 + 300},
        {"a record per column", 16, 4, 3, 2, true, true, 3, 2 * 4 + 2},
        {"columns run on", 12, 1, 5, 2, false, true, 1, 10},
        {"exact fit", 8, 4, 2, 2, false, false, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 1000 is the middle of the range 0 to 2000, so every data value scales to a nonzero
        // number. Padding, written as LOWER, scales to 0.
        std::vector<float> data(static_cast<std::size_t>(c.nx * c.ny), 1000.0f);
        Call call;
        call.xmax = c.nx;
        call.ymax = c.ny;
        call.xe = c.nx;
        call.ye = c.ny;
        call.record_bytes = c.record_bytes;
        call.num_bytes = c.num_bytes;
        call.per_line = c.per_line;
        call.columns = c.columns;
        call.upper = 2000.0f;
        const Result r = run(dir.file("layout.bin"), call, data);
        EXPECT_EQ(r.status, STATUS_GOOD);
        EXPECT_EQ(r.retstat, -9) << "RETSTAT is set only by a failure";
        // RECORD ends one past the last record written.
        EXPECT_EQ(r.record, 1 + c.records);
        // Only whole records are written, so any padding fills out the last record.
        ASSERT_EQ(r.file.size(), static_cast<std::size_t>(c.records * c.record_bytes));
        const std::size_t values = r.file.size() / static_cast<std::size_t>(c.num_bytes);
        for (std::size_t i = 0; i < values; ++i) {
            const bool zero = i >= c.zeros_from;
            std::int64_t v = c.num_bytes == 1   ? r.file[i]
                             : c.num_bytes == 2 ? value_at<std::uint16_t>(r.file, i)
                                                : value_at<std::int32_t>(r.file, i);
            if (c.per_line && !zero) {
                // Each row or column is padded to its record with LOWER.
                const std::size_t per_record = static_cast<std::size_t>(c.record_bytes / c.num_bytes);
                // A record per line holds one row (nx values) or, with columns, one column (ny
                // values). The slots after it in the same record are padding. For example, in "a
                // record per row", values 300 to 511 of record 1 are padding.
                const std::size_t inner = static_cast<std::size_t>(c.columns ? c.ny : c.nx);
                if (i % per_record >= inner) {
                    EXPECT_EQ(v, 0) << "value " << i;
                    continue;
                }
            }
            // Outside the per-line padding, a value is zero exactly when it lies in the final
            // padding.
            ASSERT_EQ(v == 0, zero) << "value " << i;
        }
    }
}

TEST_F(Uwrite, ScaledValuesAreRoundedAndHeldInRange)
{
    struct Case {
        int num_bytes;
        float lower, upper, value;
        std::int64_t expected;
    };
    // The 4-byte cases match a scale of 2^31 over the larger of |LOWER| and |UPPER|, with zero
    // fixed: 0.5 in 0 to 1 gives 2^30. Halves round away from zero, and values are clamped to plus
    // or minus 2147483647. The 1- and 2-byte cases map LOWER to 0 and UPPER to the top value, for
    // example (150-100)/100*65535 = 32767.5, which gives 32768. A reversed range inverts the
    // mapping, so 0 in 10 to 0 gives 255.
    const Case cases[] = {
        {4, -2147483648.0f, 2147483648.0f, 2.5f, 3},     {4, -2147483648.0f, 2147483648.0f, -2.5f, -3},
        {4, -2147483648.0f, 2147483648.0f, 1.0e10f, 2147483647},
        {4, -2147483648.0f, 2147483648.0f, -1.0e10f, -2147483647},
        {4, 0.0f, 1.0f, 0.5f, 1073741824},               {2, 0.0f, 65535.0f, 70000.0f, 65535},
        {2, 0.0f, 65535.0f, 1.0e20f, 65535},             {2, 0.0f, 65535.0f, -3.0f, 0},
        {2, 0.0f, 65535.0f, 1234.5f, 1235},              {2, 100.0f, 200.0f, 150.0f, 32768},
        {1, 0.0f, 10.0f, 5.0f, 128},                     {1, 0.0f, 10.0f, 11.0f, 255},
        {1, 10.0f, 0.0f, 0.0f, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.num_bytes) + " bytes, value " + std::to_string(c.value));
        Call call;
        // A 4-byte record holds every value size tested, so each case writes a single record.
        call.record_bytes = 4;
        call.num_bytes = c.num_bytes;
        call.lower = c.lower;
        call.upper = c.upper;
        const Result r = run(dir.file("v.bin"), call, {c.value});
        ASSERT_EQ(r.status, STATUS_GOOD);
        const std::int64_t got = c.num_bytes == 1   ? r.file[0]
                                 : c.num_bytes == 2 ? value_at<std::uint16_t>(r.file, 0)
                                                    : value_at<std::int32_t>(r.file, 0);
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(Uwrite, RangeQuestionOffersTheDataRange)
{
    Call call;
    call.ask = true;
    call.xmax = 3;
    call.xe = 3;
    call.record_bytes = 12;
    call.num_bytes = 4;
    // Both questions are answered with an empty line, and the range that comes back is the 4-byte
    // offer of -2^31 to 2^31, not the data range. The data minimum and maximum appear only as INFO
    // lines.
    qtest::Answers answers("\n\n");
    const Result r = run(dir.file("ask.bin"), call, {-5.0f, 2.5f, 5.0f});
    EXPECT_EQ(r.status, STATUS_GOOD);
    EXPECT_EQ(r.lower, -2147483648.0f);
    EXPECT_EQ(r.upper, 2147483648.0f);
    EXPECT_NE(r.messages.find("INFO: Data minimum value =  -5.000000\n"), std::string::npos) << r.messages;
    EXPECT_NE(r.messages.find("INFO: Data maximum value =   5.000000\n"), std::string::npos);
    // At a scale of 1, -5 stays -5 and 2.5 rounds to 3.
    EXPECT_EQ(value_at<std::int32_t>(r.file, 0), -5);
    EXPECT_EQ(value_at<std::int32_t>(r.file, 1), 3);
}

TEST_F(Uwrite, OrderOfValuesAndTheirByteOrder)
{
    // 3 by 2 reals: rows bottom up, top down, and columns.
    const std::vector<float> data = {1, 2, 3, 4, 5, 6};
    struct Case {
        bool columns, top_down;
        std::vector<float> expected;
    };
    // The data is row 1 (1, 2, 3) then row 2 (4, 5, 6). Top down writes row 2 first, and columns
    // interleaves the two rows.
    const Case cases[] = {
        {false, false, {1, 2, 3, 4, 5, 6}},
        {false, true, {4, 5, 6, 1, 2, 3}},
        {true, false, {1, 4, 2, 5, 3, 6}},
    };
    for (const Case& c : cases) {
        Call call;
        call.xmax = 3;
        call.ymax = 2;
        call.xe = 3;
        call.ye = 2;
        call.record_bytes = 24;
        call.type = 'r';
        call.num_bytes = 4;
        // Reals are asked for in the host's byte order so the file can be copied straight into
        // floats.
        call.big = io_big_endian();
        call.columns = c.columns;
        call.top_down = c.top_down;
        const Result r = run(dir.file("o.bin"), call, data);
        ASSERT_EQ(r.status, STATUS_GOOD);
        std::vector<float> got(6);
        std::memcpy(got.data(), r.file.data(), 24);
        EXPECT_EQ(got, c.expected);
    }
    for (const bool columns : {false, true}) {
        Call call;
        call.record_bytes = 4;
        call.num_bytes = 4;
        call.big = true;
        call.columns = columns;
        call.lower = -10.0f;
        call.upper = 2147483648.0f;
        const Result r = run(dir.file("be.bin"), call, {1.0f});
        // With BIG set, the high byte comes first both with and without columns: 1 in 4 bytes is 0
        // 0 0 1, and 258 in 2 bytes is 1 2.
        EXPECT_EQ(r.file, (Bytes{0, 0, 0, 1}));
        call.num_bytes = 2;
        call.record_bytes = 2;
        call.lower = 0.0f;
        call.upper = 65535.0f;
        const Result s = run(dir.file("be2.bin"), call, {258.0f});
        EXPECT_EQ(s.file, (Bytes{1, 2}));
    }
}

TEST_F(Uwrite, RefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* what;
        Call call;
        std::int32_t status;
        const char* message;
    };
    // Each case starts from a valid call for two values in a 2 by 1 region and changes one thing.
    auto make = [](auto change) {
        Call c;
        c.xmax = 2;
        c.xe = 2;
        change(c);
        return c;
    };
    const Case cases[] = {
        {"xmax", make([](Call& c) { c.xmax = 0; }), ST_IO + 1, ""},
        {"ymax", make([](Call& c) { c.ymax = 0; }), ST_IO + 2, ""},
        {"columns", make([](Call& c) { c.xe = 3; }), ST_IO + 5, ""},
        {"rows", make([](Call& c) { c.ys = 2; }), ST_IO + 6, ""},
        {"record length 0", make([](Call& c) { c.record_bytes = 0; }), ST_IO + 17, "record_length =      0\n"},
        {"record length 12001", make([](Call& c) { c.record_bytes = 12001; }), ST_IO + 9, ""},
        {"type", make([](Call& c) { c.type = 'X'; }), ST_IO + 33, ""},
        {"3 bytes", make([](Call& c) { c.num_bytes = 3; }), ST_IO + 17,
         "ERROR: Unsupported data type: num_bytes =      3\n"},
        {"2-byte reals", make([](Call& c) { c.type = 'R'; }), ST_IO + 17,
         "ERROR: Unsupported data type: num_bytes =      2\n"},
        {"record shorter than a value", make([](Call& c) { c.record_bytes = 1; }), ST_IO + 17, ""},
        {"no range", make([](Call& c) { c.lower = c.upper = 7.0f; }), ST_IO + 21, ""},
        {"no symmetric range", make([](Call& c) {
             c.num_bytes = 4;
             c.lower = c.upper = 0.0f;
         }),
         ST_IO + 21, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset between cases so that each reopen of unit 9 starts from the start-of-run record
        // state.
        fio_records_reset_for_tests();
        const Result r = run(dir.file("refused.bin"), c.call, {1.0f, 2.0f});
        EXPECT_EQ(r.status, c.status);
        // A refused call leaves RECORD at 1 and writes no byte.
        EXPECT_EQ(r.record, 1);
        EXPECT_TRUE(r.file.empty());
        EXPECT_EQ(r.messages, c.message);
    }
}

TEST_F(Uwrite, FailedRecordEndsTheCall)
{
    const std::string file = dir.file("fail.bin");
    fiotest::write_bytes(file, {'o', 'l', 'd'});
    Call call;
    call.xmax = 10;
    call.xe = 10;
    call.record_bytes = 4;
    // The second record write fails. Ten 2-byte values with 4-byte records would take 5 records,
    // but the call stops after record 2. It sets RETSTAT to 1, leaves STATUS good and prints the
    // message.
    io_save_fail_at(2);
    const Result r = run(file, call, std::vector<float>(10, 5.0f));
    EXPECT_EQ(r.retstat, 1);
    EXPECT_EQ(r.record, 3) << "the failed record is counted and the call ends";
    EXPECT_EQ(r.status, STATUS_GOOD);
    EXPECT_EQ(r.messages, " \nERROR: Failed to output binary data to a file. May be the file system,\n"
                          "       or your quota, are full.\n \n"
                          "             28\n"
                          "       (This value is system dependent; see system documentation.)\n \n");
    // The file still holds only the three bytes it had before the call.
    EXPECT_EQ(r.file, (Bytes{'o', 'l', 'd'}));
}

TEST_F(Uwrite, DataRangeOfARegion)
{
    const std::vector<float> data = {5, -1, 3, 9, 2, 0};
    float lo = 0, hi = 0;
    // The region is columns 2 to 3 of both rows, that is -1, 3, 2 and 0, so the range is -1 to 3.
    io_rminmax(3, 2, data.data(), 2, 1, 3, 2, lo, hi, status);
    EXPECT_EQ(lo, -1.0f);
    EXPECT_EQ(hi, 3.0f);
    struct Case {
        int xmax, ymax, xs, ys, xe, ye;
        std::int32_t status;
    };
    // An xmax of 0 gives +1 and a ymax of 0 gives +2. Any bad column bound (0, start past end, or
    // end past xmax) gives +5, and a row start past its end gives +6.
    const Case cases[] = {
        {0, 2, 1, 1, 1, 1, ST_IO + 1}, {3, 0, 1, 1, 1, 1, ST_IO + 2}, {3, 2, 0, 1, 1, 1, ST_IO + 5},
        {3, 2, 2, 1, 1, 1, ST_IO + 5}, {3, 2, 1, 1, 4, 1, ST_IO + 5}, {3, 2, 1, 2, 1, 1, ST_IO + 6},
    };
    for (const Case& c : cases) {
        std::int32_t s = STATUS_GOOD;
        io_rminmax(c.xmax, c.ymax, data.data(), c.xs, c.ys, c.xe, c.ye, lo, hi, s);
        EXPECT_EQ(s, c.status);
    }
}

} // namespace
