// End to end: CCD camera and image-plate files read through the keyboard
// command INPUT DATA of the real program and written out again as a
// spreadsheet, which shows the orientation and values that were read.
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void write_bytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void put(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v, int width, bool big)
{
    if (b.size() < at + static_cast<std::size_t>(width)) b.resize(at + static_cast<std::size_t>(width), 0);
    for (int i = 0; i < width; ++i)
        b[at + static_cast<std::size_t>(big ? width - 1 - i : i)] = static_cast<unsigned char>(v >> (8 * i));
}

// The values of a spreadsheet file, row by row after its size line.
std::vector<double> sheet(const std::string& path, int& nx, int& ny)
{
    std::istringstream in(qtest::read_file(path));
    std::string head;
    std::getline(in, head);
    std::istringstream(head) >> nx >> ny;
    std::vector<double> values;
    for (double v = 0; in >> v;) values.push_back(v);
    return values;
}

TEST(CcdProgram, PrincetonAndRaxisFilesComeInThroughTheKeyboardMenu)
{
    qtest::TempDir home;
    // Princeton: 3 by 2 unsigned 16-bit, the top row stored first.
    std::vector<unsigned char> spe(4100, 0);
    put(spe, 42, 3, 2, false);
    put(spe, 656, 2, 2, false);
    put(spe, 108, 3, 2, false);
    put(spe, 1446, 1, 4, false);
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 3; ++x) put(spe, spe.size(), static_cast<std::uint32_t>(10 * x + y), 2, false);
    // R-AXIS: 2 by 2, most significant byte first, ratio 4; -2 is the high
    // range value (32766) * 4.
    std::vector<unsigned char> osc(1024, 0);
    put(osc, 768, 2, 4, true);
    put(osc, 772, 2, 4, true);
    put(osc, 784, 1024, 4, true);
    put(osc, 800, 4, 4, true);
    for (int v : {5, -2, 7, 9}) put(osc, osc.size(), static_cast<std::uint16_t>(v), 2, true);
    const std::string spe_name = home.file("cam.spe"), osc_name = home.file("plate.osc");
    write_bytes(spe_name, spe);
    write_bytes(osc_name, osc);

    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim64x64"};
    options.input = "INPUT DATA\nPRINCETON CCD FORMAT\n" + spe_name + "\nOUTPUT DATA\nSPREAD SHEET\nYES\n" +
                    home.file("spe.txt") + "\nINPUT DATA\nRIGAKU R-AXIS\n" + osc_name +
                    "\nOUTPUT DATA\nSPREAD SHEET\nYES\n" + home.file("osc.txt") + "\nEXIT\nYES\n";
    options.home = home.path();
    const qtest::RunResult result = qtest::run_qalto(options);
    ASSERT_FALSE(result.timed_out);
    ASSERT_EQ(result.exit_code, 0) << result.out;
    EXPECT_TRUE(qtest::has_line(result.lines(), "INFO: Size of image =     3 *     2")) << result.out;

    int nx = 0, ny = 0;
    EXPECT_EQ(sheet(home.file("spe.txt"), nx, ny), (std::vector<double>{12, 22, 32, 11, 21, 31}));
    EXPECT_EQ(nx, 3);
    EXPECT_EQ(ny, 2);
    EXPECT_EQ(sheet(home.file("osc.txt"), nx, ny), (std::vector<double>{5, 131064, 7, 9}));
}

} // namespace
