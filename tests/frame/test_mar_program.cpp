// End to end: MarResearch files made here (an old-format packed file and a
// mar345 file) read by INPUT DATA in command mode and written out as
// spreadsheets.
#include "fio/mar_fixture.hpp"
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

void write(const std::string& path, const marfix::Bytes& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The values of a spreadsheet file after its line of NX, NY and the start.
std::vector<double> sheet(const std::string& path, int& nx, int& ny)
{
    std::istringstream in(qtest::read_file(path));
    nx = ny = -1;
    std::string head;
    std::getline(in, head);
    std::istringstream(head) >> nx >> ny;
    std::vector<double> values;
    for (double v = 0; in >> v;) values.push_back(v);
    return values;
}

TEST(MarProgram, PackedOldFormatAndMar345ReadByTheKeyboardMenu)
{
    qtest::TempDir home;
    marfix::OldFile old;
    old.x = 64;
    old.y = 3;
    old.packed = true;
    old.big = !io_big_endian(); // a first word of 64 is read reversed
    for (int p = 0; p < 64 * 3; ++p) old.values.push_back((p * 997) % 65536);
    old.overflows = {{2, 250000}};
    write(home.file("scan.pck"), old.bytes());

    marfix::Mar345File m;
    m.x = 5;
    m.y = 2;
    m.values = {1, 2, 3, 4, 40000, 6, 7, 8, 9, 65535};
    m.overflows = {{10, 1000000}};
    write(home.file("scan.mar2000"), m.bytes());

    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim64x64"};
    options.home = home.path();
    options.input = "INPUT DATA\nMAR-PCK FORMAT\nscan.pck\nOUTPUT DATA\nSPREAD SHEET\nYES\nold.spr\n"
                    "INPUT DATA\nMAR RESEARCH FORMAT\nscan.mar2000\n"
                    "OUTPUT DATA\nSPREAD SHEET\nYES\nnew.spr\nEXIT\nYES\n";
    const qtest::RunResult r = qtest::run_qalto(options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("NOTE: USING NEW INPUT CODE"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Date and time of scan = Tue Feb 14 10:11:12 1995"), std::string::npos) << r.out;

    int nx = 0, ny = 0;
    const std::vector<double> a = sheet(home.file("old.spr"), nx, ny);
    ASSERT_EQ(nx, 64);
    ASSERT_EQ(ny, 3);
    ASSERT_EQ(a.size(), 64u * 3u);
    // The sheet lists row 1 first: the file's last row.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 64; ++i) {
            const int file_row = 2 - j;
            const double want =
                file_row == 0 && i == 1 ? 250000.0 : old.values[static_cast<std::size_t>(i + 64 * file_row)];
            ASSERT_EQ(a[static_cast<std::size_t>(i + 64 * j)], want) << i << "," << j;
        }

    const std::vector<double> b = sheet(home.file("new.spr"), nx, ny);
    ASSERT_EQ(nx, 5);
    ASSERT_EQ(ny, 2);
    EXPECT_EQ(b, (std::vector<double>{6, 7, 8, 9, 1000000, 1, 2, 3, 4, 40000}));
}

} // namespace
