// The 2-D peak search on synthetic images: Gaussian peaks planted on a
// noisy flat background are found at their centroids and integrated;
// masked pixels, saturated and bad peaks, a full peak list, the argument
// checks, the peak file and the statistics; the drawing of the list and
// its editing by replayed clicks on the recording driver.
#include "gs/widgets/widget_fixture.hpp"
#include "support/qalto_test.hpp"

#include "ops/corrections/qto_peaksearch.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

// The image is N by N pixels; the axis values, the planted peaks and the expected centroids all
// use coordinates in which pixel x spans x - 1 .. x and has its centre at x - 0.5.
constexpr int N = 128;
constexpr float BACKGROUND = 100.0f;
constexpr float AMPLITUDE = 1000.0f;
// Sigma of every planted Gaussian; TOTAL below and the expected intensities follow from it.
constexpr float WIDTH = 1.5f; // Gaussian sigma, pixels
// Length of every array in Found; a search may be handed a smaller max_peaks to fill the list
// early.
constexpr int MAX = 50;

struct Peak {
    float x, y; // centre, pixel coordinates
    float amplitude = AMPLITUDE;
};

// The result of one search.
struct Found {
    // code starts at -1 and types at -1 so that a search which never writes them can be told apart
    // from a real 0.
    int code = -1, num = 0, saturated = 0, bad = 0;
    std::vector<int> types = std::vector<int>(MAX, -1);
    std::vector<float> x = std::vector<float>(MAX), y = std::vector<float>(MAX), i = std::vector<float>(MAX),
                       sigma = std::vector<float>(MAX), d = std::vector<float>(MAX);
    // The arrays as a peak list of MAX_PEAKS entries, and its counts back.
    QtoPeakList list(int max_peaks = MAX)
    {
        // The list points straight into the vectors, so a search writes positions and intensities
        // into this Found; only the counts travel by value and must be copied back with take().
        return {max_peaks, num, saturated, bad, types.data(), x.data(), y.data(), i.data(), sigma.data(), d.data()};
    }
    // Copies the counts from the list the search updated; without it num, saturated and bad would
    // keep the values from before the search.
    void take(const QtoPeakList& l)
    {
        num = l.num_peaks;
        saturated = l.num_saturated;
        bad = l.num_bad;
    }
    // Index of the peak nearest (X, Y), -1 when none lies within 1 pixel.
    int near(float px, float py) const
    {
        // Returns the first peak within one pixel rather than the closest; the planted peaks lie
        // much further apart than that, so the first match is also the nearest.
        for (int k = 0; k < num; ++k)
            if (std::hypot(x[static_cast<std::size_t>(k)] - px, y[static_cast<std::size_t>(k)] - py) < 1.0f) return k;
        return -1;
    }
};

// Each test starts from the same noisy flat image, an empty mask and a work array of -1, so that
// any element the search writes can be seen afterwards.
class PeakSearch : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The search keeps its settings between calls, and the key values are only read on the
        // first call, so each test resets that state both before and after it runs.
        qto_peaksearch_reset_for_tests();
        data.assign(N * N, 0.0f);
        // -1 never occurs in the background of about 95 .. 105, so a work element still at -1 was
        // not written by the search.
        work.assign(N * N, -1.0f);
        mask.assign(N * N, 0);
        // Axis values 0.5 .. 127.5 put each pixel's centre at index + 0.5, the same coordinates
        // that plant() uses.
        for (int i = 0; i < N; ++i) axis.push_back(static_cast<float>(i) + 0.5f);
        // A flat background with a fixed uniform noise of +-5.
        std::uint32_t seed = 12345u;
        // A linear congruential generator with a fixed seed gives the same noise every run; the
        // top 24 bits of the seed, divided by 2**24, give a value in [0, 1), which is shifted and
        // scaled to -5 .. +5 around BACKGROUND.
        for (float& v : data) {
            seed = seed * 1664525u + 1013904223u;
            v = BACKGROUND + 10.0f * (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f);
        }
    }
    void TearDown() override
    {
        qto_peaksearch_reset_for_tests();
        WidgetTest::TearDown();
    }
    float& at(int x, int y) { return data[static_cast<std::size_t>((x - 1) + (y - 1) * N)]; }
    MaskByte& masked(int x, int y) { return mask[static_cast<std::size_t>((x - 1) + (y - 1) * N)]; }
    void plant(const Peak& p)
    {
        for (int y = 1; y <= N; ++y)
            for (int x = 1; x <= N; ++x) {
                // Measured from pixel centres: a peak at (30.5, 20.7) peaks in pixel (31, 21). The
                // Gaussian is added over the whole image with no cut-off.
                const float dx = static_cast<float>(x) - 0.5f - p.x, dy = static_cast<float>(y) - 0.5f - p.y;
                at(x, y) += p.amplitude * std::exp(-(dx * dx + dy * dy) / (2.0f * WIDTH * WIDTH));
            }
    }
    // Captures the terminal text of the search into `text`; integrate defaults to 1, the value
    // that the argument checks accept.
    Found search(QtoPeakSettings s = {}, int max_peaks = MAX, int integrate = 1)
    {
        Found f;
        qtest::TerminalCapture terminal;
        QtoPeakList peaks = f.list(max_peaks);
        qto_peaksearch(s, integrate, true, {N, N}, image(), mask.data(), work.data(), f.code, peaks, status);
        f.take(peaks);
        text = terminal.text();
        return f;
    }
    // The image as a data set of extent NX by NY (pixel sizes 100 microns)
    // with the region XS .. YE; keep() takes its region back.
    QtoDataSet image(int nx = N, int ny = N)
    {
        // The region comes from the fixture's xs .. ye, so tests can set a sub-region before
        // searching.
        QtoDataSet set;
        set.xnumdat = nx;
        set.ynumdat = ny;
        set.set_roi({xs, ys, xe, ye});
        set.title = "T";
        set.xlabel = "X";
        set.ylabel = "Y";
        set.zlabel = "Z";
        set.data = data.data();
        set.xaxis = axis.data();
        set.yaxis = axis.data();
        return set;
    }
    // The command and the editor may change the region (zoom, full un-zoom), so it is read back
    // into the fixture's fields.
    void keep(const QtoDataSet& set)
    {
        xs = set.xstrelm;
        ys = set.ystrelm;
        xe = set.xendelm;
        ye = set.yendelm;
    }
    // The peak search command on the image, the work array as the memory.
    void command(bool form, std::string_view image_name, Found& f, int max_peaks, bool& draw_bad)
    {
        QtoDataSet set = image(), memory;
        // The work array serves as the memory's data, so smoothed or copied values land in `work`.
        memory.data = work.data();
        QtoPeakList peaks = f.list(max_peaks);
        qto_gui_peaksearch(false, image_name, form, {N, N}, set, mask.data(), memory, peaks, draw_bad, status);
        f.take(peaks);
        keep(set);
    }
    std::vector<float> data, work, axis;
    std::vector<MaskByte> mask;
    int xs = 1, ys = 1, xe = N, ye = N;
    std::string text;
};

// The volume under a 2-D Gaussian is 2 pi A sigma**2 = 1000 x 2 pi x 2.25, about 14137.
const float TOTAL = AMPLITUDE * 2.0f * 3.1415927f * WIDTH * WIDTH; // integral of a planted peak

TEST_F(PeakSearch, PlantedPeaksFoundAtTheirCentroidsAndIntegrated)
{
    // Centres that fall off the pixel centres check that the positions found are sub-pixel
    // centroids and not the positions of maximum pixels.
    const std::vector<Peak> peaks = {{30.3f, 20.7f}, {90.6f, 40.2f}, {50.5f, 75.5f}, {100.8f, 105.1f}};
    for (const Peak& p : peaks) plant(p);
    // Geometry: beam centre at (64, 64), 100 mm, 1 Angstrom.
    int r = 0;
    io_set_rkeyvalue("X_BEAM_CENTRE", 64.0f, r, status);
    io_set_rkeyvalue("Y_BEAM_CENTRE", 64.0f, r, status);
    // Distance in metres and wavelength in metres, so the d expected below comes out in Angstroms.
    io_set_rkeyvalue("SAMPLE_DISTANCE", 0.1f, r, status);
    io_set_rkeyvalue("WAVELENGTH", 1.0e-10f, r, status);
    const Found f = search();
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(f.code, 0);
    ASSERT_EQ(f.num, 4);
    EXPECT_EQ(f.saturated, 0);
    EXPECT_EQ(f.bad, 0);
    EXPECT_NE(text.find("INFO: Data smoothed or copied"), std::string::npos);
    for (const Peak& p : peaks) {
        const int k = f.near(p.x, p.y);
        ASSERT_GE(k, 0) << p.x << "," << p.y;
        const auto u = static_cast<std::size_t>(k);
        EXPECT_EQ(f.types[u], 0);
        EXPECT_NEAR(f.x[u], p.x, 0.1f);
        EXPECT_NEAR(f.y[u], p.y, 0.1f);
        EXPECT_NEAR(f.i[u], TOTAL, 0.05f * TOTAL);
        // sqrt(3 x 14137) is about 206; the sigma found must be at least about that Poisson term
        // and no more than twice it, which leaves room for the background's share.
        EXPECT_GT(f.sigma[u], std::sqrt(3.0f * TOTAL) * 0.9f); // at least the Poisson term (gain 3)
        EXPECT_LT(f.sigma[u], std::sqrt(3.0f * TOTAL) * 2.0f);
        // Pixel distance from the beam centre times 100 microns (1e-4 m) gives the radius; 2 theta
        // = atan(radius / distance) and d = lambda / (2 sin theta) with lambda 1 Angstrom.
        const double radius = std::hypot(f.x[u] - 64.0, f.y[u] - 64.0) * 1.0e-4;
        const double d = 1.0 / (2.0 * std::sin(std::atan(radius / 0.1) / 2.0));
        EXPECT_NEAR(f.d[u], d, 1.0e-3 * d);
    }
}

// The strips' accepted rows must follow one another: a peak whose maximum
// lies in the two rows between one strip's accepted rows and the next was
// never looked at when strips stepped by their height less two.
TEST_F(PeakSearch, PeakBetweenStripsIsFound)
{
    // Default strips are 31 rows high: the first accepts rows 3 .. 28.
    for (const float y : {28.5f, 29.5f, 30.5f, 31.5f}) {
        // Calling SetUp again restores the clean background, so each pass holds only the single
        // peak planted for it.
        SetUp();
        // Centres from 28.0 to 31.0 move the peak's maximum across the rows just past the first
        // strip's accepted rows 3 .. 28.
        plant({60.5f, y - 0.5f});
        const Found f = search();
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(f.num, 1) << "row " << y;
        // The check allows up to one pixel from y - 1, half a pixel below the planted centre.
        EXPECT_GE(f.near(60.0f, y - 1.0f), 0) << "row " << y;
    }
}

TEST_F(PeakSearch, MaskedPixelsAreLeftOut)
{
    plant({40.5f, 40.5f});
    plant({90.5f, 90.5f});
    // The second peak under the mask, and a masked hot pixel far from both.
    for (int y = 80; y <= 100; ++y)
        for (int x = 80; x <= 100; ++x) masked(x, y) = 1;
    // Two adjacent masked hot pixels far above the peaks, which would be found as a peak if the
    // mask were not honoured.
    at(20, 100) = 50000.0f;
    at(21, 100) = 50000.0f;
    masked(20, 100) = masked(21, 100) = 1;
    const Found f = search();
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(f.num, 1);
    EXPECT_GE(f.near(40.0f, 40.0f), 0);
}

TEST_F(PeakSearch, SaturatedAndBadPeaksAreTyped)
{
    QtoPeakSettings s;
    s.saturation_level = 1500.0f;
    plant({30.5f, 30.5f});                   // good
    plant({90.5f, 30.5f, 2000.0f});          // saturated
    // Its hot pixel at (37, 91) lies six pixels to the right of the peak's maximum pixel (31, 91).
    plant({30.5f, 90.5f});                   // bad: a hot masked pixel on its box border
    plant({90.5f, 90.5f, 2000.0f});          // bad and saturated
    for (const auto& [x, y] : {std::pair{31 + 6, 91}, std::pair{91 + 6, 91}}) {
        at(x, y) = 5000.0f;
        masked(x, y) = 1;
    }
    const Found f = search(s);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(f.num, 4);
    struct Case {
        float x, y;
        int type;
    };
    // The expected types show the pattern: 1 is added for saturation and 10 for a bad peak, so 11
    // is both.
    for (const Case c : {Case{30.5f, 30.5f, 0}, Case{90.5f, 30.5f, 1}, Case{30.5f, 90.5f, 10}, Case{90.5f, 90.5f, 11}}) {
        const int k = f.near(c.x, c.y);
        ASSERT_GE(k, 0) << c.x << "," << c.y;
        EXPECT_EQ(f.types[static_cast<std::size_t>(k)], c.type) << c.x << "," << c.y;
        // Bad peaks are not integrated: they keep the pixel-centre position and get zero
        // intensity.
        if (c.type >= 10) { // not integrated: still at the pixel centre
            EXPECT_EQ(f.x[static_cast<std::size_t>(k)], c.x);
            EXPECT_FLOAT_EQ(f.i[static_cast<std::size_t>(k)], 0.0f);
        }
    }
    // Of the two peaks above the saturation level only the one of type 1 is counted; the peak of
    // type 11 is counted among the bad ones.
    EXPECT_EQ(f.saturated, 1);
    EXPECT_EQ(f.bad, 2);
}

TEST_F(PeakSearch, CloserThanTheSpacingCountsOnce)
{
    plant({40.5f, 40.5f});
    // With the default spacing the weaker peak counts as part of the first; at spacing 6 the
    // 7-pixel gap makes it a peak of its own.
    plant({47.5f, 40.5f, 800.0f}); // 7 pixels away: within 12
    Found f = search();
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(f.num, 1);
    QtoPeakSettings s;
    s.min_spacing = 6;
    f = search(s);
    EXPECT_EQ(f.num, 2);
}

TEST_F(PeakSearch, FullPeakArraysStopTheSearch)
{
    for (const Peak& p : {Peak{30.5f, 20.5f}, Peak{90.5f, 20.5f}, Peak{30.5f, 80.5f}, Peak{90.5f, 80.5f}}) plant(p);
    // Room for only two of the four peaks: the search stops with code 1 and two peaks listed.
    const Found f = search({}, 2);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(f.code, 1);
    EXPECT_EQ(f.num, 2);
}

TEST_F(PeakSearch, BlurOneCopiesTheRegionIntoTheWorkArray)
{
    // A region inside the image shows that only the region is copied and that every work element
    // outside it keeps -1.
    xs = 11, ys = 21, xe = 100, ye = 90;
    QtoPeakSettings s;
    s.blur_size = 1;
    search(s);
    ASSERT_EQ(status, STATUS_GOOD);
    for (int y = 1; y <= N; ++y)
        for (int x = 1; x <= N; ++x) {
            const float w = work[static_cast<std::size_t>((x - 1) + (y - 1) * N)];
            if (x >= xs && x <= xe && y >= ys && y <= ye)
                ASSERT_EQ(w, at(x, y)) << x << "," << y;
            else
                ASSERT_EQ(w, -1.0f) << x << "," << y;
        }
}

TEST_F(PeakSearch, ArgumentChecks)
{
    struct Case {
        const char* what;
        int blur, spacing, integrate, max_peaks;
        std::int32_t code;
    };
    // Spacing equal to blur, blur 0, integrate 2 and no room for peaks are each refused with their
    // own status.
    const Case cases[] = {
        {"spacing equal to blur", 5, 5, 1, MAX, ST_QTO + 13}, {"blur 0", 0, 12, 1, MAX, ST_QTO + 17},
        {"integrate 2", 3, 12, 2, MAX, ST_QTO + 17},          {"no peak room", 3, 12, 1, 0, ST_QTO + 1},
    };
    for (const Case& c : cases) {
        status = STATUS_GOOD;
        QtoPeakSettings s;
        s.blur_size = c.blur;
        s.min_spacing = c.spacing;
        search(s, c.max_peaks, c.integrate);
        EXPECT_EQ(status, c.code) << c.what;
        // Pixel (1, 1) of the work array untouched shows that each refusal comes before any
        // smoothing.
        EXPECT_EQ(work[0], -1.0f) << c.what; // nothing smoothed
    }
    std::int32_t st = STATUS_GOOD;
    // Drawing with no room for peaks is refused with the same status as the search.
    qto_draw_peaks(false, 0, 0, nullptr, nullptr, nullptr, st);
    EXPECT_EQ(st, ST_QTO + 1);
}

// ---- PEAK SEARCH, its file and statistics ------------------------------------------------

class PeakCommand : public PeakSearch {
protected:
    // Runs PEAK SEARCH without form or editing; the terminal's text.
    std::string run(const std::string& image = "/some/dir/crystal.tif")
    {
        qtest::TerminalCapture terminal;
        // The peak file takes its name from the image's base name: crystal.tif gives crystal.peaks
        // in the current directory.
        command(false, image, found, MAX, draw_bad);
        return terminal.text();
    }
    Found found;
    bool draw_bad = false;
};

TEST_F(PeakCommand, CountsFileAndStatistics)
{
    int r = 0;
    io_set_lkeyvalue("PEAK_SEARCH_OUTPUT", true, r, status);
    // The overload key sets the saturation level, which is why the 2000-high peak counts as
    // saturated.
    io_set_rkeyvalue("#OVERLOAD_VALUE", 1500.0f, r, status);
    const auto previous = std::filesystem::current_path();
    // The peak file is written in the current directory, so the test changes into the temporary
    // one and changes back before any assertion can end the test.
    std::filesystem::current_path(dir.path());
    plant({30.5f, 30.5f});
    plant({90.5f, 30.5f, 2000.0f}); // saturated: not in the file
    const std::string out = run();
    std::filesystem::current_path(previous);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_NE(out.find("INFO: Number of peaks found =      2"), std::string::npos) << out;
    EXPECT_NE(out.find("INFO: Number of saturated peaks found =      1"), std::string::npos);
    EXPECT_NE(out.find("INFO: Number of bad \"peaks\" found =      0"), std::string::npos);
    EXPECT_NE(out.find("INFO: Time taken for search = "), std::string::npos);
    // One good peak, I / sigma(I) about 14137 / 206 = 69: the range 50 to 100000.
    EXPECT_NE(out.find("      Lower    Upper   Number"), std::string::npos);
    EXPECT_NE(out.find("      0.0 to   2.0:     0"), std::string::npos);
    // The upper limit 100000 is too wide for its field and prints as asterisks.
    EXPECT_NE(out.find("     50.0 to *****:     1"), std::string::npos);
    EXPECT_NE(out.find("      Lower    Upper  Number <I/sigma(I)>"), std::string::npos);

    const auto lines = wtest::file_lines(dir.file("crystal.peaks"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "      X         Y       INTENSITY      SIGMA    D (Angstroms) ");
    // Each data line is fixed-width, 53 characters, with X and Y in the first 20.
    EXPECT_EQ(lines[1].size(), 53u);
    EXPECT_EQ(lines[1].substr(0, 20), "      30.5      30.5");
}

TEST_F(PeakCommand, OnlySaturatedPeaksGiveTheHeaderAlone)
{
    int r = 0;
    io_set_lkeyvalue("PEAK_SEARCH_OUTPUT", true, r, status);
    io_set_rkeyvalue("#OVERLOAD_VALUE", 500.0f, r, status);
    plant({30.5f, 30.5f});
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    // An empty image name gives the file name data.peaks; with an overload of 500 the only peak is
    // saturated, so the file holds only its header.
    run("");
    std::filesystem::current_path(previous);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(found.num, 1);
    EXPECT_EQ(wtest::file_lines(dir.file("data.peaks")),
              std::vector<std::string>{"      X         Y       INTENSITY      SIGMA    D (Angstroms) "});
}

TEST_F(PeakCommand, UnwritablePeakFileWarnsAndLeavesWhatIsThere)
{
    int r = 0;
    io_set_lkeyvalue("PEAK_SEARCH_OUTPUT", true, r, status);
    // A directory with a file inside it, standing where the peak file should go, makes the writing
    // fail.
    std::filesystem::create_directory(dir.file("crystal.peaks"));
    std::ofstream(dir.file("crystal.peaks/keep")) << "x";
    plant({30.5f, 30.5f});
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::string out = run();
    std::filesystem::current_path(previous);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_NE(out.find("WARNING: Problem outputing peak search results"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("crystal.peaks")));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    // The directory itself is the only entry left in the temporary directory.
    EXPECT_EQ(files, 1u); // no temporary file left beside it
}

TEST_F(PeakCommand, TooManyPeaksWarnsAndStillGivesStatistics)
{
    // Six peaks 16 pixels apart along one row, with room for only three.
    for (int k = 0; k < 6; ++k) plant({20.5f + 16.0f * static_cast<float>(k), 40.5f});
    qtest::TerminalCapture terminal;
    command(false, "x", found, 3, draw_bad);
    const std::string out = terminal.text();
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(found.num, 3);
    EXPECT_NE(out.find("WARNING: Peak search failed: too many peaks for peak arrays"), std::string::npos);
    // When the arrays fill, the count line is left out but the I / sigma(I) statistics are still
    // printed.
    EXPECT_EQ(out.find("INFO: Number of peaks found"), std::string::npos);
    EXPECT_NE(out.find("INFO: Average I / Sigma(I) of found peaks = "), std::string::npos);
}

TEST_F(PeakCommand, KeysAreReadOnTheFirstCallOnlyAndHeldInRange)
{
    int r = 0;
    // 40 lies beyond the largest blur of 9, which the settings hold as 9.
    io_set_ikeyvalue("PEAK_SEARCH_BLUR_SIZE", 40, r, status); // beyond 9
    io_set_ikeyvalue("PEAK_SEARCH_MIN_SPACING", 20, r, status);
    io_set_rkeyvalue("#OVERLOAD_VALUE", 30000.0f, r, status);
    run();
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(qto_peaksearch_settings().blur_size, 9);
    EXPECT_EQ(qto_peaksearch_settings().min_spacing, 20);
    EXPECT_EQ(qto_peaksearch_settings().saturation_level, 30000.0f);
    // The second run ignores the new key value: keys are only read on the first call, so the
    // spacing stays 20.
    io_set_ikeyvalue("PEAK_SEARCH_MIN_SPACING", 8, r, status);
    run();
    EXPECT_EQ(qto_peaksearch_settings().min_spacing, 20);
}

TEST_F(PeakCommand, FormOkStoresKeysAndCancelSearchesNothing)
{
    plant({40.5f, 40.5f});
    plant({47.5f, 40.5f, 800.0f});
    auto with_form = [&](const std::vector<std::string>& answers) {
        qtest::TerminalCapture terminal;
        replay(answers);
        command(true, "x", found, MAX, draw_bad);
        std::int32_t ok = STATUS_GOOD;
        io_close_inmacro(ok);
    };
    // A count of -5 is one no search produces, so keeping it shows that CANCEL ran no search.
    found.num = -5;
    with_form({"MIN. SPACING", "6", "CANCEL"});
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(found.num, -5);
    EXPECT_EQ(work[0], -1.0f);
    // After CANCEL the spacing typed in the form is dropped and the default 12 remains.
    EXPECT_EQ(qto_peaksearch_settings().min_spacing, 12);

    // With O.K. the search runs at spacing 6 and finds both close peaks, and the form's values are
    // stored in the keys.
    with_form({"MIN. SPACING", "6", "BAD WEAK", "YES", "O.K."});
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(found.num, 2);
    EXPECT_TRUE(draw_bad);
    int spacing = 0, r = 1;
    // r starts at 1, so reading 0 back shows the inquiry found the stored key.
    io_inq_ikeyvalue("PEAK_SEARCH_MIN_SPACING", spacing, r, status);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(spacing, 6);
    bool bad = false;
    io_inq_lkeyvalue("PEAK_SEARCH_DRAW_BAD", bad, r, status);
    EXPECT_TRUE(bad);
}

// ---- Drawing and editing ------------------------------------------------------------------

TEST_F(PeakSearch, MarkersByTypeInsideTheDisplayedRegion)
{
    // The displayed region is pixels 1 .. 64, so the fifth peak at (100, 100) lies outside it.
    gs_2dimage(N, N, data.data(), axis.data(), axis.data(), 1, 1, 64, 64, "T", "X", "Y", "Z", status);
    tg_record_log(0).clear();
    const int types[5] = {0, 1, 10, 11, 0};
    const float x[5] = {10.0f, 20.0f, 30.0f, 40.0f, 100.0f}; // the last outside the display
    const float y[5] = {10.0f, 20.0f, 30.0f, 40.0f, 100.0f};
    for (const bool bad : {false, true}) {
        // A different marker style set just before checks that the drawing sets the marker types
        // it needs itself.
        gs_markerstyle(1, 0.5f, 1, status); // another style in force before
        tg_record_log(0).clear();
        qto_draw_peaks(bad, 5, 5, types, x, y, status);
        ASSERT_EQ(status, STATUS_GOOD);
        const auto markers = gstest::only(tg_record_log(0), "polymarker");
        EXPECT_EQ(markers.size(), bad ? 4u : 3u);
        // The marker type in force at each marker.
        std::vector<std::string> in_force;
        std::string type = "?";
        // Pairs each recorded polymarker with the last markertype line recorded before it.
        for (const std::string& l : tg_record_log(0)) {
            if (l.rfind("markertype", 0) == 0) type = l;
            if (l.rfind("polymarker", 0) == 0) in_force.push_back(type);
        }
        const std::vector<std::string> want =
            bad ? std::vector<std::string>{"markertype 5", "markertype 5", "markertype 3", "markertype 3"}
                : std::vector<std::string>{"markertype 5", "markertype 5", "markertype 3"};
        EXPECT_EQ(in_force, want) << bad;
    }
}

TEST_F(PeakSearch, EditAddsAndRemovesByClicks)
{
    // Peaks: good at (10,10), saturated at (50,50), good at (60,60).
    std::vector<int> types = {0, 1, 0, -1, -1};
    // Arrays with room for five peaks, three of them used.
    std::vector<float> x = {10, 50, 60, 0, 0}, y = {10, 50, 60, 0, 0}, in = {5, 6, 7, 0, 0}, sg = {1, 2, 3, 0, 0},
                       d = {9, 9, 9, 0, 0};
    int num = 3;
    // Each edit appends EXIT to the replayed answers, runs the editor and copies the peak count
    // and the region back.
    auto edit = [&](std::vector<std::string> lines) {
        lines.push_back("EXIT");
        qtest::TerminalCapture terminal;
        replay(lines);
        QtoDataSet set = image();
        QtoPeakList peaks{5, num, 0, 0, types.data(), x.data(), y.data(), in.data(), sg.data(), d.data()};
        qto_editpeaks(false, {N, N}, set, mask.data(), peaks, status);
        num = peaks.num_peaks;
        keep(set);
        std::int32_t ok = STATUS_GOOD;
        io_close_inmacro(ok);
    };
    // A click next to the saturated peak removes the nearest good one.
    edit({"REMOVE PEAKS", "1", "51", "51"});
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(num, 2);
    EXPECT_EQ(types[0], 0);
    EXPECT_EQ(x[0], 10.0f);
    EXPECT_EQ(types[1], 1);
    EXPECT_EQ(x[1], 50.0f);
    EXPECT_EQ(in[1], 6.0f);

    // Three clicks with room for three more; the fourth click does not fit.
    edit({"ADD PEAKS", "4", "20", "21", "30", "31", "40", "41", "70", "71"});
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(num, 5);
    EXPECT_EQ(types[2], 0);
    EXPECT_EQ(x[2], 20.0f);
    EXPECT_EQ(y[2], 21.0f);
    // Added peaks carry zero intensity and sigma, but they do get a positive d.
    EXPECT_EQ(in[2], 0.0f);
    EXPECT_EQ(sg[2], 0.0f);
    EXPECT_GT(d[2], 0.0f);
    EXPECT_EQ(x[4], 40.0f);

    // Two removals in one go, the later peaks moving up.
    edit({"REMOVE PEAKS", "2", "11", "11", "31", "30"});
    ASSERT_EQ(num, 3);
    EXPECT_EQ(x[0], 50.0f);
    EXPECT_EQ(x[1], 20.0f);
    EXPECT_EQ(x[2], 40.0f);
}

TEST_F(PeakSearch, EditZoomAndFullKeepTheRegion)
{
    int num = 0;
    std::vector<int> types(5);
    std::vector<float> v(5);
    // FULL UN-ZOOM resets the region to the whole data set, here the 100 x 90 extent given to
    // image(), not the N by N of the arrays.
    replay({"FULL UN-ZOOM", "EXIT"});
    xs = 10, ys = 10, xe = 20, ye = 20;
    QtoDataSet set = image(100, 90);
    QtoPeakList peaks{5, num, 0, 0, types.data(), v.data(), v.data(), v.data(), v.data(), v.data()};
    qto_editpeaks(false, {N, N}, set, mask.data(), peaks, status);
    keep(set);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(xs, 1);
    EXPECT_EQ(ys, 1);
    EXPECT_EQ(xe, 100);
    EXPECT_EQ(ye, 90);
}

} // namespace
