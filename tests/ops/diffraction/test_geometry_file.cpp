// The geometry parameter file: what SAVE GEOMETRY writes, what LOAD
// GEOMETRY makes of ordinary and odd files, and the geometry store.
#include "geometry_fixture.hpp"

#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"
#include "tg/tg_internal.hpp"

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>

namespace {

// These are the seven keys that SAVE GEOMETRY writes first, in this order, and that LOAD GEOMETRY
// puts into the geometry store. The pixel sizes and region lines of the file come back through the
// load's arguments and are checked there.
const char* const KEYS[] = {"WAVELENGTH",        "SAMPLE_DISTANCE", "TILT_ROTATION", "TILT_ANGLE",
                            "DETECTOR_ROTATION", "X_BEAM_CENTRE",   "Y_BEAM_CENTRE"};

void write(const std::string& path, const std::string& text)
{
    // The text is written exactly as given, in binary so newlines are not translated. The
    // temporary stream closes at the end of the statement, so the file is complete before the load
    // reads it.
    std::ofstream(path, std::ios::binary) << text;
}

using GeometryFile = GeometryTest;

TEST_F(GeometryFile, InquiryWithoutKeysKeepsTheCallersValues)
{
    QtoGeometry g{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f};
    std::int32_t status = STATUS_GOOD;
    // With no geometry keys in the store, the inquiry leaves every field as the caller set it, so
    // a caller can preload its own defaults.
    qto_inq_geometry(g, status);
    EXPECT_EQ(g, (QtoGeometry{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f}));

    const QtoGeometry stored{511.25f, 498.5f, 0.15f, 0.7093243e-10f, 0.5f, -0.02f, 0.01f};
    // Once qto_set_geometry has stored values, the same inquiry returns them all unchanged.
    qto_set_geometry(stored, status);
    qto_inq_geometry(g, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(g, stored);
}

TEST_F(GeometryFile, SaveOnAnEmptyDatabaseWritesTheDefaults)
{
    const std::string path = dir_.file("empty.geo");
    // The only question asked is the file name, answered with the path.
    answer(path + "\n");
    std::int32_t status = STATUS_GOOD;
    // The arrays are 100 by 50, with region X 3 to 11 and Y 5 to 21. The beam centres written are
    // the region's midpoints: (3 + 11) / 2 = 7 and (5 + 21) / 2 = 13. The other five keys show the
    // values used when the store is empty.
    qto_savegeometry(100, 50, 3, 5, 11, 21, 1.0e-4f, 1.5e-4f, status);
    EXPECT_EQ(status, STATUS_GOOD);
    // The region lines carry their integers right-aligned in ten columns. The floats 1e-04 and
    // 0.00015 show that short values are not padded to nine digits.
    EXPECT_EQ(qtest::read_file(path), "! QALTO Experimental Geometry Parameter File\n"
                                      " \n"
                                      "WAVELENGTH = 1.488e-10\n"
                                      "SAMPLE_DISTANCE = 0.2\n"
                                      "TILT_ROTATION = 0\n"
                                      "TILT_ANGLE = 0\n"
                                      "DETECTOR_ROTATION = 0\n"
                                      "X_BEAM_CENTRE = 7\n"
                                      "Y_BEAM_CENTRE = 13\n"
                                      "X_PIXEL_SIZE = 1e-04\n"
                                      "Y_PIXEL_SIZE = 0.00015\n"
                                      "X_START_ELEMENT =          3\n"
                                      "Y_START_ELEMENT =          5\n"
                                      "X_END_ELEMENT =         11\n"
                                      "Y_END_ELEMENT =         21\n");
    // Saving stores nothing.
    for (const char* k : KEYS) EXPECT_FALSE(key(k)) << k;
}

// Every value comes back bit for bit, also those that need nine digits.
TEST_F(GeometryFile, RoundTripRestoresKeysPixelSizesAndRegionBitForBit)
{
    // The pixel sizes travel beside the geometry because SAVE and LOAD take them as arguments, not
    // from the store.
    struct Case {
        QtoGeometry stored;
        float x_pixel_size, y_pixel_size;
    };
    // The third case also holds the smallest normal float, as the last geometry value, and the
    // smallest subnormal float, as the Y pixel size.
    const Case cases[] = {
        {{1023.456f, 987.6543f, 0.1234567f, 0.7093243e-10f, 1.234567f, -0.0123456f, 0.0345678f}, 7.91234e-5f,
         8.12345e-5f},
        // A beam centre found to a thousandth of a pixel, five digits lost 0.04.
        {{1023.737f, 1024.2621f, 0.2f, 1.5498e-10f, 0.0f, 0.0f, 0.0f}, 1.0e-4f, 1.0e-4f},
        // Values one step above round ones need nine digits.
        {{std::nextafter(1023.7f, 2000.0f), std::nextafter(0.1f, 1.0f), std::nextafter(0.15f, 0.0f),
          std::nextafter(1.0e-10f, 1.0f), -std::nextafter(1.5707964f, 0.0f), std::nextafter(-0.3f, 0.0f),
          std::numeric_limits<float>::min()},
         std::nextafter(7.5e-5f, 1.0f), std::numeric_limits<float>::denorm_min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.x_beam_centre);
        // Each case starts from an empty store, so values left from the previous case cannot pass
        // for this one's.
        io_database_reset_for_tests();
        std::int32_t status = STATUS_GOOD;
        qto_set_geometry(c.stored, status);
        const std::string path = dir_.file("round.geo");
        // There are two answers: the file name for the save, then the same name for the load.
        answer(path + "\n" + path + "\n");
        // The region limits 17, 33, 2000 and 1999 all differ, so a start and end, or X and Y,
        // swapped on the way would show.
        qto_savegeometry(2048, 2048, 17, 33, 2000, 1999, c.x_pixel_size, c.y_pixel_size, status);
        ASSERT_EQ(status, STATUS_GOOD);

        // Emptying the store between save and load means every key checked afterwards can only
        // have come from the file.
        io_database_reset_for_tests();
        // The in-out arguments start at values unlike the file's, so a line the load skipped would
        // leave them as they are and fail.
        int xs = 1, ys = 1, xe = 2, ye = 2;
        float xps = 1.0f, yps = 1.0f;
        qto_loadgeometry(2048, 2048, xs, ys, xe, ye, xps, yps, status);
        ASSERT_EQ(status, STATUS_GOOD);
        const QtoGeometry& g = c.stored;
        const float expected[] = {g.wavelength, g.sample_distance, g.tilt_rotation, g.tilt_angle,
                                  g.detector_rotation, g.x_beam_centre, g.y_beam_centre};
        for (std::size_t k = 0; k < std::size(KEYS); ++k) {
            ASSERT_TRUE(key(KEYS[k])) << KEYS[k];
            // Bit patterns are compared instead of float equality, so even the sign of a zero and
            // a subnormal must survive the text form.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(*key(KEYS[k])), std::bit_cast<std::uint32_t>(expected[k]))
                << KEYS[k] << " " << *key(KEYS[k]) << " " << expected[k];
        }
        EXPECT_EQ(std::bit_cast<std::uint32_t>(xps), std::bit_cast<std::uint32_t>(c.x_pixel_size)) << xps;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(yps), std::bit_cast<std::uint32_t>(c.y_pixel_size)) << yps;
        EXPECT_EQ((std::array{xs, ys, xe, ye}), (std::array{17, 33, 2000, 1999}));
        // A clean round trip prints no warning; a run with no output at all also passes.
        EXPECT_TRUE(lines().empty() || text().find("WARNING") == std::string::npos) << text();
    }
}

TEST_F(GeometryFile, OddFiles)
{
    const std::string title = "! QALTO Experimental Geometry Parameter File";
    struct Case {
        const char* what;
        std::string content; // "" with missing: no file at all
        bool missing;
        std::map<std::string, float> keys; // the keys set afterwards (all others absent)
        std::array<int, 4> region;
        std::array<float, 2> pixel_sizes;
        std::string message;
    };
    // Every case starts from region0 and pixels0, and expecting them back shows the file changed
    // nothing. For the clipping case, the expected {1, 50, 100, 50} means: X start 0 is raised to
    // 1, X end 500 is lowered to the 100 columns, Y start 60 is lowered to the 50 rows, and Y end
    // 40 also ends at 50. In the case inside the arrays, only the two limits the file names
    // replace those of region0.
    const std::array<int, 4> region0 = {5, 6, 20, 30};
    const std::array<float, 2> pixels0 = {1.0e-4f, 1.0e-4f};
    // The title must begin the file exactly, though trailing blanks are allowed. Keys are matched
    // in upper case only and need the equals sign as a separate token; commas separate like
    // blanks. A later line overrides an earlier one. One extra token after a value is ignored, but
    // a line of more than twenty tokens sets nothing. Non-numbers, 2.5 for an element, empty
    // values and a lone key are ignored.
    const Case cases[] = {
        {"title and wavelength only", title + "\n\nWAVELENGTH = 1.5e-10\n", false, {{"WAVELENGTH", 1.5e-10f}},
         region0, pixels0, ""},
        {"equals sign without blanks", title + "\nWAVELENGTH=1e-10\n", false, {}, region0, pixels0, ""},
        {"key in lower case", title + "\nwavelength = 1e-10\n", false, {}, region0, pixels0, ""},
        {"blank before the title", " " + title + "\nWAVELENGTH = 1e-10\n", false, {}, region0, pixels0,
         "WARNING: File is not a QALTO geometry file"},
        {"empty file", "", false, {}, region0, pixels0, "WARNING: File is not a QALTO geometry file"},
        {"no file", "", true, {}, region0, pixels0, "WARNING: File not found"},
        {"title with trailing blanks, commas, more tokens, last value wins",
         title + "   \nTILT_ANGLE = 0.01\nTILT_ANGLE,=,0.02\nX_PIXEL_SIZE = 5.0e-5 metres\n", false,
         {{"TILT_ANGLE", 0.02f}}, region0, {5.0e-5f, 1.0e-4f}, ""},
        {"values that are no numbers and short lines",
         title + "\nSAMPLE_DISTANCE = abc\nY_END_ELEMENT = 2.5\nX_BEAM_CENTRE =\nY_PIXEL_SIZE\n", false, {},
         region0, pixels0, ""},
        {"more than twenty tokens", title + "\nWAVELENGTH = 2e-10 a b c d e f g h i j k l m n o p q r\n", false, {},
         region0, pixels0, ""},
        {"a directory", "", true, {}, region0, pixels0, "WARNING: File is not a QALTO geometry file"},
        // Fault: limits beyond the arrays were taken as they stood.
        {"region beyond the arrays",
         title + "\nX_START_ELEMENT = 0\nX_END_ELEMENT = 500\nY_START_ELEMENT = 60\nY_END_ELEMENT = 40\n", false,
         {}, {1, 50, 100, 50}, pixels0,
         "WARNING: The region of the file lies outside the arrays: it has been clipped"},
        {"region inside the arrays", title + "\nX_START_ELEMENT = 2\nY_END_ELEMENT = 50\n", false, {},
         {2, 6, 20, 50}, pixels0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qtest::reset_dialogue();
        qtest::TerminalCapture capture;
        const std::string path = dir_.file("odd.geo");
        // The directory case leaves a directory at this same path, which a later case's write
        // would fail on unless it is removed.
        std::filesystem::remove_all(path);
        // Here the path exists but is a directory, so the expected warning is the
        // not-a-geometry-file one, not file-not-found.
        if (std::string_view(c.what) == "a directory") std::filesystem::create_directory(path);
        else if (!c.missing) write(path, c.content);
        qtest::Answers answers(path + "\n");
        std::array<int, 4> region = region0;
        std::array<float, 2> pixels = pixels0;
        std::int32_t status = STATUS_GOOD;
        // The arrays are 100 by 50, which sets the limits the region cases are clipped to.
        qto_loadgeometry(100, 50, region[0], region[1], region[2], region[3], pixels[0], pixels[1], status);
        // The status stays good in every case, even for missing, empty or foreign files; problems
        // are reported only through warning lines.
        EXPECT_EQ(status, STATUS_GOOD);
        for (const char* k : KEYS) {
            const auto it = c.keys.find(k);
            // A key the case does not list must be absent, so a rejected line must leave the store
            // untouched.
            if (it == c.keys.end()) EXPECT_FALSE(key(k)) << k;
            else EXPECT_EQ(key(k), it->second) << k;
        }
        EXPECT_EQ(region, c.region);
        EXPECT_EQ(pixels, c.pixel_sizes);
        const auto out = capture.lines();
        if (!c.message.empty()) EXPECT_TRUE(qtest::has_line(out, c.message)) << capture.text();
        else EXPECT_EQ(capture.text().find("WARNING"), std::string::npos) << capture.text();
    }
}

TEST_F(GeometryFile, RegionOutsideTheArraysIsRefusedBeforeAsking)
{
    struct Case {
        int xs, ys, xe, ye;
        std::int32_t code;
    };
    // Faults in X give ST_QTO + 5: a start below 1, a start after the end, or an end past the 100
    // columns. The same faults in Y give ST_QTO + 6, with 50 rows.
    const Case cases[] = {{0, 1, 10, 10, ST_QTO + 5}, {5, 1, 4, 10, ST_QTO + 5}, {1, 1, 101, 10, ST_QTO + 5},
                          {1, 0, 10, 10, ST_QTO + 6}, {1, 9, 10, 8, ST_QTO + 6}, {1, 1, 10, 51, ST_QTO + 6}};
    for (const Case& c : cases) {
        std::int32_t status = STATUS_GOOD;
        qto_savegeometry(100, 50, c.xs, c.ys, c.xe, c.ye, 1.0e-4f, 1.0e-4f, status);
        EXPECT_EQ(status, c.code);
    }
    // The region is checked before the file-name question, so the terminal stays empty.
    EXPECT_EQ(text(), ""); // nothing asked
}

// Fault: a file that could not be written ended the command silently, then
// with a warning and a good status (a running macro went on).
TEST_F(GeometryFile, UnwritableFileIsWarnedAboutByNameAndLeavesNoTrace)
{
    const std::string in_missing_dir = dir_.file("no/such/dir.geo");
    const std::string directory = dir_.file("adirectory");
    std::filesystem::create_directory(directory);
    // There are two ways the write fails: the parent directory does not exist, or the path itself
    // is a directory.
    for (const std::string& path : {in_missing_dir, directory}) {
        answer(path + "\n");
        std::int32_t status = STATUS_GOOD;
        qto_savegeometry(10, 10, 1, 1, 10, 10, 1.0e-4f, 1.0e-4f, status);
        // The failure shows in the status as ST_QTO + 1010, not only as a warning, so a macro
        // stops.
        EXPECT_EQ(status, ST_QTO + 1010);
        EXPECT_TRUE(qtest::has_line(lines(), "WARNING: Problem writing the geometry file " + path)) << text();
    }
    EXPECT_TRUE(std::filesystem::is_directory(directory));
    // Only "adirectory" may remain in the test directory; the "no" parent of the first path is
    // never created.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.path())) ++entries;
    EXPECT_EQ(entries, 1); // no temporary file left behind
}

// LOAD GEOMETRY read its file on the unit of the open PostScript file and
// so closed that file: the pages printed before were lost.
TEST_F(GeometryFile, LoadWhileAPostScriptFileIsOpenKeepsThatFile)
{
    const std::string geo = dir_.file("g.geo");
    answer(geo + "\n");
    std::int32_t status = STATUS_GOOD;
    // The geometry file is written before any graphics are open, so the later load has a real file
    // to read.
    qto_savegeometry(10, 10, 1, 1, 10, 10, 1.0e-4f, 1.0e-4f, status);
    ASSERT_EQ(status, STATUS_GOOD);

    // This builds the state the load must cope with: graphics open on the no-terminal device, with
    // a PostScript file open.
    tg_reset_for_tests();
    gs_reset_for_tests();
    tg_default_drivers();
    gs_open_noterm(status);
    const std::string ps = dir_.file("p.ps");
    gs_open_ps(ps, status);
    ASSERT_EQ(status, STATUS_GOOD);
    answer(geo + "\n");
    int xs = 0, ys = 0, xe = 0, ye = 0;
    float xps = 0.0f, yps = 0.0f;
    qto_loadgeometry(10, 10, xs, ys, xe, ye, xps, yps, status);
    EXPECT_EQ(status, STATUS_GOOD);
    gs_close_ps(status);
    EXPECT_EQ(status, STATUS_GOOD);
    // Finding the end marker shows the PostScript file was still open after the load and was
    // closed normally.
    EXPECT_NE(qtest::read_file(ps).find("% End of PostScript file"), std::string::npos);
    gs_close_graphics(status);
    // Resetting again lets later tests start without graphics state.
    tg_reset_for_tests();
    gs_reset_for_tests();
}

TEST_F(GeometryFile, EachCommandRemembersItsOwnFileName)
{
    const std::string saved = dir_.file("saved.geo");
    std::int32_t status = STATUS_GOOD;
    // There are three answers: the name for the first save, then empty lines that take the offered
    // default at each of the next two questions.
    answer(saved + "\n\n\n");
    qto_savegeometry(10, 10, 1, 1, 10, 10, 1.0e-4f, 1.0e-4f, status);
    int xs = 1, ys = 1, xe = 10, ye = 10;
    float xps = 1.0e-4f, yps = 1.0e-4f;
    qto_savegeometry(10, 10, 1, 1, 10, 10, 1.0e-4f, 1.0e-4f, status); // default: the last saved name
    qto_loadgeometry(10, 10, xs, ys, xe, ye, xps, yps, status);        // default: qalto.geo
    EXPECT_EQ(status, STATUS_GOOD);
    const std::string out = text();
    // Both defaults must appear in the prompts, showing that saving under a name leaves the load's
    // default untouched.
    EXPECT_NE(out.find("GEOMETRY FILE NAME [" + saved + "]"), std::string::npos) << out;
    EXPECT_NE(out.find("GEOMETRY FILE NAME [qalto.geo]"), std::string::npos) << out;
}

} // namespace
