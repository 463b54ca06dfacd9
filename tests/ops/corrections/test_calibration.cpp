// The calibration sub-menu: first-call defaults, what each command needs
// and proposes next, the work state kept across entries, and the road from
// a spline file to a corrected image in the memory; then the same road
// through the real program's keyboard interface.
#include "corrections_fixture.hpp"

#include "io/io.hpp"

#include <optional>

namespace {

constexpr int N = 100;
const std::string PROMPT = "Calibration sub-menu: ENTER COMMAND [";

// The defaults the prompts offered, in order (a long default goes on the
// prompt's next line).
std::vector<std::string> offered(const std::vector<std::string>& lines, const std::string& head)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    for (auto at = text.find("ENTER COMMAND\n ["); at != std::string::npos;
         at = text.find("ENTER COMMAND\n [", at))
        text.erase(at + 13, 1);
    std::vector<std::string> result;
    for (auto at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
        const auto end = text.find("]", at + head.size());
        result.push_back(text.substr(at + head.size(), end - at - head.size()));
    }
    return result;
}

// True when NEEDLE stands in LINES as consecutive lines (the first may
// follow a prompt whose answer came from a file without an echo).
bool has_lines(const std::vector<std::string>& lines, const std::vector<std::string>& needle)
{
    std::string text, wanted;
    for (const std::string& line : lines) text += line + "\n";
    for (const std::string& line : needle) wanted += line + "\n";
    return text.find(wanted) != std::string::npos;
}

class Calibration : public corrtest::Fixture {
protected:
    std::vector<float> data = std::vector<float>(N * N, 0.0f), mdata = data;
    std::vector<float> xaxis = axis(), yaxis = axis(), mxaxis = axis(), myaxis = axis();
    QtoDataSet cur, mem;
    bool memory_exist = true;
    std::string shift_file;

    void SetUp() override
    {
        corrtest::Fixture::SetUp();
        cur.xnumdat = cur.ynumdat = cur.xendelm = cur.yendelm = N;
        cur.xstrelm = cur.ystrelm = 1;
        cur.defined = true;
        cur.title = "grid image";
        cur.data = data.data();
        cur.xaxis = xaxis.data();
        cur.yaxis = yaxis.data();
        mem.data = mdata.data();
        mem.xaxis = mxaxis.data();
        mem.yaxis = myaxis.data();
        data[49 + 49 * N] = 1000.0f;
        shift_file = dir.file("shift.spline");
        corrtest::write_file(shift_file, corrtest::shift_file_text());
    }
    static std::vector<float> axis()
    {
        std::vector<float> a(N);
        for (int i = 0; i < N; ++i) a[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
        return a;
    }
    // Runs the sub-menu on ANSWERS; the terminal lines.
    std::vector<std::string> run(const std::string& answers)
    {
        qtest::Answers input(answers);
        qtest::TerminalCapture terminal;
        qto_calibration(memory_exist, false, "grid.tif", N, N, cur, mem, status);
        return terminal.lines();
    }
    const QtoCalibrationState& state() const { return qto_calibration_state(); }
};

TEST_F(Calibration, FirstCallTakesGridSpacingAndDisplaySizeFromTheInputFormat)
{
    struct Case {
        std::optional<std::string> format;
        float spacing;
        int display;
    };
    const Case cases[] = {{"IMAGEQUANT", 4000.0f, 400},
                          {"HAMAMATSU PHOTONICS", 4000.0f, 400},
                          {"TIFF", 5000.0f, 600},
                          {std::nullopt, 5000.0f, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.value_or("(absent)"));
        qtest::reset_dialogue();
        qto_calibration_reset_for_tests();
        int retstat = 0;
        if (c.format)
            io_set_keyvalue("#INPUT_FORMAT", static_cast<int>(c.format->size()), *c.format,
                            retstat, status);
        run("EXIT\nNO\n");
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(state().grid_spacing, c.spacing);
        EXPECT_EQ(state().num_display, c.display);
        // Later entries keep them.
        io_set_keyvalue("#INPUT_FORMAT", 10, "IMAGEQUANT", retstat, status);
        run("SIZE\n777\nEXIT\nNO\n");
        EXPECT_EQ(state().grid_spacing, c.spacing);
        EXPECT_EQ(state().num_display, 777);
    }
}

// Each command without what it needs: its warning lines and the command
// proposed next; commands not built yet say so and stay the default.
TEST_F(Calibration, NeedsWarningsAndNextDefaults)
{
    const std::string no_set =
        "WARNING: No spatial calibration function exists present, you must \"FIT GRID\"";
    const std::string create = "WARNING: to create a function.";
    const std::string no_table =
        "WARNING: No spatial distortion look-up table is defined, you must use";
    struct Case {
        std::string answers; // the commands (and their answers) before EXIT
        bool memory;
        std::vector<std::string> lines;
        std::string next;
    };
    // A hand-aligned table.
    // clang-format off
    const std::vector<Case> cases = {
        {"SPATIAL CORRECTION\n", true, {no_set, create}, "FIT GRID PEAKS"},
        {"CALCULATE FITTED\n", true,
         {"WARNING: No spatial calibration function exists present, you must \"FIT GRID PEAKS\"",
          create},
         "FIT GRID PEAKS"},
        {"RESIDUALS\n", true, {no_set, create}, "FIT GRID PEAKS"},
        {"OUTPUT SPATIAL\n", true, {no_set, create}, "EXIT"},
        {"LOOK-UP TABLE (SPATIAL\n", true, {no_set, create}, "EXIT"},
        {"VIEW PEAKS\n", true, {"WARNING: No peak centres have been found you must \"FIND PEAKS\""},
         "FIND PEAKS"},
        {"INVERSE\n", true, {"WARNING: No peak centres have been found you must \"FIND PEAKS\""},
         "FIND PEAKS"},
        {"FAST CORRECTION\n", true,
         {no_table, "         \"LOOK-UP TABLE (SPATIAL DISTORTION)\" or",
          "         \"LOAD LOOK-UP TABLE\""},
         "LOOK-UP TABLE (SPATIAL DISTORTION)"},
        {"STORE\n", true, {no_table, "         \"LOOK-UP TABLE(SPATIAL DISTORTION)\""},
         "LOOK-UP TABLE (SPATIAL DISTORTION)"},
        {"INPUT SPATIAL\n" + dir.file("shift.spline") + "\nSPATIAL CORRECTION\n", false,
         {"WARNING: Memory arrays do not exist you must create them with \"DIMENSIONS\""}, "EXIT"},
        {"DECAY\nNO\n\n\n\n", true, {"INFO: Maximum correction factor =   1.00582"}, "EXIT"},
        {"VASKETT\n", true, {}, "VASKETT CORRECTION FILE"},
        {"SIZE\n123\n", true, {}, "FIND PEAKS"},
        {"?\n", true, {"CALCULATE FITTED DISTORTION: output in memory (for X or Y)"}, "HELP"},
        {"HELP\n", true, {}, "?"},
        {"$true\n", true, {}, "FIND PEAKS"},
        // A missing file is not asked again while the answers come from a
        // script: the next line is the sub-menu's command.
        {"INPUT SPATIAL\n" + dir.file("missing") + "\n", true,
         {"WARNING: Error in opening file: " + dir.file("missing"),
          "WARNING: Interpolation function coefficients have not been input"},
         "INPUT SPATIAL FUNCTION"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        qtest::reset_dialogue();
        qto_calibration_reset_for_tests();
        memory_exist = c.memory;
        const auto lines = run(c.answers + "EXIT\nNO\n");
        EXPECT_EQ(status, STATUS_GOOD);
        const auto defaults = offered(lines, PROMPT);
        ASSERT_GE(defaults.size(), 2u);
        EXPECT_EQ(defaults.front(), "FIND PEAKS");
        EXPECT_EQ(defaults.back(), c.next);
        EXPECT_TRUE(has_lines(lines, c.lines));
    }
}

// The road of a correction: the file read, the image corrected into the
// memory, the set written back unchanged; the set stays for the next entry
// unless the arrays are destroyed.
TEST_F(Calibration, SplineFileCorrectsIntoTheMemoryAndIsKeptForTheNextEntry)
{
    const std::string out = dir.file("out.spline");
    const auto lines = run("INPUT SPATIAL FUNCTION\n" + shift_file +
                           "\nSPATIAL CORRECTION\n\n\nOUTPUT SPATIAL FUNCTION\n" + out +
                           "\nEXIT\nNO\n");
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(offered(lines, PROMPT),
              (std::vector<std::string>{"FIND PEAKS", "SPATIAL CORRECTION", "EXIT", "EXIT"}));
    EXPECT_TRUE(qtest::has_line(lines, "DESTROY DYNAMIC ARRAYS [NO]:NO"));
    EXPECT_NEAR(mdata[50 + 49 * N], 1000.0f, 1.0e-2f);
    EXPECT_TRUE(mem.defined);
    EXPECT_EQ(mem.xnumdat, N);
    EXPECT_EQ(mem.title, "grid image");
    EXPECT_EQ(mem.x_pixel_size, 1.0e-4f);
    EXPECT_EQ(qtest::read_file(out), corrtest::shift_file_text());
    EXPECT_TRUE(state().spatial_exist);

    // The next entry offers the correction and still holds the set.
    const std::string again = dir.file("again.spline");
    const auto next = run("OUTPUT SPATIAL FUNCTION\n" + again + "\nEXIT\nYES\n");
    EXPECT_EQ(offered(next, PROMPT).front(), "SPATIAL CORRECTION");
    EXPECT_EQ(qtest::read_file(again), corrtest::shift_file_text());
    EXPECT_FALSE(state().spatial_exist);
    EXPECT_FALSE(state().arrays_exist);

    // Destroyed: the search is offered again and the set is gone.
    const auto after = run("OUTPUT SPATIAL FUNCTION\nEXIT\nNO\n");
    EXPECT_EQ(offered(after, PROMPT),
              (std::vector<std::string>{"FIND PEAKS", "EXIT"}));
}

// A failed command is explained; YES to the reset goes on with the state
// as the command left it, NO leaves the sub-menu with the status.
TEST_F(Calibration, BadStatusIsExplainedAndResetOrLeaves)
{
    const std::string bad = dir.file("bad.spline");
    corrtest::write_file(bad, corrtest::shift_file_text().substr(0, 400));
    auto lines = run("INPUT SPATIAL FUNCTION\n" + bad + "\nYES\nEXIT\nNO\n");
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_FALSE(state().spatial_exist);
    EXPECT_EQ(offered(lines, PROMPT),
              (std::vector<std::string>{"FIND PEAKS", "INPUT SPATIAL FUNCTION"}));
    EXPECT_EQ(offered(lines, "RESET \"status\" ["), std::vector<std::string>{"YES"});

    lines = run("INPUT SPATIAL FUNCTION\n" + bad + "\nNO\nNO\n");
    EXPECT_EQ(status, ST_QTO + 1008);
    EXPECT_TRUE(qtest::has_line(lines, "DESTROY DYNAMIC ARRAYS [NO]:NO"));
}

// A refused spline file leaves the set, its flag and the look-up table's
// flag alone; a good one makes the table out of date.
TEST_F(Calibration, RefusedSplineFileKeepsSetAndTableFlag)
{
    const std::string ideal = dir.file("ideal.spline");
    corrtest::write_file(ideal, "DISTORTION FUNCTION FROM IDEAL TO DISTORTED GRID, MEASURED ON IDEAL\n" +
                                    corrtest::shift_file_text());
    const std::string cut = dir.file("cut.spline");
    corrtest::write_file(cut, corrtest::shift_file_text().substr(0, 700));
    run("INPUT SPATIAL FUNCTION\n" + shift_file + "\nEXIT\nNO\n");
    ASSERT_TRUE(state().spatial_exist);
    qto_calibration_state_for_tests().dc_lut_defined = true;
    const auto lines = run("INPUT SPATIAL FUNCTION\n" + ideal + "\nINPUT SPATIAL FUNCTION\n" + cut +
                           "\nYES\nEXIT\nNO\n");
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(has_lines(lines, {"WARNING: File is wrong sort of distortion spline function",
                                  "         (ideal grid to distorted grid spline)",
                                  "WARNING: Interpolation function coefficients have not been input"}));
    EXPECT_EQ(offered(lines, PROMPT).front(), "FAST CORRECTION");
    EXPECT_TRUE(state().spatial_exist);
    EXPECT_TRUE(state().dc_lut_defined);
    EXPECT_EQ(state().set.xdis.coefficients->data()[0], 1.0f);
    EXPECT_EQ(state().set.x_maximum, 100.0f);

    run("INPUT SPATIAL FUNCTION\n" + shift_file + "\nEXIT\nNO\n");
    EXPECT_FALSE(state().dc_lut_defined);
}

// A refused allocation of the work arrays ends the entry with its status
// and keeps none of them.
TEST_F(Calibration, RefusedAllocationKeepsNoArrays)
{
    io_malloc_fail_at(5);
    run("EXIT\nNO\n");
    io_malloc_fail_at(0);
    EXPECT_EQ(status, ST_IO + 1002);
    EXPECT_FALSE(state().arrays_exist);
    EXPECT_EQ(state().x_peaks, nullptr);
    EXPECT_EQ(state().set.xdis.xknots, nullptr);
}

TEST_F(Calibration, EntryChecksAskNothing)
{
    struct Case {
        int xmax, ymax, x1, x2, y1, y2;
        std::int32_t status;
    };
    const Case cases[] = {{0, N, 1, N, 1, N, ST_QTO + 1},   {N, 0, 1, N, 1, N, ST_QTO + 2},
                          {N, N, 0, N, 1, N, ST_QTO + 5},   {N, N, 5, 4, 1, N, ST_QTO + 5},
                          {N, N, 1, N + 1, 1, N, ST_QTO + 5}, {N, N, 1, N, 1, N + 1, ST_QTO + 6}};
    for (const Case& c : cases) {
        qtest::reset_dialogue();
        status = STATUS_GOOD;
        cur.xstrelm = c.x1;
        cur.xendelm = c.x2;
        cur.ystrelm = c.y1;
        cur.yendelm = c.y2;
        qtest::Answers input("EXIT\nNO\n");
        qtest::TerminalCapture terminal;
        qto_calibration(true, false, "", c.xmax, c.ymax, cur, mem, status);
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(terminal.lines().empty());
    }
}

// The real program: CALIBRATION from the keyboard, the set read, the
// correction, the set written; at the next entry the set is still there.
TEST(CalibrationKeyboard, CorrectionRoadThroughTheProgram)
{
    qtest::TempDir dir;
    const std::string in = dir.file("shift.spline");
    corrtest::write_file(in, corrtest::shift_file_text());
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-data", "-dim100x100"};
    options.input = "CALIBRATION\nINPUT SPATIAL FUNCTION\n" + in +
                    "\nSPATIAL CORRECTION\n\n\nOUTPUT SPATIAL FUNCTION\n" + dir.file("one.spline") +
                    "\nEXIT\nNO\nEXCHANGE\nCALIBRATION\nOUTPUT SPATIAL FUNCTION\n" +
                    dir.file("two.spline") + "\nEXIT\nNO\nEXIT\nYES\n";
    const qtest::RunResult r = qtest::run_qalto(options);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0);
    const auto lines = r.lines();
    EXPECT_EQ(offered(lines, PROMPT),
              (std::vector<std::string>{"FIND PEAKS", "SPATIAL CORRECTION", "EXIT", "EXIT",
                                        "SPATIAL CORRECTION", "EXIT"}));
    EXPECT_EQ(offered(lines, "Main menu: ENTER COMMAND ["),
              (std::vector<std::string>{"INPUT DATA", "EXCHANGE", "IMAGE", "EXCHANGE"}));
    EXPECT_EQ(qtest::read_file(dir.file("one.spline")), corrtest::shift_file_text());
    EXPECT_EQ(qtest::read_file(dir.file("two.spline")), corrtest::shift_file_text());
    EXPECT_TRUE(qtest::has_line(lines, "x_half, y_half =     0.500000    0.500000"));
}

} // namespace
