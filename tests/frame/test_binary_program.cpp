// End to end: a raw image read through the keyboard layout questions,
// written as raw binary with and without its ".info" file ("DUMP" after
// "NO HEADER FILES") and as a DENZO file, then read back with the header's
// defaults, through the real program in command mode; the layout deduction
// refuses a file too small for it.
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(BinaryProgram, RawImageOutAndBackWithAndWithoutHeaderFiles)
{
    qtest::TempDir home;
    const std::string in = home.file("in.raw"), out = home.file("out.bin"), dump = home.file("dump.bin"),
                      denzo = home.file("d.cor"), sheet = home.file("sheet.txt");
    {
        // 4 x 3 little-endian 2-byte values 10 r + c.
        std::string bytes;
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 4; ++c) {
                const int v = 10 * r + c;
                bytes += static_cast<char>(v & 255);
                bytes += static_cast<char>(v >> 8);
            }
        std::FILE* f = std::fopen(in.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // The file is little endian: swapped on a big-endian machine.
    std::string input = "INPUT DATA\nBINARY (UNFORMATTED)\n" + in + "\n4\n3\nINTEGER (2-BYTE)\n";
    {
        const std::uint16_t probe = 1;
        unsigned char first = 0;
        std::memcpy(&first, &probe, 1);
        input += (first == 1 ? "NO" : "YES") + std::string("\nNO\n");
    }
    input += "OUTPUT DATA\nBINARY (UNFORMATTED)\n" + out + "\n\n\nYES\n0\n65535\n";
    input += "OUTPUT DATA\nNO HEADER FILES\n";
    input += "OUTPUT DATA\nDUMP\n" + dump + "\n\n\nYES\n0\n65535\n";
    input += "OUTPUT DATA\nDENZO MAR FORMAT\n" + denzo + "\n\nYES\n0\n65535\n";
    input += "INPUT DATA\nBINARY (UNFORMATTED)\n" + out + "\n\n\n\n\n\n";
    input += "OUTPUT DATA\nSPREAD SHEET\nYES\n" + sheet + "\n";
    // A raw file of 24 bytes is too small for its layout to be deduced.
    input += "INPUT DATA\nUNKNOWN\n" + out + "\n";

    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim64x64"};
    options.input = input + "EXIT\nYES\n";
    options.home = home.path();
    const qtest::RunResult result = qtest::run_qalto(options);
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_EQ(result.out.find("does not correspond"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("cannot be converted"), std::string::npos) << result.out;

    // Both raw files alike, big endian, bottom row first; the header only
    // beside the first.
    const std::string out_bytes = qtest::read_file(out);
    ASSERT_EQ(out_bytes.size(), 24u) << result.out;
    EXPECT_EQ(out_bytes, qtest::read_file(dump));
    EXPECT_EQ(static_cast<unsigned char>(out_bytes[1]), 11);
    EXPECT_EQ(static_cast<unsigned char>(out_bytes[23]), 34);
    EXPECT_NE(qtest::read_file(out + ".info").find("Number of pixels (horizontal/vertical) =          4         3"),
              std::string::npos);
    EXPECT_TRUE(qtest::read_file(dump + ".info").empty());
    // DENZO: a header record of 8 bytes and 12 values column by column.
    const std::string d = qtest::read_file(denzo);
    ASSERT_EQ(d.size(), 8u + 24u);
    EXPECT_EQ(static_cast<unsigned char>(d[9]), 11);
    EXPECT_EQ(static_cast<unsigned char>(d[11]), 21);

    // Read back with the header's defaults: the image as it came in.
    EXPECT_TRUE(qtest::has_line(result.lines(), "INFO: '.info' file has been found and will be used for defaults"));
    std::istringstream text(qtest::read_file(sheet));
    std::string head;
    std::getline(text, head);
    std::vector<double> values;
    for (double v = 0; text >> v;) values.push_back(v);
    ASSERT_EQ(values.size(), 12u) << qtest::read_file(sheet);
    EXPECT_EQ(values[0], 11);
    EXPECT_EQ(values[11], 34);
    EXPECT_TRUE(qtest::has_line(result.lines(), "WARNING: The specified file is too small to deduce its type"));
}

} // namespace
