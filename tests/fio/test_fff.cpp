// The tagged container: the number form, record layouts, round trips of
// every item kind, the item search, and damaged or hostile files.
#include "fio_fixture.hpp"

#include <bit>
#include <climits>
#include <cmath>
#include <functional>

namespace {

using fiotest::Bytes;
using Fff = fiotest::FioTest;

// R is the record length for every open and slice below; the layout tests bear out 512 bytes (88
// plus 424 in the last string record), and each text record is padded to R-1 characters and ended
// by a newline.
constexpr int R = FFF_RECORD_BYTES;

// The table expects a sign bit over a magnitude, not two's complement: -1 is 80000001, -INT32_MAX
// is ffffffff, and INT32_MIN is written 80000000 and read back as itself, each case checked both
// ways.
TEST(FffNumbers, HexadecimalFormBothWays)
{
    struct Case {
        std::int32_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "00000000"},          {255, "000000ff"},        {-1, "80000001"},
        {INT32_MAX, "7fffffff"},  {-INT32_MAX, "ffffffff"}, {INT32_MIN, "80000000"},
        {-1082130432, "c0800000"}, {0x3f800000, "3f800000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(io_itohex(c.value), c.text);
        EXPECT_EQ(io_hextoi(c.text), c.value) << c.text;
    }
    // A real goes through the same form by its bit pattern: -1.0f has bits bf800000, read as the
    // integer -1082130432, whose magnitude 40800000 with the sign set gives c0800000, the table
    // entry above.
    EXPECT_EQ(io_rtohex(1.0f), "3f800000");
    EXPECT_EQ(io_rtohex(-1.0f), "c0800000");
    EXPECT_EQ(io_hextor("c0800000"), -1.0f);
    // Negative zero has bits 80000000, the INT32_MIN case, which maps onto itself, so the sign is
    // kept.
    EXPECT_TRUE(std::signbit(io_hextor(io_rtohex(-0.0f)))) << "negative zero survives";
    struct Read {
        const char* text;
        std::int32_t value;
    };
    // The parser takes at most eight characters, lets only an eighth character carry the sign,
    // skips blanks, and takes a character past "f" as the digit 0.
    const Read reads[] = {
        {"8000001", 134217729}, // 7 characters carry no sign
        {"000000FF", 255},      // upper case digits
        {"ff      ", 255},      // trailing blanks do not count
        {"0000000g", 0},        // beyond "f" counts 0
        {"123456789", 0x12345678},
        {"", 0},
    };
    for (const Read& r : reads) EXPECT_EQ(io_hextoi(r.text), r.value) << r.text;
}

// Flag k sets bit k of the word, so flags 0 and 30 give 40000001; unpacking fills only 31 flags,
// so the top bit of FFFFFFFF is ignored and flag 30 is still set.
TEST(FffNumbers, ThirtyOneFlagsToAWord)
{
    bool flags[31] = {};
    EXPECT_EQ(io_pack_integer(flags), 0);
    flags[0] = flags[30] = true;
    EXPECT_EQ(io_pack_integer(flags), 0x40000001);
    bool back[31];
    io_unpack_integer(static_cast<std::int32_t>(0xFFFFFFFFu), back);
    EXPECT_TRUE(back[30]);
    io_unpack_integer(0x40000001, back);
    for (int k = 0; k < 31; ++k) EXPECT_EQ(back[k], k == 0 || k == 30);
}

// Writes with WRITER on unit 9 into FILE, returning the next record.
template <class Writer>
int write_file(const std::string& file, Writer writer)
{
    std::int32_t status = STATUS_GOOD;
    int retstat = -1;
    fio_record_open(FFF_UNIT, file, "WRITE", R, retstat, status);
    EXPECT_EQ(retstat, 0);
    // Records are numbered from 1, and each writer call advances RECORD past the records it used,
    // so the return value is one more than the records written.
    int record = 1;
    writer(record, status);
    EXPECT_EQ(status, STATUS_GOOD);
    fio_record_close(FFF_UNIT, retstat);
    EXPECT_EQ(retstat, 0);
    return record;
}

// The unit is left open for the reads that follow; nothing here closes it.
void open_for_reading(const std::string& file)
{
    std::int32_t status = STATUS_GOOD;
    int retstat = -1;
    fio_record_open(FFF_UNIT, file, "READ", R, retstat, status);
    ASSERT_EQ(retstat, 0);
}

std::string record_text(const Bytes& file, int record)
{
    // Record k occupies bytes (k-1)*R up to k*R, so record 1 starts at offset 0.
    return std::string(file.begin() + (record - 1) * R, file.begin() + record * R);
}

// Every scalar takes a single record: a backslash, the name, a colon, eight hex digits of further
// records (here 0), a type letter and the value; trailing blanks of the name and of the string
// value are dropped, so "Abc  " is stored with length 3.
TEST_F(Fff, ScalarRecordLayout)
{
    const std::string file = dir.file("s.fff");
    const int next = write_file(file, [](int& record, std::int32_t& s) {
        io_fwrite_integer(FFF_UNIT, "count", -1, record, s);
        io_fwrite_real(FFF_UNIT, "size", 1.0f, record, s);
        io_fwrite_string(FFF_UNIT, "name  ", "Abc  ", record, s);
    });
    EXPECT_EQ(next, 4);
    const Bytes bytes = fiotest::read_bytes(file);
    ASSERT_EQ(bytes.size(), 3u * R);
    // -1 is 80000001 and 1.0f is 3f800000 in the sign-magnitude form tested above.
    const std::string expected[] = {"\\count:00000000i80000001", "\\size:00000000r3f800000",
                                    "\\name:00000000s00000003Abc"};
    for (int i = 0; i < 3; ++i) {
        std::string want = expected[i];
        want.resize(R - 1, ' ');
        want += '\n';
        EXPECT_EQ(record_text(bytes, i + 1), want);
    }
}

TEST_F(Fff, ArrayRecordLayout)
{
    const std::string file = dir.file("a.fff");
    // 130 reals take 520 bytes, more than one 512-byte record, so the item needs a header and two
    // data records.
    std::vector<float> reals(10 * 13);
    for (std::size_t i = 0; i < reals.size(); ++i) reals[i] = static_cast<float>(i + 1);
    std::vector<MaskByte> flags(40, 1);
    const std::string strings[3] = {std::string(200, 'a'), "b", std::string(150, 'c')};
    int after_reals = 0;
    write_file(file, [&](int& record, std::int32_t& s) {
        io_fwrite_rarray(FFF_UNIT, "r", 10, 13, 1, 1, 10, 13, reals.data(), record, s);
        after_reals = record;
        io_fwrite_l1array(FFF_UNIT, "l", 40, 1, 1, 1, 40, 1, flags.data(), record, s);
        io_fwrite_carray(FFF_UNIT, "s", 3, 1, 3, strings, record, s);
    });
    EXPECT_EQ(after_reals, 4) << "a header and two data records";
    const Bytes bytes = fiotest::read_bytes(file);
    ASSERT_EQ(bytes.size(), 8u * R) << "3 + 2 + 3 records";
    auto header = [](const std::string& text) {
        std::string h = text;
        h.resize(R - 1, ' ');
        return h + '\n';
    };
    // After the count and the two kind letters come four numbers: 32, 1 or 8, matching the bits
    // each real, flag or character takes, then 2, then the sizes: 10 by 13 reals, 40 by 1 flags,
    // and strings 200 wide (the longest) by 3.
    EXPECT_EQ(record_text(bytes, 1), header("\\r:00000002ar00000020000000020000000a0000000d"));
    EXPECT_EQ(record_text(bytes, 4), header("\\l:00000001al000000010000000200000028" "00000001"));
    EXPECT_EQ(record_text(bytes, 6), header("\\s:00000002as0000000800000002000000c800000003"));
    // The second data record of the reals: values 129 and 130, then zeros.
    float v[2];
    // Offset 2*R is the start of record 3; 128 floats fill record 2, so record 3 begins with
    // values 129 and 130.
    std::memcpy(v, bytes.data() + 2 * R, 8);
    EXPECT_EQ(v[0], 129.0f);
    EXPECT_EQ(v[1], 130.0f);
    EXPECT_TRUE(std::all_of(bytes.begin() + 2 * R + 8, bytes.begin() + 3 * R, [](unsigned char b) { return b == 0; }));
    // Flags: 31 set in the first word, 9 in the second.
    std::int32_t w[2];
    std::memcpy(w, bytes.data() + 4 * R, 8);
    // Only 31 bits of each word are used, so 40 flags fill one word with 7FFFFFFF and leave 9 for
    // the next, 1FF.
    EXPECT_EQ(w[0], 0x7FFFFFFF);
    EXPECT_EQ(w[1], 0x1FF);
    // Strings: 600 characters, the second record holds 88 then zeros.
    const std::string second = record_text(bytes, 8);
    // Each string is padded to 200: the third starts at byte 400, so 112 of its 150 c's fit record
    // 7 and the other 38 plus 50 blanks open record 8.
    EXPECT_EQ(second.substr(0, 88), std::string(38, 'c') + std::string(50, ' '));
    EXPECT_EQ(second.substr(88), std::string(424, '\0'));
    EXPECT_EQ(record_text(bytes, 7).substr(200, 3), "b  ");
}

TEST_F(Fff, EveryItemKindReadsBack)
{
    const std::string file = dir.file("all.fff");
    std::vector<float> reals = {1.5f, -2.0f, 3.25f, 4.0f, 5.0f, 6.0f};  // 3 by 2 in a 3 by 2 array
    std::vector<std::int32_t> ints = {7, -8, 9, INT32_MIN, 11, 12};
    std::vector<MaskByte> flags(7 * 5);
    for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = (i % 3 == 0) ? 1 : 0;
    const std::string strings[4] = {"one", "", "three  ", "x"};
    write_file(file, [&](int& record, std::int32_t& s) {
        io_fwrite_integer(FFF_UNIT, "i", -123456, record, s);
        io_fwrite_real(FFF_UNIT, "r", -0.125f, record, s);
        io_fwrite_string(FFF_UNIT, "s", "Hello there", record, s);
        io_fwrite_rarray(FFF_UNIT, "ra", 3, 2, 1, 1, 3, 2, reals.data(), record, s);
        // The region starts at column 2, so the stored item is 2 by 2: -8, 9 from the first row
        // and 11, 12 from the second.
        io_fwrite_iarray(FFF_UNIT, "ia", 3, 2, 2, 1, 3, 2, ints.data(), record, s);
        io_fwrite_l1array(FFF_UNIT, "la", 7, 5, 1, 1, 7, 5, flags.data(), record, s);
        io_fwrite_carray(FFF_UNIT, "ca", 4, 1, 4, strings, record, s);
    });
    open_for_reading(file);
    int retstat = -9;
    std::int32_t i = 0;
    fio_fread_integer(FFF_UNIT, "i", retstat, i, status);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(i, -123456);
    float r = 0.0f;
    fio_fread_real(FFF_UNIT, "r", retstat, r, status);
    EXPECT_EQ(r, -0.125f);
    std::string s = "old text that is long";
    // With a width of 80 the whole string is returned and retstat is 0; at width 5 it is cut to
    // "Hello" and retstat -1 marks the partial read.
    fio_fread_string(FFF_UNIT, "s", retstat, 80, s, status);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(s, "Hello there");
    fio_fread_string(FFF_UNIT, "s", retstat, 5, s, status);
    EXPECT_EQ(retstat, -1);
    EXPECT_EQ(s, "Hello");

    std::vector<float> ra(3 * 2, 0.0f);
    int xn = 0, yn = 0;
    fio_fread_rarray(FFF_UNIT, false, "ra", 3, 2, retstat, xn, yn, ra.data(), status);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(ra, reals);
    // Reading again with SWAP true reverses the four bytes of each value, so 1.5f comes back as
    // its byte-swapped pattern.
    fio_fread_rarray(FFF_UNIT, true, "ra", 3, 2, retstat, xn, yn, ra.data(), status);
    EXPECT_EQ(ra[0], std::bit_cast<float>(__builtin_bswap32(std::bit_cast<std::uint32_t>(1.5f))))
        << "SWAP reverses the bytes of every value";

    std::vector<std::int32_t> ia(4, 0);
    fio_fread_iarray(FFF_UNIT, false, "ia", 2, 2, retstat, xn, yn, ia.data(), status);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(xn, 2);
    EXPECT_EQ(ia, (std::vector<std::int32_t>{-8, 9, 11, 12}));

    // Filled with 9 so that every element must be overwritten with 0 or 1 to match FLAGS.
    std::vector<MaskByte> la(7 * 5, 9);
    fio_fread_l1array(FFF_UNIT, "la", 7, 5, retstat, xn, yn, la.data(), status);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(la, flags);

    std::string cs[5] = {"zzzzzzzzz", "", "", "", "keep"};
    int n = 0;
    // The stored width is 5: "one" padded with two blanks replaces the first five z's, the last
    // four are kept, and the fifth element stays "keep" since only four strings exist.
    fio_fread_carray(FFF_UNIT, "ca", 5, retstat, n, 80, cs, status);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(cs[0], "one  zzzz") << "characters beyond the stored width are kept";
    EXPECT_EQ(cs[2], "three");
    EXPECT_EQ(cs[4], "keep");
    std::string narrow[2];
    // Room for two strings of width 3 out of four stored, so both counts are cut, retstat is -1
    // and "one" fits exactly.
    fio_fread_carray(FFF_UNIT, "ca", 2, retstat, n, 3, narrow, status);
    EXPECT_EQ(retstat, -1);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(narrow[0], "one");
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_F(Fff, SearchSkipsItemsByTheirCountsAndDamagedRecordsOneByOne)
{
    const std::string file = dir.file("search.fff");
    std::vector<float> axis = {1, 2, 3};
    write_file(file, [&](int& record, std::int32_t& s) {
        io_fwrite_string(FFF_UNIT, "x_axis_label", "label", record, s);
        io_fwrite_rarray(FFF_UNIT, "other", 3, 1, 1, 1, 3, 1, axis.data(), record, s);
        io_fwrite_integer(FFF_UNIT, "n", 5, record, s);
        io_fwrite_rarray(FFF_UNIT, "x_axis", 3, 1, 1, 1, 3, 1, axis.data(), record, s);
    });
    // Record 3 (the data of "other") made to look like an item start
    // without ":", and with a colon too near its end to hold a count.
    Bytes bytes = fiotest::read_bytes(file);
    // The fake item start has its colon at byte 506, too near the end of the 512-byte record for
    // the eight-digit count that must follow.
    std::fill(bytes.begin() + 2 * R, bytes.begin() + 3 * R, 'q');
    bytes[2 * R] = '\\';
    bytes[2 * R + 506] = ':';
    fiotest::write_bytes(file, bytes);
    open_for_reading(file);
    bool found = false;
    char type = ' ';
    int item = 0, position = 0;
    // Records: label 1, "other" header 2 and data 3, "n" 4, "x_axis" header 5. The search skips
    // "other" by its count of 1, so record 3 is never parsed, and "x_axis_label" is not taken for
    // "x_axis". Position 17 is the type letter after the backslash, six name characters, colon and
    // eight count digits.
    fio_fread_searchitem(FFF_UNIT, "x_axis", 1, found, type, item, position, status);
    EXPECT_TRUE(found);
    EXPECT_EQ(type, 'a');
    EXPECT_EQ(item, 5);
    EXPECT_EQ(position, 17);
    // Starting at record 3 puts the damaged record first; it is passed one record at a time and
    // "n" is found at 4.
    fio_fread_searchitem(FFF_UNIT, "n", 3, found, type, item, position, status);
    EXPECT_TRUE(found) << "the damaged record is stepped over";
    EXPECT_EQ(item, 4);

    int retstat = 0;
    std::int32_t value = 77;
    // An array item read as an integer gives retstat 2 and leaves VALUE alone; a missing item
    // gives retstat 1 and an INFO line, and neither changes status.
    fio_fread_integer(FFF_UNIT, "x_axis", retstat, value, status);
    EXPECT_EQ(retstat, 2);
    EXPECT_EQ(value, 77);
    qtest::TerminalCapture capture;
    fio_fread_integer(FFF_UNIT, "absent", retstat, value, status);
    EXPECT_EQ(retstat, 1);
    EXPECT_EQ(capture.text(), "INFO: File item not found: absent\n");
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_F(Fff, LargerItemIsReadInPart)
{
    const std::string file = dir.file("big.fff");
    std::vector<float> big(100 * 100);
    for (int y = 1; y <= 100; ++y)
        for (int x = 1; x <= 100; ++x) big[static_cast<std::size_t>((x - 1) + (y - 1) * 100)] = x + 1000.0f * y;
    write_file(file, [&](int& record, std::int32_t& s) {
        io_fwrite_rarray(FFF_UNIT, "d", 100, 100, 1, 1, 100, 100, big.data(), record, s);
    });
    open_for_reading(file);
    std::vector<float> small(50 * 200, -1.0f);
    int retstat = 0, xn = 0, yn = 0;
    qtest::TerminalCapture capture;
    // The item is 100 by 100 and the arrays 50 by 200: rows are cut to 50 columns in an array 50
    // wide, all 100 rows fit, retstat -1 marks the cut, and the file sizes are printed.
    fio_fread_rarray(FFF_UNIT, false, "d", 50, 200, retstat, xn, yn, small.data(), status);
    EXPECT_EQ(retstat, -1);
    EXPECT_EQ(capture.text(), "File array size =        100       100\n");
    EXPECT_EQ(xn, 50);
    EXPECT_EQ(yn, 100);
    // Element 49 + 99*50 is column 50 of row 100, which holds 50 + 1000*100.
    EXPECT_EQ(small[49 + 99 * 50], 50 + 1000.0f * 100);
    EXPECT_EQ(small[100 * 50], -1.0f) << "rows beyond the item are not touched";
}

// Files whose stated sizes do not match what they hold: nothing is stored,
// and every search ends.
TEST_F(Fff, HostileItemsAreRefused)
{
    const std::string good = dir.file("good.fff");
    std::vector<float> values(300, 2.0f);
    write_file(good, [&](int& record, std::int32_t& s) {
        io_fwrite_string(FFF_UNIT, "t", "text", record, s);
        io_fwrite_rarray(FFF_UNIT, "d", 30, 10, 1, 1, 30, 10, values.data(), record, s);
    });
    const Bytes original = fiotest::read_bytes(good);
    // Record 1 holds "t"; in the header of "d" the count sits at bytes 3 to 10, the letters at 11
    // and 12, then four eight-digit numbers, so NX is at 29 and NY at 37. For "t" the string
    // length starts at byte 12.
    const std::size_t d = R; // header record of "d"; its name length is 1
    struct Case {
        const char* what;
        std::size_t at;    // byte offset to change (0 none)
        std::string text;  // the new text there
        std::size_t size;  // the file cut to this size (0 keeps it)
        const char* item;
        int retstat;
    };
    // 300 reals need three data records, so the file is five records; cutting to three, or to one
    // byte short of four, ends inside the data. 80000005 is -5 in the sign form; 1f0 is 496, more
    // than the 491 characters left after "\t:", the count, "s" and the length. A negative count
    // before "d" still lets it be read, while a huge one ends the search without it.
    const Case cases[] = {
        {"negative NX", d + 29, "80000005", 0, "d", 3},
        {"NX beyond the file", d + 29, "7fffffff", 0, "d", 3},
        {"NY beyond the file", d + 37, "00010000", 0, "d", 3},
        {"file ends inside the data", 0, "", 3 * R, "d", 3},
        {"file ends inside a record", 0, "", 4 * R - 1, "d", 3},
        {"string longer than its record", 12, "000001f0", 0, "t", 3},
        {"negative string length", 12, "80000001", 0, "t", 3},
        {"negative record count before the item", 3, "80000009", 0, "d", 0},
        {"count beyond the end of the file", 3, "7ffffff0", 0, "d", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the record units so each case opens the unit afresh.
        fio_records_reset_for_tests();
        Bytes bytes = original;
        if (c.at != 0) std::copy(c.text.begin(), c.text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.at));
        if (c.size != 0) bytes.resize(c.size);
        const std::string file = dir.file("hostile.fff");
        fiotest::write_bytes(file, bytes);
        open_for_reading(file);
        int retstat = -9, xn = -7, yn = -7;
        std::int32_t s = STATUS_GOOD;
        qtest::TerminalCapture capture;
        if (std::string(c.item) == "d") {
            std::vector<float> array(64 * 64, -1.0f);
            fio_fread_rarray(FFF_UNIT, false, "d", 64, 64, retstat, xn, yn, array.data(), s);
            // Only refused reads are checked for untouched output; the retstat 0 case reads the
            // item.
            if (c.retstat != 0) {
                EXPECT_EQ(xn, -7);
                EXPECT_TRUE(std::all_of(array.begin(), array.end(), [](float v) { return v == -1.0f; }));
            }
        } else {
            std::string text = "unchanged";
            fio_fread_string(FFF_UNIT, "t", retstat, 80, text, s);
            EXPECT_EQ(text, "unchanged");
        }
        EXPECT_EQ(retstat, c.retstat);
        EXPECT_EQ(s, STATUS_GOOD);
    }
}

TEST_F(Fff, WritersRefuseNamesWithoutRoomAndBadRegions)
{
    const std::string file = dir.file("names.fff");
    int retstat = 0;
    fio_record_open(FFF_UNIT, file, "WRITE", R, retstat, status);
    float v[4] = {};
    struct Case {
        const char* what;
        std::function<void(int&, std::int32_t&)> write;
        std::int32_t status;
    };
    // One character of each record goes to the closing newline, leaving 511: an integer needs the
    // name plus 19 (backslash, colon, count, letter, value), so 492 fits and 493 not; a
    // 90-character name leaves 402 for a string value; an array header needs the name plus 44, so
    // 468 is one over.
    const Case cases[] = {
        {"integer name of 492",
         [](int& r, std::int32_t& s) { io_fwrite_integer(FFF_UNIT, std::string(492, 'n'), 1, r, s); },
         STATUS_GOOD},
        {"integer name of 493",
         [](int& r, std::int32_t& s) { io_fwrite_integer(FFF_UNIT, std::string(493, 'n'), 1, r, s); },
         ST_FIO + 33},
        {"string filling its record",
         [](int& r, std::int32_t& s) { io_fwrite_string(FFF_UNIT, std::string(90, 'n'), std::string(402, 'v'), r, s); },
         STATUS_GOOD},
        {"string one too long",
         [](int& r, std::int32_t& s) { io_fwrite_string(FFF_UNIT, std::string(90, 'n'), std::string(403, 'v'), r, s); },
         ST_FIO + 33},
        {"array name of 468",
         [&](int& r, std::int32_t& s) { io_fwrite_rarray(FFF_UNIT, std::string(468, 'n'), 2, 2, 1, 1, 2, 2, v, r, s); },
         ST_FIO + 33},
        {"blank name", [](int& r, std::int32_t& s) { io_fwrite_real(FFF_UNIT, "  ", 1.0f, r, s); }, ST_FIO + 33},
        {"region beyond the array",
         [&](int& r, std::int32_t& s) { io_fwrite_rarray(FFF_UNIT, "a", 2, 2, 1, 1, 3, 2, v, r, s); }, ST_FIO + 5},
        {"rows beyond the array",
         [&](int& r, std::int32_t& s) { io_fwrite_rarray(FFF_UNIT, "a", 2, 2, 1, 2, 2, 3, v, r, s); }, ST_FIO + 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t s = STATUS_GOOD;
        int record = 1;
        c.write(record, s);
        EXPECT_EQ(s, c.status);
        // A refused write leaves RECORD at 1; a written one advances it to 2.
        EXPECT_EQ(record, s == STATUS_GOOD ? 2 : 1);
    }
    fio_record_discard(FFF_UNIT);
}

TEST_F(Fff, FailedRecordWriteKeepsTheOldFile)
{
    const std::string file = dir.file("keep.fff");
    fiotest::write_bytes(file, {'o', 'l', 'd'});
    int retstat = 0;
    fio_record_open(FFF_UNIT, file, "WRITE", R, retstat, status);
    // The second record write is made to fail; later writes still advance RECORD, and the close
    // reports retstat 1 with the old bytes still in the file.
    io_save_fail_at(2);
    int record = 1;
    io_fwrite_integer(FFF_UNIT, "a", 1, record, status);
    io_fwrite_integer(FFF_UNIT, "b", 2, record, status);
    io_fwrite_integer(FFF_UNIT, "c", 3, record, status);
    EXPECT_EQ(record, 4) << "the failed record is counted";
    fio_record_close(FFF_UNIT, retstat);
    EXPECT_EQ(retstat, 1);
    EXPECT_EQ(fiotest::read_bytes(file), (Bytes{'o', 'l', 'd'}));
}

} // namespace
