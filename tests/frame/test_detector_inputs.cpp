// End to end: detector frames (Bruker, ADSC, Fuji) read through the
// keyboard INPUT DATA menu, a Bruker frame written out as BSL/OTOKO and read
// back, each checked through a spreadsheet of the region, in the real
// program ("-nogr -key -com -dim8x8").
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

qtest::RunResult run(const qtest::TempDir& home, std::string input)
{
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim8x8"};
    options.input = std::move(input) + "EXIT\nYES\n";
    options.home = home.path();
    qtest::RunResult result = qtest::run_qalto(options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_EQ(result.out.find("cannot be converted"), std::string::npos) << result.out;
    return result;
}

// The values of a spreadsheet file, row by row after its size line.
std::vector<double> sheet(const std::string& path)
{
    std::istringstream in(qtest::read_file(path));
    std::string head;
    std::getline(in, head);
    std::vector<double> values;
    for (double v = 0; in >> v;) values.push_back(v);
    return values;
}

void write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string line80(const std::string& text)
{
    std::string s = text;
    s.resize(80, ' ');
    return s;
}

// A 3 by 2 Bruker frame of 2-byte pixels 1..6 (first file row 1 2 3) with
// one overflow entry: 70000 at offset 4 (the second file row, column 2).
std::string bruker_frame()
{
    std::string s = line80("FORMAT :        86") + line80("HDRBLKS:2") + line80("NOVERFL:1") + line80("NPIXELB:2") +
                    line80("NROWS  :2") + line80("NCOLS  :3") + line80("\x1a");
    s.resize(1024, '.');
    for (int v = 1; v <= 6; ++v) s += std::string{static_cast<char>(v), '\0'};
    return s + "    70000      4";
}

TEST(DetectorInputs, FramesThroughTheKeyboardMenu)
{
    std::string adsc = "{\nHEADER_BYTES=512;\nDIM=2;\nBYTE_ORDER=little_endian;\nTYPE=unsigned_short;\nSIZE1=2;\n"
                       "SIZE2=2;\n}";
    adsc.resize(512, ' ');
    for (int v = 1; v <= 4; ++v) adsc += std::string{static_cast<char>(v * 10), '\0'};

    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::string answers; // after INPUT DATA
        std::vector<double> values;
    };
    const Case cases[] = {
        {"Bruker", {{"frame.001", bruker_frame()}}, "BRUKER FORMAT\nframe.001\n", {4, 70000, 6, 1, 2, 3}},
        {"ADSC", {{"image.img", adsc}}, "ADSC DETECTOR FORMAT\nimage.img\n", {10, 20, 30, 40}},
        // 8 bits, S = 4000, L = 2: 128 (the middle) is 100; 0 is 10.
        {"Fuji",
         {{"plate.inf", "a\nb\nc\n100\n100\n8\n2\n1\n4000\n2\n"}, {"plate.img", std::string{'\x80', '\0'}}},
         "FUJI BAS-2000\nplate.inf\n",
         {100, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qtest::TempDir home;
        for (const auto& [name, bytes] : c.files) write(home.file(name), bytes);
        const qtest::RunResult r = run(home, "INPUT DATA\n" + c.answers + "OUTPUT DATA\nSPREAD SHEET\nYES\nout.spr\n");
        const std::vector<double> got = sheet(home.file("out.spr"));
        ASSERT_EQ(got.size(), c.values.size()) << r.out;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.values[i], 1e-3 * c.values[i]) << i;
    }
}

TEST(DetectorInputs, BrukerFrameOutAsBslAndBack)
{
    qtest::TempDir home;
    write(home.file("frame.001"), bruker_frame());
    const qtest::RunResult r =
        run(home, "INPUT DATA\nBRUKER FORMAT\nframe.001\nOUTPUT DATA\nBSL FORMAT\nA01000.BSL\n"
                  "INPUT DATA\nBSL FORMAT\nA01000.BSL\n\n\nOUTPUT DATA\nSPREAD SHEET\nYES\nback.spr\n");
    EXPECT_NE(r.out.find("INFO: Data-set (\"memory\") 1 contains  1 image(s) of      3 x      2 pixels"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(sheet(home.file("back.spr")), (std::vector<double>{4, 70000, 6, 1, 2, 3}));
    EXPECT_EQ(qtest::read_file(home.file("A01001.BSL")).size(), 24u);
}

} // namespace
