// The input and output front ends and format recognition, in-process:
// recognition over a table of files, the keyboard menu's defaults, the
// common ending and overrides, series input, the tables' refusals, and
// the report of a writer's failure.
#include "fio_fixture.hpp"
#include "tiff_fixture.hpp"

#include "gs/gs.hpp"

#include <algorithm>
#include <fstream>

namespace {

using fiotest::FioTest;

// Each test starts and ends with the input and output front ends reset, because they remember
// earlier answers (such as the last menu format) that would otherwise become the next test's
// defaults.
class Front : public FioTest {
protected:
    void SetUp() override
    {
        FioTest::SetUp();
        fio_input_reset_for_tests();
        fio_output_reset_for_tests();
    }
    void TearDown() override
    {
        // The front ends are also reset on the way out, so tests that run later do not inherit the
        // remembered state.
        fio_input_reset_for_tests();
        fio_output_reset_for_tests();
        FioTest::TearDown();
    }
};

void put_file(const std::string& path, const std::string& content)
{
    // The stream is temporary, so the file is flushed and closed when the statement ends, before
    // recognition reads it; binary mode writes the content byte for byte.
    std::ofstream(path, std::ios::binary) << content;
}

std::string padded(std::string text, std::size_t size, char fill = ' ')
{
    // resize either pads with FILL or truncates; for example, "FORMAT :        86" padded to 80
    // gives one 80-byte header line.
    text.resize(size, fill);
    return text;
}

std::string key_text(std::string_view key)
{
    int length = 0, retstat = -9;
    std::string value;
    std::int32_t status = STATUS_GOOD;
    io_inq_keyvalue(key, length, value, retstat, status);
    // Any non-zero retstat gives "(absent)", so a missing key is compared as one fixed string.
    return retstat == 0 ? std::string(io_used(value)) : "(absent)";
}

using fiotest::Arrays;

// A ".qto" file of 3 by 2 values, FIRST + index, with the pixel sizes given.
void write_qto(const std::string& path, float first, float x_pixel, float y_pixel)
{
    std::vector<float> data(6), x_axis{0.5f, 1.5f, 2.5f}, y_axis{10.0f, 20.0f};
    // Values are FIRST + index in row order: FIRST = 7 gives 7 to 12, so point (3, 2), index 5,
    // holds 12.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = first + static_cast<float>(i);
    // The leading false makes the writer ask for the file name, which this answer supplies.
    qtest::Answers answers(path + "\n");
    qtest::TerminalCapture capture;
    std::int32_t status = STATUS_GOOD;
    int retstat = -9;
    fio_out_qalto(false, "", 3, 2, 1, 1, 3, 2, x_axis.data(), y_axis.data(), data.data(), nullptr, "T", "X", "Y",
                  "Z", false, x_pixel, y_pixel, retstat, status);
    // An ASSERT here only returns from this helper, so the calling test goes on after a failed
    // write.
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(retstat, 0);
}

// ---- Recognition ----------------------------------------------------------

struct RecognitionCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files; // the first is the one named
    const char* menu_answer;  // answers to the format menu ("" not asked)
    // Expected retstat of fio_file_type; the cases use 0 when a format was found and 1 when none
    // was.
    int retstat;
    const char* format;       // expected FORMAT ("unchanged" when none)
    const char* file_name;    // expected FILE_NAME (relative)
    const char* line;         // a line that must be written ("" none)
};

// An 80-byte line giving version 86, padded out to 1024 bytes; bruker100 is the 80-byte line alone
// and gives a different version.
const std::string bruker86 = padded("FORMAT :        86", 80) + padded("", 944);
const std::string bruker100 = padded("FORMAT :       100", 80);
// 1024 bytes that start with a brace: in the cases this makes ".img" ADSC and ".kvz" TEVRA, while
// plain1024, of the same size without the brace, makes ".kvz" BINARY.
const std::string brace1024 = padded("{\nHEADER_BYTES=512;", 1024);
const std::string plain1024 = padded("x", 1024);

// Only the first file of a case is named to recognition; the others are companions, and
// recognition can replace the name with one of them, e.g. "image.img" becomes "image.INF" and
// "run5hm" becomes "run5".
const RecognitionCase recognition_cases[] = {
    {"numbered frame without the keyword goes to the menu", {{"frame.001", padded("TITLE  :x", 80)}}, "TIFF\n",
     0, "TIFF", "frame.001", ""},
    {"numbered frame of version 86", {{"frame.001", bruker86}}, "", 0, "BRUKER", "frame.001", ""},
    {"numbered frame of another version warns", {{"frame.002", bruker100}}, "", 0, "BRUKER", "frame.002",
     "         version number appears to have changed !?!?"},
    {"unreadable numbered frame goes on to the menu", {{"short.001", "FORMAT"}}, "CANCEL\n", 1, "unchanged",
     "short.001", "WARNING: Error in inputting header line"},
    {"img beside an upper-case INF", {{"image.img", plain1024}, {"image.INF", "x"}}, "", 0, "FUJI BAS-2000",
     "image.INF", ""},
    {"img beside a lower-case inf", {{"image.img", plain1024}, {"image.inf", "x"}}, "", 0, "FUJI BAS-2000",
     "image.inf", ""},
    {"short img alone is Hamamatsu", {{"image.img", padded("{", 600)}}, "", 0, "HAMAMATSU PHOTONICS",
     "image.img", ""},
    {"img with a brace is ADSC", {{"adsc.img", brace1024}}, "", 0, "ADSC", "adsc.img", ""},
    {"hm file beside its header", {{"run5hm", "x"}, {"run5", "x"}}, "", 0, "GAS 2-D DETECTOR (NARV)", "run5", ""},
    {"header beside its hm file", {{"run5", "x"}, {"run5hm", "x"}}, "", 0, "GAS 2-D DETECTOR (NARV)", "run5", ""},
    {"no extension and no companion", {{"lonely", "x"}}, "BINARY\n", 0, "BINARY", "lonely", ""},
    {"kvz without a brace is binary", {{"a.kvz", plain1024}}, "", 0, "BINARY", "a.kvz",
     "QALTO will try to input the file as a binary file"},
    {"kvz with a brace", {{"b.kvz", brace1024}}, "", 0, "TEVRA", "b.kvz", ""},
    {"extension is lowered", {{"data.TIF", "x"}}, "", 0, "TIFF", "data.TIF", ""},
    {"extension compared whole", {{"data.tiff2", "x"}}, "CANCEL\n", 1, "unchanged", "data.tiff2", ""},
    {"info beside its data file", {{"scan.info", "x"}, {"scan", "x"}}, "", 0, "BINARY", "scan", ""},
    {"info without its data file", {{"scan.info", "x"}}, "", 1, "unchanged", "scan.info", ""},
    {"own format", {{"x.qto", "x"}}, "", 0, "QALTO STANDARD FORMAT", "x.qto", ""},
    {"mar sizes", {{"x.mar3450", "x"}}, "", 0, "MAR FORMAT", "x.mar3450", ""},
    {"binary extensions", {{"x.cor2", "x"}}, "", 0, "BINARY", "x.cor2", ""},
    {"dark frames", {{"x._dk", "x"}}, "", 0, "BRUKER", "x._dk", ""},
    {"help and list, then a format", {{"x.unknown", "x"}}, "?\nHELP\nQALTO\n", 0, "QALTO STANDARD FORMAT",
     "x.unknown", "is not known from it's file extension type. You can"},
    {"escape from the menu", {{"x.unknown", "x"}}, "\\\\\n", 1, "unchanged", "x.unknown", ""},
};

TEST_F(Front, RecognitionByNamesCompanionsAndContents)
{
    for (const RecognitionCase& c : recognition_cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so one case's companion files cannot sway another case.
        qtest::TempDir files;
        for (const auto& [name, content] : c.files) put_file(files.file(name), content);
        std::string file_name = files.file(c.files.front().first);
        std::string format = "unchanged";
        int retstat = -9;
        // status belongs to the fixture and is shared by all the cases, so each case starts from
        // good.
        status = STATUS_GOOD;
        qtest::Answers answers(c.menu_answer);
        qtest::TerminalCapture capture;
        fio_file_type(file_name, retstat, format, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(retstat, c.retstat);
        EXPECT_EQ(format, c.format);
        // The name is compared because recognition may move it to a companion file.
        EXPECT_EQ(file_name, files.file(c.file_name));
        if (*c.line != '\0') {
            EXPECT_TRUE(qtest::has_line(capture.lines(), c.line)) << capture.text();
        }
        // The menu is asked exactly when the case gives answers.
        EXPECT_EQ(capture.text().find("SELECT FILE FORMAT:") != std::string::npos, *c.menu_answer != '\0');
        // Recognition leaves the input stream closed for the reader.
        int open_retstat = -9, file_id = 0;
        fio_fileopen(files.file(c.files.front().first), "READ", open_retstat, file_id, status);
        EXPECT_EQ(open_retstat, 0);
        // The stream opened for the check is closed again, so the next case can open its own.
        fio_fileclosec(FIO_INPUT_STREAM, open_retstat);
    }
}

// Every name recognition gives by extension is one the graphical front end
// dispatches on (a misspelt name would only say "Unknown file format").
TEST_F(Front, EveryRecognisedFormatIsAGraphicalInputFormat)
{
    int count = 0;
    // count is set by the call to the number of rows in the graphical table.
    const FioInputFormat* gui = fio_gui_input_table(count);
    const char* const extensions[] = {"_ff", "gel", "bin", "cor", "corr", "final", "bsl", "mrv", "image", "inf",
                                      "qto", "mar1200", "mar1600", "mar1800", "mar2000", "mar2300", "osc", "pck",
                                      "pmi", "spe", "tif", "tiff", "mccd"};
    for (const char* extension : extensions) {
        SCOPED_TRACE(extension);
        // The file is never created: every one of these extensions must be recognised from the
        // name alone, with no menu answers queued.
        std::string name = dir.file(std::string("x.") + extension);
        std::string format;
        int retstat = -9;
        fio_file_type(name, retstat, format, status);
        ASSERT_EQ(retstat, 0);
        EXPECT_TRUE(std::any_of(gui, gui + count, [&](const FioInputFormat& row) { return format == row.name; }))
            << format;
    }
    // And so is every format the menu offers.
    for (const char* item : {"2-D ASCII", "ADSC", "BINARY", "BRUKER", "BSL/OTOKO", "MORVANE", "QALTO", "FUJI (BAS)",
                             "HAMAMATSU", "IMAGEQUANT", "TEVRA", "MAR", "MAR-PCK", "PHOTOMETRICS", "PRINCETON",
                             "RIGAKU R-AXIS", "TIFF"}) {
        SCOPED_TRACE(item);
        std::string name = dir.file("x.unknown");
        std::string format;
        int retstat = -9;
        // The queued answer is the menu item; "x.unknown" has no recognised extension, so the menu
        // is always asked here.
        qtest::Answers answers(std::string(item) + "\n");
        qtest::TerminalCapture capture;
        fio_file_type(name, retstat, format, status);
        ASSERT_EQ(retstat, 0);
        EXPECT_TRUE(std::any_of(gui, gui + count, [&](const FioInputFormat& row) { return format == row.name; }))
            << format;
    }
}

TEST_F(Front, ContentTestsReportShortAndMissingFiles)
{
    put_file(dir.file("short"), "{");
    int retstat = -9;
    qtest::TerminalCapture capture;
    fio_is_adsc(dir.file("short"), retstat, status);
    // This one-byte file gives -3 from the ADSC content test, while a missing file only has to
    // give a non-zero retstat.
    EXPECT_EQ(retstat, -3);
    fio_is_tevra(dir.file("missing"), retstat, status);
    EXPECT_NE(retstat, 0);
    EXPECT_TRUE(qtest::has_line(capture.lines(), "WARNING: Error in opening file"));
    fio_is_bruker(dir.file("missing"), retstat, status);
    EXPECT_NE(retstat, 0);
    // These failures show in retstat and the printed warning, never in status.
    EXPECT_EQ(status, STATUS_GOOD);
}

// ---- Keyboard input ---------------------------------------------------------

TEST_F(Front, FirstDefaultByArrayWidthThenTheLastAnswerButNeverTheList)
{
    struct Case {
        int x, y;
        const char* first_default;
    };
    // The first default depends on both dimensions: 1000 by 1 and 1000 by 2 give different
    // formats.
    const Case cases[] = {{2048, 1, "FUJI BAS-2000"},
                          {1000, 1, "1-D ASCII FREE FORMAT"},
                          {1000, 2, "QALTO STANDARD FORMAT"},
                          {512, 1, "GAS 2-D DETECTOR (NARV)"},
                          {1152, 1, "IMAGEQUANT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_default);
        // Reset inside the loop: otherwise the previous case's last answer, PMC FORMAT, would be
        // this case's first default.
        fio_input_reset_for_tests();
        Arrays a(c.x, c.y);
        status = STATUS_GOOD;
        // First call: "?" gets the list and the same question again, then PMC FORMAT fails to
        // read; second call: the default is now PMC FORMAT, and "?" and HELP are asked with that
        // default, never becoming it.
        qtest::Answers answers("?\nPMC FORMAT\n?\nHELP\n");
        qtest::TerminalCapture capture;
        a.keyboard_input(status);
        a.keyboard_input(status);
        EXPECT_EQ(status, STATUS_GOOD);
        const std::string text = capture.text();
        const std::string first = std::string("FILE FORMAT [") + c.first_default + "]:?\n";
        // The question after "?" offers the same default again.
        const auto at = text.find(first);
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_NE(text.find(std::string("FILE FORMAT [") + c.first_default + "]:PMC FORMAT"), std::string::npos);
        EXPECT_NE(text.find("FILE FORMAT [PMC FORMAT]:?\n"), std::string::npos) << text;
        EXPECT_NE(text.find("FILE FORMAT [PMC FORMAT]:HELP"), std::string::npos) << text;
        EXPECT_EQ(text.find("FILE FORMAT [?]"), std::string::npos);
        // Neither call read any data, so the arrays stay undefined.
        EXPECT_FALSE(a.defined);
    }
}

TEST_F(Front, GoodReadRecordsFormatPixelSizesAndOverload)
{
    const std::string file = dir.file("in.qto");
    int db = 0;
    // The overload is set to 1234.5 while the file is written and then to 1, so the 1234.5
    // expected after reading can only come from the file.
    io_set_rkeyvalue("#OVERLOAD_VALUE", 1234.5f, db, status);
    write_qto(file, 7.0f, 5.0e-5f, 7.5e-5f);
    io_set_rkeyvalue("#OVERLOAD_VALUE", 1.0f, db, status);
    // The arrays are bigger than the 3 by 2 file and rows are 4 apart, so point (3, 2) is index 4
    // + 2.
    Arrays a(4, 3);
    {
        qtest::Answers answers("QALTO\n" + file + "\n");
        qtest::TerminalCapture capture;
        a.keyboard_input(status);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(a.defined);
    EXPECT_EQ(a.xnum, 3);
    EXPECT_EQ(a.ynum, 2);
    EXPECT_EQ(a.data[0], 7.0f);
    EXPECT_EQ(a.data[4 + 2], 12.0f); // (3, 2)
    EXPECT_EQ(a.y_axis[1], 20.0f);
    EXPECT_EQ(a.file_name, file);
    EXPECT_FLOAT_EQ(a.x_pixel, 5.0e-5f);
    EXPECT_EQ(key_text("#INPUT_FORMAT"), "QALTO STANDARD FORMAT");
    EXPECT_EQ(key_text("#OVERLOAD_VALUE"), io_rtoc_exact(1234.5f));
    EXPECT_EQ(key_text("X_PIXEL_SIZE"), io_rtoc_exact(5.0e-5f));
    EXPECT_EQ(key_text("Y_PIXEL_SIZE"), io_rtoc_exact(7.5e-5f));
}

// One TIFF file through both front ends: the same image, recorded with the
// overload value of each front end's row.
TEST_F(Front, TiffThroughBothFrontEndsRecordsEachRowsOverload)
{
    const std::string file = dir.file("in.tif");
    fiotest::write_bytes(file, tifftest::build_tiff(tifftest::TiffLayout{}));
    struct Case {
        const char* what;
        bool keyboard;
        float overload;
    };
    // The keyboard and graphical rows of TIFF carry different overload values, and each read must
    // record its own row's value.
    for (const Case& c : {Case{"keyboard", true, 1.7e38f}, Case{"graphical", false, 65334.5f}}) {
        SCOPED_TRACE(c.what);
        // Reset per case, so the keyboard case's answers are not offered as defaults to the
        // graphical one.
        fio_input_reset_for_tests();
        Arrays a(4, 3);
        // The graphical read with FIO_NAMED_FILE takes this name and asks no file question.
        a.file_name = file;
        status = STATUS_GOOD;
        {
            // The keyboard asks the rebinning and the region (defaults).
            qtest::Answers answers("TIFF\n" + file + "\n\n\n\n\n\n\n");
            qtest::TerminalCapture capture;
            if (c.keyboard) a.keyboard_input(status);
            else a.gui_input(FIO_NAMED_FILE, status);
        }
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_TRUE(a.defined);
        EXPECT_EQ(a.xnum, 4);
        EXPECT_EQ(a.ynum, 3);
        EXPECT_EQ(a.data[0], 31.0f); // the picture's bottom row is row 1: c + 10 r at (1, 3)
        EXPECT_EQ(key_text("#INPUT_FORMAT"), "TIFF");
        EXPECT_EQ(key_text("#OVERLOAD_VALUE"), io_rtoc_exact(c.overload));
    }
}

TEST_F(Front, OverridesReplacePixelSizesAndStoreDistance)
{
    const std::string file = dir.file("in.qto");
    write_qto(file, 1.0f, 5.0e-5f, 5.0e-5f);
    int db = 0;
    // The overrides are stored before reading, so they replace the 5e-5 pixel sizes written into
    // the file.
    io_set_lkeyvalue("OVERRIDE_PIXEL_SIZES", true, db, status);
    io_set_rkeyvalue("DEFAULT_X_PIXEL_SIZE", 1.25e-4f, db, status);
    io_set_rkeyvalue("DEFAULT_Y_PIXEL_SIZE", 2.0e-4f, db, status);
    io_set_lkeyvalue("OVERRIDE_DISTANCE", true, db, status);
    io_set_rkeyvalue("DEFAULT_SAMPLE_DISTANCE", 0.25f, db, status);
    Arrays a(4, 3);
    qtest::Answers answers("QALTO\n" + file + "\n");
    qtest::TerminalCapture capture;
    a.keyboard_input(status);
    ASSERT_EQ(status, STATUS_GOOD);
    // 1.25e-4 is printed times 1e6 as 125.000 Microns, and 2.0e-4 as 200.000.
    EXPECT_TRUE(qtest::has_line(capture.lines(), "NOTE: Over-riding X-pixel size to  125.000 Microns"));
    EXPECT_TRUE(qtest::has_line(capture.lines(), "      Over-riding Y-pixel size to  200.000 Microns"));
    EXPECT_FLOAT_EQ(a.y_pixel, 2.0e-4f);
    EXPECT_EQ(key_text("Y_PIXEL_SIZE"), io_rtoc_exact(2.0e-4f));
    EXPECT_EQ(key_text("SAMPLE_DISTANCE"), io_rtoc_exact(0.25f));
    // Only the distance override is stored; no wavelength key appears.
    EXPECT_EQ(key_text("WAVELENGTH"), "(absent)");
}

// Every keyboard and graphical row whose reader is not built refuses and
// changes nothing; every "read" row with a reader is found by its name.
TEST_F(Front, RowsWithoutReaderRefuseAndChangeNothing)
{
    int count = 0;
    const FioInputFormat* table = fio_input_table(count);
    // The table's size is fixed here, so adding or removing a row fails this test.
    ASSERT_EQ(count, 31);
    for (int i = 0; i < count; ++i) {
        const FioInputFormat& row = table[i];
        // Only "read" rows that have no reader are tried; rows that do have one are skipped.
        if (row.action != FioInputAction::read || row.reader != nullptr) continue;
        SCOPED_TRACE(row.name);
        Arrays a(4, 3);
        // defined and xnum are set beforehand, so the checks can see the refusal left them
        // unchanged.
        a.defined = true;
        a.xnum = 4;
        status = STATUS_GOOD;
        qtest::Answers answers(std::string(row.name) + "\n");
        qtest::TerminalCapture capture;
        a.keyboard_input(status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(capture.lines().back(), "WARNING: Not yet implemented");
        EXPECT_TRUE(a.defined);
        EXPECT_EQ(a.xnum, 4);
        EXPECT_EQ(a.file_name, "no_data.dat");
    }
    // A graphical format without its reader, reached through a file whose
    // extension names it (none left once every format is built).
    const FioInputFormat* gui = fio_gui_input_table(count);
    ASSERT_EQ(count, 18);
    const std::pair<const char*, const char*> by_extension[] = {
        {"BSL/OTOKO", "data.bsl"},  {"MAR FORMAT", "data.image"}, {"RIGAKU R-AXIS", "data.osc"},
        {"MAR-PCK", "data.pck"},    {"PHOTOMETRICS CCD FORMAT", "data.pmi"}, {"PRINCETON CCD FORMAT", "data.spe"}};
    std::string unbuilt;
    // The inner loop stops once a file is picked; after that the outer loop still runs but changes
    // nothing.
    for (const auto& [format, file] : by_extension)
        for (int i = 0; i < count && unbuilt.empty(); ++i)
            if (gui[i].reader == nullptr && std::string_view(gui[i].name) == format) unbuilt = file;
    // With every listed format built there is nothing left to try, and the test ends here.
    if (unbuilt.empty()) return;
    const std::string name = dir.file(unbuilt);
    put_file(name, "x");
    Arrays a(4, 3);
    a.defined = true;
    a.file_name = name;
    a.title = "old title";
    status = STATUS_GOOD;
    qtest::TerminalCapture capture;
    a.gui_input(FIO_NAMED_FILE, status);
    EXPECT_EQ(capture.lines().back(), "WARNING: Not yet implemented");
    EXPECT_TRUE(a.defined);
    EXPECT_EQ(a.title, "old title");
    EXPECT_EQ(a.file_name, name);
}

TEST_F(Front, FailedInputInCommandModeWithoutMacroKeepsGoing)
{
    Arrays a(4, 3);
    a.defined = true;
    qtest::Answers answers("QALTO\n" + dir.file("missing.qto") + "\n");
    qtest::TerminalCapture capture;
    a.keyboard_input(status);
    // Without a macro, a missing file leaves status good and only clears defined.
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_FALSE(a.defined);
    EXPECT_TRUE(qtest::has_line(capture.lines(), "WARNING: Error in opening file"));
    EXPECT_EQ(capture.text().find("Macro automatically terminated"), std::string::npos);
}

TEST_F(Front, FailedInputEndsARunningSequence)
{
    // Sequence mode is switched on first; the failed PMC input must switch it off.
    io_set_sequence_mode(true, status);
    Arrays a(4, 3);
    qtest::Answers answers("PMC\n");
    qtest::TerminalCapture capture;
    a.keyboard_input(status);
    bool sequence = true;
    io_inq_sequence_mode(sequence, status);
    EXPECT_FALSE(sequence);
    const std::vector<std::string> lines = capture.lines();
    const std::vector<std::string> expected = {
        "WARNING: Format support removed",
        "WARNING---WARNING---WARNING---WARNING---WARNING---WARNING---WARNING--WARNING",
        " ",
        "WARNING: File input failed during a sequence. Sequence terminated.",
        " ",
        "WARNING---WARNING---WARNING---WARNING---WARNING---WARNING---WARNING--WARNING"};
    ASSERT_GE(lines.size(), expected.size());
    // Only the last six lines are compared, because the menu's lines come before them.
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(expected.size()), lines.end()),
              expected);
}

// ---- Graphical input --------------------------------------------------------

TEST_F(Front, SeriesStepsNeedAFirstFileAndStopAtAMissingOne)
{
    write_qto(dir.file("s001.qto"), 1.0f, 1.0e-4f, 1.0e-4f);
    write_qto(dir.file("s002.qto"), 100.0f, 1.0e-4f, 1.0e-4f);
    Arrays a(4, 3);
    a.file_name = dir.file("s001.qto");
    {
        qtest::TerminalCapture capture;
        // A series step (1) before any file has been read is refused, even though file_name
        // already names s001.
        a.gui_input(1, status);
        EXPECT_TRUE(qtest::has_line(capture.lines(), "CAN'T INPUT ANOTHER FILE IN AN UNDEFINED SEQUENCE"));
        EXPECT_FALSE(a.defined);
    }
    {
        qtest::TerminalCapture capture;
        a.gui_input(FIO_NAMED_FILE, status);
        EXPECT_TRUE(qtest::has_line(capture.lines(), "File format = QALTO STANDARD FORMAT"));
    }
    ASSERT_TRUE(a.defined);
    EXPECT_EQ(a.title, "T");
    // The step moves from s001 to s002, which holds 100 to 105.
    a.gui_input(1, status);
    EXPECT_EQ(a.file_name, dir.file("s002.qto"));
    EXPECT_EQ(a.data[0], 100.0f);
    float x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    // gs_inq_idr reports 3 by 2 after the step, the size of the file just read.
    gs_inq_idr(x1, y1, x2, y2, status);
    EXPECT_EQ(x2, 3.0f);
    EXPECT_EQ(y2, 2.0f);
    {
        qtest::TerminalCapture capture;
        // The step moves the name on to s003 even though that file is missing, while defined and
        // the data keep s002's.
        a.gui_input(1, status);
        EXPECT_EQ(a.file_name, dir.file("s003.qto"));
        EXPECT_TRUE(qtest::has_line(capture.lines(), "FAILED TO FIND NEW \"SEQUENCE\" FILE:"));
    }
    EXPECT_TRUE(a.defined);
    EXPECT_EQ(a.data[0], 100.0f);
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_F(Front, ChosenFileIsRecognisedAndReadAndAnEscapeCancels)
{
    const std::string file = dir.file("c.qto");
    write_qto(file, 3.0f, 1.0e-4f, 1.0e-4f);
    Arrays a(4, 3);
    {
        // ".qto" is recognised from the extension, so only the file name needs answering.
        qtest::Answers answers(file + "\n");
        qtest::TerminalCapture capture;
        a.gui_input(FIO_CHOOSE_FILE, status);
    }
    EXPECT_TRUE(a.defined);
    EXPECT_EQ(a.data[0], 3.0f);
    EXPECT_EQ(key_text("#INPUT_FORMAT"), "QALTO STANDARD FORMAT");
    // The escape (two backslashes) cancels the choice, and the data read before is no longer
    // defined.
    qtest::Answers answers("\\\\\n");
    qtest::TerminalCapture capture;
    a.gui_input(FIO_CHOOSE_FILE, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_FALSE(a.defined);
}

// ---- Output ----------------------------------------------------------------

// A 2 by 2 data set titled "T", "X", "Y", "Z".
struct OutputArgs {
    std::vector<float> axis{0.5f, 1.5f}, data{1, 2, 3, 4};
    QtoDataSet set()
    {
        QtoDataSet s;
        s.xnumdat = s.ynumdat = 2;
        // The region is the whole 2 by 2 array.
        s.set_roi({1, 1, 2, 2});
        s.xaxis = s.yaxis = axis.data();
        s.data = data.data();
        s.title = "T", s.xlabel = "X", s.ylabel = "Y", s.zlabel = "Z";
        return s;
    }
};

void keyboard_output(OutputArgs& o, std::int32_t& status)
{
    fio_output("in.dat", QtoSizes{2, 2}, o.set(), false, status);
}

// The keyboard front end used to ignore a writer's RETSTAT, then only
// warned: a file not written is a bad status, which stops a macro.
TEST_F(Front, WriterFailureIsReportedByTheKeyboardFrontEnd)
{
    OutputArgs o;
    // The empty line takes the menu's default format; the path's directory does not exist, so the
    // file cannot be opened.
    qtest::Answers answers("\n" + dir.file("no/such/dir.qto") + "\n");
    qtest::TerminalCapture capture;
    keyboard_output(o, status);
    EXPECT_EQ(status, ST_FIO + 1000);
    EXPECT_EQ(capture.lines().back(), "WARNING: OUTPUT FILE COULD NOT BE OPENED");
}

TEST_F(Front, KeyboardOutputMenuRowsWithoutAWriter)
{
    struct Case {
        const char* answer;
        const char* last_line;
    };
    // CBF is only reported as unavailable, while NO HEADER FILES is a setting that becomes the
    // next menu's default.
    std::vector<Case> cases = {{"CBF", "WARNING: NOT PRESENTLY AVAILABLE"},
                               {"NO HEADER FILES", "FILE FORMAT [CBF]:NO HEADER FILES"}};
    int count = 0;
    const FioOutputFormat* table = fio_output_table(count);
    for (int i = 0; i < count; ++i)
        if (table[i].action == FioOutputAction::write && table[i].writer == nullptr)
            cases.push_back({table[i].name, "WARNING: Not yet implemented"});
    OutputArgs o;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        qtest::Answers answers(std::string(c.answer) + "\n");
        qtest::TerminalCapture capture;
        keyboard_output(o, status);
        EXPECT_EQ(status, STATUS_GOOD);
        if (std::string_view(c.answer) == "NO HEADER FILES") {
            // A setting, no writer: the next menu offers it.
            qtest::Answers again("CBF\n");
            keyboard_output(o, status);
            // The capture covers both calls, so its text includes the second menu's question.
            EXPECT_NE(capture.text().find("FILE FORMAT [NO HEADER FILES]:CBF"), std::string::npos);
        } else {
            EXPECT_EQ(capture.lines().back(), c.last_line);
        }
    }
}

TEST_F(Front, GraphicalOutputCancelQuietCbfAndWriterFailureBox)
{
    OutputArgs o;
    auto gui_output = [&](const std::string& answers_text, std::int32_t expected = STATUS_GOOD) {
        qtest::Answers answers(answers_text);
        qtest::TerminalCapture capture;
        fio_gui_output("in.dat", QtoSizes{2, 2}, o.set(), false, status);
        EXPECT_EQ(status, expected);
        // Once its status has been checked, each call passes it to st_def_system before the next
        // call.
        st_def_system(status);
        return capture.lines();
    };
    // The graphical menu's default is CANCEL, and both CANCEL and CBF end without a warning.
    EXPECT_EQ(gui_output("CANCEL\n").back(), "FILE FORMAT [CANCEL]:CANCEL");
    EXPECT_EQ(gui_output("CBF\n").back(), "FILE FORMAT [CANCEL]:CBF");
    int count = 0;
    const FioOutputFormat* table = fio_gui_output_table(count);
    for (int i = 0; i < count; ++i) {
        if (table[i].action == FioOutputAction::write && table[i].writer == nullptr) {
            EXPECT_EQ(gui_output(std::string(table[i].name) + "\n").back(), "WARNING: Not yet implemented");
        }
    }
    // The offered name is refused, then the name question gets a path
    // that cannot be created: the box, and a bad status.
    EXPECT_EQ(gui_output("QALTO FORMAT\nNO\n" + dir.file("no/such/dir.qto") + "\n", ST_FIO + 1000).back(),
              "OUTPUT FILE COULD NOT BE OPENED");
    const std::string good = dir.file("good.qto");
    gui_output("QALTO FORMAT\nNO\n" + good + "\n");
    EXPECT_FALSE(qtest::read_file(good).empty());
}

TEST_F(Front, RowColumnQuestionRefusesARowOutsideTheRegion)
{
    std::string name = "old.dat";
    bool rows = true;
    int row = 3, column = 4;
    // Answers: the new name, YES, 9 (outside rows 3 to 7, so asked again), 5 as the row and 4 as
    // the column.
    qtest::Answers answers("new.dat\nYES\n9\n5\n4\n");
    qtest::TerminalCapture capture;
    fio_inp_1dout(2, 3, 6, 7, name, rows, row, column, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(name, "new.dat");
    EXPECT_EQ(row, 5);
    EXPECT_EQ(column, 4);
    // An escape gives STATUS_ESCAPE and leaves name, row and column as the first call set them.
    qtest::Answers escape("\\\\\n");
    fio_inp_1dout(2, 3, 6, 7, name, rows, row, column, status);
    EXPECT_EQ(status, STATUS_ESCAPE);
    EXPECT_EQ(name, "new.dat");
    EXPECT_EQ(row, 5);
}

} // namespace
