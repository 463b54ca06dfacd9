// End to end: TIFF output from the powder interface's OUTPUT item, the
// program under a virtual X server with every answer read from standard
// input in command mode. The window's widgets take the answers: the yes/no
// widget reads its answer as a graphical menu choice, the file selection
// as "FILE NAME" and a range question refuses a word with its own
// warning; the terminal questions of the keyboard form never appear. The
// image comes in as a float TIFF made here; libtiff's tiffinfo reads back
// what is written.
#include "fio/tiff_fixture.hpp"
#include "float_tiff.hpp"
#include "support/qalto_session_builder.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace {

constexpr int NX = 6, NY = 4;

// Pixel (i, j) of the input image.
float value(int i, int j)
{
    return static_cast<float>((i - 1) + 10 * (j - 1));
}

std::string write_input(const qtest::TempDir& home)
{
    std::vector<float> image(NX * NY);
    for (int j = 1; j <= NY; ++j)
        for (int i = 1; i <= NX; ++i) image[static_cast<std::size_t>((i - 1) + (j - 1) * NX)] = value(i, j);
    const std::string file = home.file("rings.tif");
    qtest::write_float_tiff(file, NX, NY, image);
    return file;
}

// What tiffinfo tells of a file: its directory and the bytes of its one
// strip, as libtiff hands them (the machine's byte order).
struct TiffInfo {
    std::string directory;
    std::vector<unsigned char> strip;
    // Value K (0-based, top row first) of the strip as BITS-bit unsigned
    // integers (16) or floats (32).
    double at(int k, int bits) const
    {
        const std::size_t b = static_cast<std::size_t>(k) * static_cast<std::size_t>(bits / 8);
        if (b + static_cast<std::size_t>(bits / 8) > strip.size()) return -1.0;
        if (bits == 16) {
            std::uint16_t v = 0;
            std::memcpy(&v, &strip[b], 2);
            return v;
        }
        float v = 0.0f;
        std::memcpy(&v, &strip[b], 4);
        return v;
    }
};

TiffInfo tiffinfo(const std::string& file, const std::string& dir)
{
    const tifftest::ToolRun run = tifftest::run_tool({tifftest::TIFFINFO, "-d", file}, dir);
    EXPECT_EQ(run.exit_code, 0) << run.out;
    TiffInfo info;
    std::istringstream in(run.out);
    bool strip = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Strip 0:", 0) == 0) {
            strip = true;
        } else if (strip) {
            std::istringstream bytes(line);
            for (unsigned v = 0; bytes >> std::hex >> v;) info.strip.push_back(static_cast<unsigned char>(v));
        } else {
            info.directory += line + "\n";
        }
    }
    return info;
}

bool starts_a_line(const std::string& text, const std::string& start)
{
    return text.rfind(start, 0) == 0 || text.find("\n" + start) != std::string::npos;
}

// TIFF 16 BIT and TIFF FLOATS ask in the window and write the file chosen
// there; 16-bit output with the range questions' defaults keeps the
// integers. The yes/no widget has no default: Return is no answer, so the
// input file is replaced only by a deliberate YES. Leaving the file
// selection without a file writes nothing. Every time the interface's menu
// takes the next answer.
TEST(TiffOutputProgram, TheWindowAsksAndWritesTheFileChosen)
{
    if (!tifftest::have_tool(tifftest::TIFFINFO)) GTEST_SKIP() << "libtiff's tiffinfo is needed (make deps)";
    struct Case {
        const char* name;
        const char* format;  // the item of the FILE FORMAT menu
        const char* answers; // to the writer
        const char* written; // the file written, "" for none
        int bits;
        const char* said; // a line that shows a widget took an answer
    };
    const Case cases[] = {
        {"16 bit: a name chosen, the range defaults", "TIFF 16 BIT", "NO\nsixteen.tif\n\n\n", "sixteen.tif", 16,
         "FILE NAME [ ]:sixteen.tif"},
        {"16 bit: a word refused by the range question", "TIFF 16 BIT", "NO\nsixteen.tif\nlow\n\n\n", "sixteen.tif", 16,
         "WARNING: Input value: cannot convert to a real number"},
        {"floats: Return is no answer, then a name chosen", "TIFF FLOATS", "\nNO\nfloats.tif\n", "floats.tif", 32,
         "ERROR: Null command entered"},
        {"floats: the offered name taken by YES", "TIFF FLOATS", "YES\n", "rings.tif", 32,
         "MENU CHOICE (GRAPHICAL INPUT):YES"},
        {"the selection left without a file", "TIFF 16 BIT", "NO\n\\\\\n", "", 0, "MENU CHOICE (GRAPHICAL INPUT):NO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qtest::TempDir home;
        const std::string input = write_input(home);
        const std::string before = qtest::read_file(input);
        const qtest::RunResult run =
            qtest::KeySession()
                .display()
                .dim(64, 64)
                .input("INPUT DATA\nTIFF\nrings.tif\n\n\n\n\n\n\nGUI\n"
                       "POWDER DIFFRACTION (2-D)\nOUTPUT\n" +
                       std::string(c.format) + "\n" + c.answers + "EXIT\nEXIT MENU\nEXIT\nYES\n")
                .run(home);
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
        EXPECT_EQ(run.out.find("STATUS:"), std::string::npos) << run.out;
        // Not one terminal question of the writer.
        EXPECT_FALSE(starts_a_line(run.out, "USE:  ")) << run.out;
        EXPECT_EQ(run.out.find("NAME OF TIFF OUTPUT FILE"), std::string::npos) << run.out;
        const std::vector<std::string> lines = run.lines();
        EXPECT_TRUE(qtest::has_line(lines, c.said)) << run.out;
        // (A question answered by a cancel ends no line.)
        const auto exit = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.ends_with("MENU CHOICE (GRAPHICAL INPUT):EXIT");
        });
        ASSERT_NE(exit, lines.end()) << run.out;
        ASSERT_NE(exit + 1, lines.end()) << run.out;
        EXPECT_EQ(*(exit + 1), "MENU CHOICE (GRAPHICAL INPUT):EXIT MENU") << run.out;

        std::vector<std::string> tiffs;
        for (const auto& entry : std::filesystem::directory_iterator(home.path()))
            if (entry.path().extension() == ".tif") tiffs.push_back(entry.path().filename().string());
        std::sort(tiffs.begin(), tiffs.end());
        const std::string written = c.written;
        std::vector<std::string> expected = {"rings.tif"};
        if (!written.empty() && written != "rings.tif") expected.push_back(written);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(tiffs, expected);
        if (written != "rings.tif") {
            EXPECT_EQ(qtest::read_file(input), before) << "the input file is left as it was";
        }
        if (written.empty()) continue;

        const TiffInfo info = tiffinfo(home.file(written), home.path());
        EXPECT_NE(info.directory.find("Image Width: 6 Image Length: 4"), std::string::npos) << info.directory;
        EXPECT_NE(info.directory.find("Bits/Sample: " + std::to_string(c.bits)), std::string::npos) << info.directory;
        EXPECT_NE(info.directory.find(c.bits == 16 ? "Sample Format: unsigned integer"
                                                   : "Sample Format: IEEE floating point"),
                  std::string::npos)
            << info.directory;
        ASSERT_EQ(info.strip.size(), static_cast<std::size_t>(NX * NY * c.bits / 8));
        for (int k = 0; k < NX * NY; ++k) {
            const int i = 1 + k % NX, j = NY - k / NX;
            EXPECT_EQ(info.at(k, c.bits), value(i, j)) << i << "," << j;
        }
    }
}

} // namespace
