// End to end: an image goes out through the compressed diffraction data and
// the Huffman test formats of the keyboard menus and comes back through
// their readers, in the real program in command mode.
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The values of a spreadsheet file after its first line (the sizes).
std::vector<double> sheet_values(const std::string& path, std::string& head)
{
    std::istringstream in(qtest::read_file(path));
    std::getline(in, head);
    std::vector<double> values;
    for (double v = 0; in >> v;) values.push_back(v);
    return values;
}

TEST(CompressedFormats, ImageComesBackThroughBothFormats)
{
    qtest::TempDir home;
    // Steps beyond every short code, values beyond 16 bits signed.
    std::ofstream(home.file("img.txt")) << "1 2 3 30000\n5 20000 7 8\n9 10 11 30011\n";
    std::ofstream(home.file("other.txt")) << "0 0\n0 0\n";
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim64x64"};
    options.input = "INPUT DATA\n2-D ASCII FREE FORMAT\nimg.txt\n4\n3\n0\n"
                    "OUTPUT DATA\nCOMPRESSED DIFFRACTION DATA\nout.cdd\n"
                    "OUTPUT DATA\nHUFFMAN\nout.huf\n3\n0\n"
                    "INPUT DATA\n2-D ASCII FREE FORMAT\nother.txt\n2\n2\n0\n"
                    "INPUT DATA\nCOMPRESSED DIFFRACTION DATA\nout.cdd\n"
                    "OUTPUT DATA\nSPREAD SHEET\nYES\ncdd.spr\n"
                    "INPUT DATA\n2-D ASCII FREE FORMAT\nother.txt\n2\n2\n0\n"
                    "INPUT DATA\nHUFFMAN\nout.huf\n"
                    "OUTPUT DATA\nSPREAD SHEET\nYES\nhuf.spr\n"
                    "EXIT\nYES\n";
    options.home = home.path();
    const qtest::RunResult r = qtest::run_qalto(options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.out.find("cannot be converted"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Not yet implemented"), std::string::npos) << r.out;
    const auto lines = r.lines();
    EXPECT_TRUE(qtest::has_line(lines, "INFO: Size of image =        4 times        3 pixels")) << r.out;
    EXPECT_TRUE(qtest::has_line(lines, "WARNING: THIS IS ONLY FOR TEST PURPOSES")) << r.out;

    const std::vector<double> want = {1, 2, 3, 30000, 5, 20000, 7, 8, 9, 10, 11, 30011};
    for (const char* file : {"cdd.spr", "huf.spr"}) {
        SCOPED_TRACE(file);
        std::string head;
        EXPECT_EQ(sheet_values(home.file(file), head), want);
        std::istringstream sizes(head);
        int nx = 0, ny = 0;
        sizes >> nx >> ny;
        EXPECT_EQ(nx, 4);
        EXPECT_EQ(ny, 3);
    }
}

} // namespace
