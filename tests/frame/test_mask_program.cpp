// End to end: the mask editor of the powder-diffraction and SAXS
// interfaces under a virtual X server. A checkerboard image made here as a
// float TIFF is read by INPUT DATA; in the editor a typed polygon is masked
// and grown by one cycle, the mask saved, cleared and loaded again. The
// screen is read back at each step: every data pixel shows the mask colour
// exactly where the grown polygon lies and its checkerboard grey elsewhere.
// The saved file holds the grown polygon, and files that are refused leave
// the mask alone. A one-row region is masked on its graph, and the region
// the editor's zoom leaves stays with the interface.
//
// GoogleTest first: Xlib defines macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include "float_tiff.hpp"
#include "support/dialogue_probe.hpp"
#include "support/qalto_session.hpp"
#include "support/qalto_test.hpp"
#include "support/screen.hpp"
#include "support/xvfb.hpp"

#include "fio/fio.hpp"
#include "io/io.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

namespace {

constexpr int NX = 40, NY = 30;
constexpr float DARK = 100.0f, LIGHT = 300.0f; // shown on a grey scale of 0 to 400

// The checkerboard: DARK where i + j is even, LIGHT where it is odd.
std::vector<float> checkerboard()
{
    std::vector<float> image(static_cast<std::size_t>(NX) * NY);
    for (int j = 1; j <= NY; ++j)
        for (int i = 1; i <= NX; ++i)
            image[static_cast<std::size_t>((i - 1) + (j - 1) * NX)] = (i + j) % 2 == 0 ? DARK : LIGHT;
    return image;
}

// A quadrilateral with slanted sides in data coordinates (pixel i spans i -
// 1 to i); no pixel centre lies on a side.
const float POLY_X[] = {8.2f, 30.7f, 26.4f, 11.9f};
const float POLY_Y[] = {5.3f, 9.1f, 24.8f, 21.6f};
constexpr int VERTICES = 4;

// Pixel (i, j) of NX by NY flags at index (i - 1) + (j - 1) * NX.
using Flags = std::vector<unsigned char>;
unsigned char& at(Flags& f, int i, int j)
{
    return f[static_cast<std::size_t>((i - 1) + (j - 1) * NX)];
}

// The pixels whose centres lie inside the polygon (crossing count).
Flags inside_polygon()
{
    Flags inside(static_cast<std::size_t>(NX) * NY, 0);
    for (int j = 1; j <= NY; ++j)
        for (int i = 1; i <= NX; ++i) {
            const double px = i - 0.5, py = j - 0.5;
            bool in = false;
            for (int k = 0, l = VERTICES - 1; k < VERTICES; l = k++) {
                const double xk = POLY_X[k], yk = POLY_Y[k], xl = POLY_X[l], yl = POLY_Y[l];
                if ((yk > py) != (yl > py) && px < xk + (py - yk) * (xl - xk) / (yl - yk)) in = !in;
            }
            at(inside, i, j) = in ? 1 : 0;
        }
    return inside;
}

// One growth cycle: a pixel is masked when it or one of its four
// neighbours was.
Flags grown(Flags before)
{
    Flags after = before;
    for (int j = 1; j <= NY; ++j)
        for (int i = 1; i <= NX; ++i)
            if ((i > 1 && at(before, i - 1, j)) || (i < NX && at(before, i + 1, j)) ||
                (j > 1 && at(before, i, j - 1)) || (j < NY && at(before, i, j + 1)))
                at(after, i, j) = 1;
    return after;
}

using qtest::Screen;

bool is_mask_colour(const std::array<int, 3>& c)
{
    return c[0] > 200 && c[1] < 60 && c[2] < 60;
}
bool is_grey(const std::array<int, 3>& c)
{
    return c[0] == c[1] && c[1] == c[2];
}

// What the screen shows of the data: where the image lies and, at the
// centre of every data pixel, whether it is in the mask colour and else
// whether it is in the dark or the light grey of the checkerboard.
struct Picture {
    bool found = false;
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0; // the image on the screen, inclusive
    std::array<int, 3> dark{}, light{}; // the two greys
    enum Shown : unsigned char { OTHER, MASKED, DARK_GREY, LIGHT_GREY };
    std::vector<Shown> shown; // per data pixel

    Shown of(int i, int j) const { return shown[static_cast<std::size_t>((i - 1) + (j - 1) * NX)]; }
};

Picture read_picture(const Screen& s)
{
    Picture p;
    // The two greys of the image are the commonest middle greys: the image
    // covers far more of the screen than the same greys in the colour bar.
    std::map<int, int> count;
    for (int r = 0; r < s.height(); ++r)
        for (int c = 0; c < s.width(); ++c) {
            const auto v = s.rgb(c, r);
            if (is_grey(v) && v[0] > 20 && v[0] < 235) ++count[v[0]];
        }
    if (count.size() < 2) return p;
    std::vector<std::pair<int, int>> by_count;
    for (const auto& [grey, n] : count) by_count.emplace_back(n, grey);
    std::sort(by_count.rbegin(), by_count.rend());
    const int g1 = std::min(by_count[0].second, by_count[1].second),
              g2 = std::max(by_count[0].second, by_count[1].second);
    p.dark = {g1, g1, g1};
    p.light = {g2, g2, g2};
    auto of_image = [&](const std::array<int, 3>& v) { return v == p.dark || v == p.light || is_mask_colour(v); };

    // The image's rows hold these colours across most of its width, the
    // colour bar's rows only in narrow bands.
    std::vector<int> per_row(static_cast<std::size_t>(s.height()), 0);
    for (int r = 0; r < s.height(); ++r)
        for (int c = 0; c < s.width(); ++c) per_row[static_cast<std::size_t>(r)] += of_image(s.rgb(c, r)) ? 1 : 0;
    const int most = *std::max_element(per_row.begin(), per_row.end());
    p.r1 = s.height();
    p.r2 = -1;
    for (int r = 0; r < s.height(); ++r)
        if (per_row[static_cast<std::size_t>(r)] > most / 2) {
            p.r1 = std::min(p.r1, r);
            p.r2 = std::max(p.r2, r);
        }
    p.c1 = s.width();
    p.c2 = -1;
    for (int c = 0; c < s.width(); ++c) {
        int n = 0;
        for (int r = p.r1; r <= p.r2; ++r) n += of_image(s.rgb(c, r)) ? 1 : 0;
        if (n > (p.r2 - p.r1 + 1) / 2) {
            p.c1 = std::min(p.c1, c);
            p.c2 = std::max(p.c2, c);
        }
    }
    if (p.r2 < p.r1 || p.c2 < p.c1) return p;
    p.found = true;
    const double cw = (p.c2 - p.c1 + 1) / static_cast<double>(NX), ch = (p.r2 - p.r1 + 1) / static_cast<double>(NY);
    for (int j = 1; j <= NY; ++j)
        for (int i = 1; i <= NX; ++i) {
            const auto v = s.rgb(p.c1 + static_cast<int>((i - 0.5) * cw), p.r2 - static_cast<int>((j - 0.5) * ch));
            p.shown.push_back(is_mask_colour(v) ? Picture::MASKED
                              : v == p.dark     ? Picture::DARK_GREY
                              : v == p.light    ? Picture::LIGHT_GREY
                                                : Picture::OTHER);
        }
    return p;
}

// The pixels that do not show what MASK says, counted apart for those
// inside the grown polygon, on its grown border (not masked before the
// growth) and outside it.
struct Mismatches {
    int inside = 0, border = 0, outside = 0;
    std::string first;
};
Mismatches compare(const Picture& p, const Flags& mask, const Flags& border)
{
    Mismatches m;
    for (int j = 1; j <= NY; ++j)
        for (int i = 1; i <= NX; ++i) {
            const std::size_t k = static_cast<std::size_t>((i - 1) + (j - 1) * NX);
            const Picture::Shown want = mask[k]            ? Picture::MASKED
                                        : (i + j) % 2 == 0 ? Picture::DARK_GREY
                                                           : Picture::LIGHT_GREY;
            if (p.of(i, j) == want) continue;
            (border[k] ? m.border : mask[k] ? m.inside : m.outside)++;
            if (m.first.empty()) m.first = "(" + std::to_string(i) + ", " + std::to_string(j) + ")";
        }
    return m;
}

// The mask file read back by the program's own reader.
Flags read_mask_file(const std::string& file, int& retstat)
{
    qtest::reset_dialogue();
    std::vector<MaskByte> mask(static_cast<std::size_t>(NX) * NY, 0);
    std::string name = file;
    std::int32_t status = STATUS_GOOD;
    retstat = -9;
    {
        qtest::Answers answers(file + "\n");
        qtest::TerminalCapture terminal;
        fio_in_mask(false, NX, NY, NX, NY, name, retstat, mask.data(), status);
    }
    qtest::reset_dialogue();
    EXPECT_EQ(status, STATUS_GOOD);
    return Flags(mask.begin(), mask.end());
}

// The editor behind MASK of each interface that offers it.
class MaskInInterface : public ::testing::TestWithParam<const char*> {};

// A mask file of 10 by 10 pixels, none masked, written by the program's
// own writer.
void write_small_mask(const std::string& file)
{
    qtest::reset_dialogue();
    std::vector<MaskByte> mask(100, 0);
    std::string name = file;
    std::int32_t status = STATUS_GOOD;
    int retstat = -9;
    {
        qtest::Answers answers(file + "\n");
        qtest::TerminalCapture terminal;
        fio_out_mask(false, 10, 10, 10, 10, name, retstat, mask.data(), status);
    }
    qtest::reset_dialogue();
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(retstat, 0);
}

TEST_P(MaskInInterface, PolygonGrownSavedClearedAndLoaded)
{
    const std::string display = qtest::xvfb_display(24);
    ASSERT_FALSE(display.empty());
    qtest::TempDir home;
    qtest::write_float_tiff(home.file("board.tif"), NX, NY, checkerboard());
    const std::string mask_file = home.file("polygon.msk");

    const Flags inside = inside_polygon(), expected = grown(inside);
    // The border: masked by the growth alone.
    Flags border(expected.size(), 0);
    for (std::size_t k = 0; k < border.size(); ++k) border[k] = expected[k] && !inside[k];
    const Flags clear(expected.size(), 0);

    std::ostringstream polygon;
    polygon << "MASK POLYGON\n" << VERTICES << "\n";
    for (int k = 0; k < VERTICES; ++k) polygon << POLY_X[k] << "\n" << POLY_Y[k] << "\n";

    qtest::RunOptions options;
    options.args = {"-key", "-com", "-dim64x64"};
    options.home = home.path();
    options.env["DISPLAY"] = display;
    options.timeout_seconds = 90;
    // The image with its rebin and region questions as they come, a grey
    // scale from 0 to 400, then the editor of the interface.
    options.input = "INPUT DATA\nTIFF\nboard.tif\n\n\n\n\n\n\n"
                    "COLOUR TABLE\nGREY-SCALE\n\nZ-SCALE\n1\n0\n400\nNO\n"
                    "GUI\n" +
                    std::string(GetParam()) + "\nMASK\n" + polygon.str() + "GROW MASK\n1\nSAVE MASK\n" + mask_file +
                    "\n";
    qtest::QaltoSession session(options);
    ASSERT_TRUE(session.started());

    // Waits until the screen shows MASK (with no pixel of another colour),
    // and returns what it showed last.
    auto shown = [&](const Flags& mask, const char* step) {
        Picture last;
        const bool done = session.wait_until(
            [&] {
                const Screen s(display);
                if (!s.ok()) return false;
                last = read_picture(s);
                if (!last.found) return false;
                const Mismatches m = compare(last, mask, border);
                return m.inside + m.border + m.outside == 0;
            },
            20000);
        EXPECT_TRUE(done) << step << "\n" << session.out();
        return last;
    };

    // Saved: the grown polygon on the screen and in the file.
    Picture p = shown(expected, "after SAVE MASK");
    ASSERT_TRUE(p.found) << session.out();
    EXPECT_LT(p.dark[0], p.light[0]);
    // The image is about as many screen pixels per data pixel across as up.
    const double cw = (p.c2 - p.c1 + 1) / double(NX), ch = (p.r2 - p.r1 + 1) / double(NY);
    EXPECT_GT(cw, 3.0);
    EXPECT_NEAR(cw, ch, 0.1 * cw);
    int retstat = -9;
    const Flags saved = read_mask_file(mask_file, retstat);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(saved, expected);

    // Cleared: no pixel in the mask colour.
    ASSERT_TRUE(session.send("CLEAR MASK\n"));
    p = shown(clear, "after CLEAR MASK");

    // Loaded again: the grown polygon, pixel for pixel.
    ASSERT_TRUE(session.send("LOAD MASK\n" + mask_file + "\n"));
    p = shown(expected, "after LOAD MASK");
    const Mismatches m = compare(p, expected, border);
    EXPECT_EQ(m.inside, 0) << m.first;
    EXPECT_EQ(m.border, 0) << m.first;
    EXPECT_EQ(m.outside, 0) << m.first;

    // Files that are refused leave the mask as it is: one that is no mask
    // file, a mask of another size and the saved mask cut short. Saved
    // again afterwards, it is still the grown polygon.
    std::ofstream(home.file("text.msk")) << "This is a text file, not a mask file.\n";
    write_small_mask(home.file("small.msk"));
    const std::string whole = qtest::read_file(mask_file);
    ASSERT_GT(whole.size(), 8u);
    std::ofstream(home.file("short.msk"), std::ios::binary) << whole.substr(0, whole.size() - 4);
    const std::string again = home.file("again.msk");
    ASSERT_TRUE(session.send("LOAD MASK\n" + home.file("text.msk") + "\nLOAD MASK\n" + home.file("small.msk") +
                             "\nLOAD MASK\n" + home.file("short.msk") + "\nSAVE MASK\n" + again + "\n"));
    EXPECT_TRUE(session.wait_until([&] { return session.out().find(again) != session.out().rfind(again); }, 20000))
        << session.out();
    p = shown(expected, "after the refused files");
    EXPECT_EQ(read_mask_file(again, retstat), expected);

    // Out of the editor, the interface and the menus; the program ends.
    ASSERT_TRUE(session.send("EXIT\nEXIT\nEXIT MENU\nEXIT\nYES\n"));
    const qtest::RunResult run = session.finish();
    ASSERT_FALSE(run.timed_out) << run.out;
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const auto lines = run.lines();
    // The three refusals reported in the terminal (the size too, not only
    // in the window's box), and nothing else amiss.
    EXPECT_TRUE(qtest::has_line(lines, "ERROR: This is not a correct mask file !")) << run.out;
    EXPECT_TRUE(qtest::has_line(lines, "ERROR: Problems inputting line of mask values")) << run.out;
    const std::string size_warning = "WARNING: The mask is not the same size as the current data";
    EXPECT_TRUE(qtest::has_line(lines, size_warning)) << run.out;
    int errors = 0;
    for (const std::string& l : lines) errors += l.rfind("ERROR", 0) == 0 ? 1 : 0;
    EXPECT_EQ(errors, 2) << run.out;
    for (const std::string& l : lines) {
        if (l != size_warning) {
            EXPECT_EQ(l.rfind("WARNING", 0), std::string::npos) << l;
        }
    }
    EXPECT_TRUE(qtest::has_line(lines, "INFO: BYE: QALTO V12.081 exited by user command")) << run.out;
    // The growth count reaches the next run.
    EXPECT_NE(qtest::read_file(home.file(".qalto.def")).find("MASK_GROWTH_CYCLES"), std::string::npos);
}

// A one-row region: MASK of the powder interface opens the 1-D mask menu,
// where a rectangle over columns 10.2 to 20.7 and values 200 to 400 masks
// the light pixels of columns 11 to 21 of that row; back on the whole
// image the editor saves that mask.
TEST(MaskProgram, OneRowRegionMaskedOnItsGraph)
{
    const std::string display = qtest::xvfb_display(24);
    ASSERT_FALSE(display.empty());
    qtest::TempDir home;
    qtest::write_float_tiff(home.file("board.tif"), NX, NY, checkerboard());
    const std::string mask_file = home.file("row.msk");
    constexpr int ROW = 11;
    qtest::RunOptions options;
    options.args = {"-key", "-com", "-dim64x64"};
    options.home = home.path();
    options.env["DISPLAY"] = display;
    options.input = "INPUT DATA\nTIFF\nboard.tif\n\n\n\n\n\n\n"
                    "PIXEL REGION\n1\n" +
                    std::to_string(ROW) + "\n" + std::to_string(NX) + "\n" + std::to_string(ROW) +
                    "\n"
                    "GUI\nPOWDER DIFFRACTION (2-D)\nMASK\nMASK REGION\n2\n10.2\n200\n20.7\n400\nEXIT\n"
                    "FULL\nFULL\nMASK\nSAVE MASK\n" +
                    mask_file +
                    "\nEXIT\n"
                    "EXIT\nEXIT MENU\nEXIT\nYES\n";
    const qtest::RunResult run = qtest::run_qalto(options);
    ASSERT_FALSE(run.timed_out) << run.out;
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const auto lines = run.lines();
    for (const std::string& l : lines) EXPECT_EQ(l.rfind("ERROR", 0), std::string::npos) << l;
    EXPECT_TRUE(qtest::has_line(lines, "INFO: BYE: QALTO V12.081 exited by user command")) << run.out;

    Flags expected(static_cast<std::size_t>(NX) * NY, 0);
    for (int i = 11; i <= 21; ++i) at(expected, i, ROW) = (i + ROW) % 2 == 1 ? 1 : 0;
    int retstat = -9;
    EXPECT_EQ(read_mask_file(mask_file, retstat), expected) << run.out;
    EXPECT_EQ(retstat, 0);
}

// An empty answer to the file selection of SAVE MASK or LOAD MASK chooses
// no file: nothing is written or read, and the editor goes on.
TEST(MaskProgram, NoFileChosenLeavesTheEditorRunning)
{
    const std::string display = qtest::xvfb_display(24);
    ASSERT_FALSE(display.empty());
    qtest::TempDir home;
    qtest::write_float_tiff(home.file("board.tif"), NX, NY, checkerboard());
    const std::string mask_file = home.file("peak.msk");
    qtest::RunOptions options;
    options.args = {"-key", "-com", "-dim64x64"};
    options.home = home.path();
    options.env["DISPLAY"] = display;
    options.input = "INPUT DATA\nTIFF\nboard.tif\n\n\n\n\n\n\nGUI\nPOWDER DIFFRACTION (2-D)\nMASK\n"
                    "MASK PEAKS (5)\n1\n20.5\n15.5\nSAVE MASK\n\nCLEAR MASK\nLOAD MASK\n\n"
                    "SAVE MASK\n" +
                    mask_file + "\nEXIT\nEXIT\nEXIT MENU\nEXIT\nYES\n";
    const qtest::RunResult run = qtest::run_qalto(options);
    ASSERT_FALSE(run.timed_out) << run.out;
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const auto lines = run.lines();
    for (const std::string& l : lines) EXPECT_EQ(l.rfind("STATUS", 0), std::string::npos) << l;
    EXPECT_TRUE(qtest::has_line(lines, "INFO: BYE: QALTO V12.081 exited by user command")) << run.out;
    EXPECT_FALSE(std::filesystem::exists(home.file("qalto.msk")));
    // The peak was cleared and nothing loaded: the mask saved last is clear.
    int retstat = -9;
    EXPECT_EQ(read_mask_file(mask_file, retstat), Flags(static_cast<std::size_t>(NX) * NY, 0)) << run.out;
    EXPECT_EQ(retstat, 0);
}

// A mask file that could not be written was only reported by its RETSTAT:
// the status stayed good and a running macro went on.
TEST(MaskProgram, SaveMaskThatCannotBeWrittenFailsTheEditor)
{
    const std::string display = qtest::xvfb_display(24);
    ASSERT_FALSE(display.empty());
    qtest::TempDir home;
    qtest::RunOptions options;
    options.args = {"-key", "-com", "-dim64x64", "-data"};
    options.home = home.path();
    options.env["DISPLAY"] = display;
    options.input = "GUI\nPOWDER DIFFRACTION (2-D)\nMASK\nSAVE MASK\nnone/x.msk\nEXIT\nEXIT\nEXIT MENU\nEXIT\nYES\n";
    const qtest::RunResult run = qtest::run_qalto(options);
    ASSERT_FALSE(run.timed_out) << run.out;
    const auto lines = run.lines();
    EXPECT_TRUE(qtest::has_line(lines, "Subroutine QTO_MASK V0.20")) << run.out;
    EXPECT_TRUE(qtest::has_line(lines, "Failed to open file: (file not found or bad file name ?)")) << run.out;
    EXPECT_NE(run.exit_code, 0);
    EXPECT_FALSE(std::filesystem::exists(home.file("EXIT")));
}

// Items whose questions the editor asks in the window (a yes/no choice, a
// number, clicks), answered through the program: each mask is saved and
// compared with the pixels it must hold.
TEST(MaskProgram, ThresholdInvertAndPeakThroughTheWindowQuestions)
{
    const std::string display = qtest::xvfb_display(24);
    ASSERT_FALSE(display.empty());
    qtest::TempDir home;
    qtest::write_float_tiff(home.file("board.tif"), NX, NY, checkerboard());
    auto light = [](int i, int j) { return (i + j) % 2 == 1; };
    auto in_peak = [](int i, int j) { return (i - 21) * (i - 21) + (j - 16) * (j - 16) <= 20; };
    struct Case {
        const char* items;
        std::function<bool(int, int)> masked;
        int count;
    } cases[] = {
        // Above 250: the light squares; below it: the dark ones.
        {"THRESHOLD MASK\nNO\n250\n", light, NX * NY / 2},
        {"THRESHOLD MASK\nYES\n250\n", [&](int i, int j) { return !light(i, j); }, NX * NY / 2},
        // The threshold never clears: with the level at a value nothing is
        // added, and the inverted mask is the other colour.
        {"THRESHOLD MASK\nNO\n250\nTHRESHOLD MASK\nNO\n300\nINVERT MASK\n", [&](int i, int j) { return !light(i, j); },
         NX * NY / 2},
        // The 69 pixels of the disc of diameter 9 about pixel (21, 16).
        {"MASK PEAKS (9)\n1\n20.5\n15.5\n", in_peak, 69},
    };
    for (const Case& c : cases) {
        const std::string mask_file = home.file("case.msk");
        qtest::RunOptions options;
        options.args = {"-key", "-com", "-dim64x64"};
        options.home = home.path();
        options.env["DISPLAY"] = display;
        options.input = "INPUT DATA\nTIFF\nboard.tif\n\n\n\n\n\n\nGUI\nPOWDER DIFFRACTION (2-D)\nMASK\n" +
                        std::string(c.items) + "SAVE MASK\n" + mask_file + "\nEXIT\nEXIT\nEXIT MENU\nEXIT\nYES\n";
        const qtest::RunResult run = qtest::run_qalto(options);
        ASSERT_FALSE(run.timed_out) << run.out;
        EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
        Flags expected(static_cast<std::size_t>(NX) * NY, 0);
        int count = 0;
        for (int j = 1; j <= NY; ++j)
            for (int i = 1; i <= NX; ++i) count += (at(expected, i, j) = c.masked(i, j) ? 1 : 0);
        EXPECT_EQ(count, c.count) << c.items;
        int retstat = -9;
        EXPECT_EQ(read_mask_file(mask_file, retstat), expected) << c.items << run.out;
        EXPECT_EQ(retstat, 0);
        std::filesystem::remove(mask_file);
    }
}

// The region the editor's zoom items leave is the interface's region, which
// the keyboard interface reports afterwards.
TEST(MaskProgram, RegionLeftByTheEditorStaysWithTheInterface)
{
    const std::string display = qtest::xvfb_display(24);
    ASSERT_FALSE(display.empty());
    qtest::TempDir home;
    qtest::write_float_tiff(home.file("board.tif"), NX, NY, checkerboard());
    struct Case {
        const char* items;
        int xs, ys, xe, ye;
    } cases[] = {
        {"ZOOM IN\n2\n20.5\n6.5\n5.5\n15.5\n", 6, 7, 21, 16},
        {"ZOOM IN\n2\n5.5\n6.5\n20.5\n15.5\nFULL UN-ZOOM\n", 1, 1, NX, NY},
    };
    for (const Case& c : cases) {
        qtest::RunOptions options;
        options.args = {"-key", "-com", "-dim64x64"};
        options.home = home.path();
        options.env["DISPLAY"] = display;
        options.input = "INPUT DATA\nTIFF\nboard.tif\n\n\n\n\n\n\nGUI\nPOWDER DIFFRACTION (2-D)\nMASK\n" +
                        std::string(c.items) + "EXIT\nEXIT\nEXIT MENU\nINFORMATION\nEXIT\nYES\n";
        const qtest::RunResult run = qtest::run_qalto(options);
        ASSERT_FALSE(run.timed_out) << run.out;
        EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
        const auto lines = run.lines();
        // The number at the end of the line that begins with TEXT.
        auto value = [&](const std::string& text) {
            for (const std::string& l : lines)
                if (l.rfind(text, 0) == 0) return std::atoi(l.c_str() + text.size());
            return -1;
        };
        EXPECT_EQ(value("INFO: Start element of ROI in the X-direction is"), c.xs) << c.items << run.out;
        EXPECT_EQ(value("INFO: Start element of ROI in the Y-direction is"), c.ys) << c.items;
        EXPECT_EQ(value("INFO: End element of ROI in the X-direction is"), c.xe) << c.items;
        EXPECT_EQ(value("INFO: End element of ROI in the Y-direction is"), c.ye) << c.items;
    }
}

INSTANTIATE_TEST_SUITE_P(Interfaces, MaskInInterface, ::testing::Values("POWDER DIFFRACTION (2-D)", "SAXS / GISAXS"));

} // namespace
