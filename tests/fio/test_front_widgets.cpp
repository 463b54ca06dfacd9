// The graphical front ends while the graphics window is open (the scripted
// recording driver): the file selection chooses the input and output files,
// the format menus, help pages and warnings are drawn in the window, and
// the row/column form answers from a replayed macro by the form's rules.
#include "fio_fixture.hpp"

#include "fio/formats/fio_mask.hpp"
#include "fio/formats/fio_qalto.hpp"
#include "gs/widgets/gs_message.hpp"
#include "gs/widgets/widget_fixture.hpp"

#include <filesystem>

namespace {

class FrontWidgets : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        fio_streams_reset_for_tests();
        fio_records_reset_for_tests();
        fio_qalto_reset_for_tests();
        fio_input_reset_for_tests();
        fio_output_reset_for_tests();
    }
    void TearDown() override
    {
        fio_input_reset_for_tests();
        fio_output_reset_for_tests();
        fio_qalto_reset_for_tests();
        WidgetTest::TearDown();
    }
    // A text holding TEXT was drawn in the window.
    static bool drew(const std::string& text)
    {
        for (const std::string& l : window())
            if (l.rfind("text ", 0) == 0 && l.find(text) != std::string::npos) return true;
        return false;
    }
    // The NO button of the yes/no question in the GUI region.
    static wtest::Event no_button()
    {
        float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
        std::int32_t s = STATUS_GOOD;
        gs_inq_guiregion(x1, y1, x2, y2, s);
        return wtest::click(x1 + 0.75f * (x2 - x1), y1 + (y2 - y1) / 6.0f);
    }
    // Writes a 3 by 2 ".qto" file through the output file selection.
    void write_qto(const std::string& path, int& retstat)
    {
        const std::vector<float> data{1, 2, 3, 4, 5, 6}, x_axis{0.5f, 1.5f, 2.5f}, y_axis{0.5f, 1.5f};
        wtest::script() = {no_button(), wtest::line(path)};
        fio_out_qalto(true, "/elsewhere/in.dat", 3, 2, 1, 1, 3, 2, x_axis.data(), y_axis.data(), data.data(),
                      nullptr, "T", "X", "Y", "Z", false, 1.0e-4f, 1.0e-4f, retstat, status);
    }
};

TEST_F(FrontWidgets, OwnFormatOutputNameComesFromTheFileSelection)
{
    const std::string path = dir.file("chosen.qto");
    int retstat = 9;
    {
        qtest::TerminalCapture terminal;
        write_qto(path, retstat);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(retstat, 0);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(wtest::script().empty());
    EXPECT_TRUE(drew("SELECT OUTPUT FILE FOR"));

    // A cancelled selection writes nothing and leaves the status good.
    replay({"NO", "\\\\"});
    retstat = 9;
    const std::vector<float> one{1.0f};
    qtest::TerminalCapture terminal;
    fio_out_qalto(true, "in.dat", 1, 1, 1, 1, 1, 1, one.data(), one.data(), one.data(), nullptr, "T", "X", "Y",
                  "Z", false, 1.0e-4f, 1.0e-4f, retstat, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(retstat, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("in.qto")));
}

TEST_F(FrontWidgets, ChosenInputFileIsReadAndACancelledSelectionDefinesNothing)
{
    const std::string path = dir.file("c.qto");
    int retstat = 9;
    {
        qtest::TerminalCapture terminal;
        write_qto(path, retstat);
    }
    ASSERT_EQ(retstat, 0);
    clear_logs();

    const std::string prompt[] = {"SELECT DATA FILE"};
    std::vector<float> x_axis(4), y_axis(3), data(12), variances(12);
    bool variances_exist = false, defined = false;
    std::string file_name = dir.file("");
    auto input = [&] {
        qtest::TerminalCapture terminal;
        QtoDataSet set;
        set.xaxis = x_axis.data(), set.yaxis = y_axis.data(), set.data = data.data();
        set.variances = variances.data();
        fio_gui_input(1, 1, prompt, FIO_CHOOSE_FILE, QtoSizes{4, 3}, file_name, variances_exist, defined, set, status);
    };
    wtest::script() = {wtest::line("c.qto")};
    input();
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(defined);
    EXPECT_EQ(file_name, path);
    EXPECT_EQ(data[0], 1.0f);
    EXPECT_TRUE(drew("SELECT DATA FILE"));
    EXPECT_TRUE(drew("INPUTTING DATA FROM FILE"));

    replay({"\\\\"});
    input();
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_FALSE(defined);
    EXPECT_EQ(file_name, path);
}

TEST_F(FrontWidgets, FormatMenusAndHelpPagesAreDrawnInTheWindow)
{
    // Output: the menu, its output help page (answered O.K.), then CANCEL.
    std::vector<float> axis{0.5f, 1.5f}, data{1, 2, 3, 4};
    QtoDataSet set;
    set.xnumdat = set.ynumdat = 2;
    set.set_roi({1, 1, 2, 2});
    set.xaxis = set.yaxis = axis.data();
    set.data = data.data();
    set.title = "T", set.xlabel = "X", set.ylabel = "Y", set.zlabel = "Z";
    replay({"HELP", "O.K.", "?", "O.K.", "CANCEL"});
    {
        qtest::TerminalCapture terminal;
        fio_gui_output("in.dat", QtoSizes{2, 2}, set, false, status);
    }
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(drew("FILE FORMAT"));
    EXPECT_TRUE(drew("QALTO FILE FORMAT OUTPUT CHOICES"));
    EXPECT_TRUE(drew("CANCEL: Exit without saving data"));
    // The fixed-width font of the help page is put back afterwards.
    GsMessageStyle style;
    gs_inq_messagestyle(style, status);
    EXPECT_EQ(style.font, 1);
    io_close_inmacro(status);

    // Input recognition: an unknown extension asks in the menu.
    clear_logs();
    const std::string unknown = dir.file("x.unknown");
    std::ofstream(unknown) << "x";
    std::string name = unknown, format = "unchanged";
    int retstat = 9;
    replay({"HELP", "O.K.", "TIFF"});
    {
        qtest::TerminalCapture terminal;
        fio_file_type(name, retstat, format, status);
    }
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(format, "TIFF");
    EXPECT_TRUE(drew("SELECT FILE FORMAT:"));
    EXPECT_TRUE(drew("is not known from it's file extension type. You can"));
}

TEST_F(FrontWidgets, WarningsAreBoxesInTheWindow)
{
    // A series step before any file: the warning box (O.K. clicked on it).
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1, ok[4] = {};
    gs_inq_guiregion(x1, y1, x2, y2, status);
    const std::string line[1] = {"CAN'T INPUT ANOTHER FILE IN AN UNDEFINED SEQUENCE"};
    gs_draw_warning(0, x1, y1, x2, y2, 1, 1, line, ok, status);
    clear_logs();
    wtest::script() = {click_in(ok)};
    const std::string prompt[] = {"SELECT DATA FILE"};
    std::vector<float> x_axis(2), y_axis(2), data(4), variances(4);
    bool variances_exist = false, defined = false;
    std::string file_name = dir.file("s001.qto");
    QtoDataSet set;
    set.xaxis = x_axis.data(), set.yaxis = y_axis.data(), set.data = data.data();
    set.variances = variances.data();
    {
        qtest::TerminalCapture terminal;
        fio_gui_input(1, 1, prompt, 1, QtoSizes{2, 2}, file_name, variances_exist, defined, set, status);
        EXPECT_FALSE(qtest::has_line(terminal.lines(), line[0]));
    }
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(wtest::script().empty());
    EXPECT_TRUE(drew("!!! WARNING !!!"));
    EXPECT_TRUE(drew(line[0]));
}

TEST_F(FrontWidgets, MaskFilesThroughTheFileSelectionAndTheSizeWarningBox)
{
    const std::string path = dir.file("m.msk");
    std::vector<MaskByte> mask(6, 1);
    std::string name = dir.file("");
    int retstat = 9;
    wtest::script() = {wtest::line("m.msk")};
    {
        qtest::TerminalCapture terminal;
        fio_out_mask(true, 3, 2, 3, 2, name, retstat, mask.data(), status);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(name, path);
    EXPECT_TRUE(drew("ENTER NAME OR CLICK ON FILE TO CONTAIN MASK DATA"));

    // Replayed: a cancelled selection, then the file with the data of
    // another size (the warning does not wait while a macro is replayed).
    struct Case {
        std::string answer;
        int xnum, retstat;
    };
    const Case cases[] = {{"\\\\", 3, 1}, {path, 2, -2}};
    for (const Case& c : cases) {
        clear_logs();
        replay({c.answer});
        retstat = 9;
        std::vector<MaskByte> in(6, 7);
        {
            qtest::TerminalCapture terminal;
            fio_in_mask(true, 3, 2, c.xnum, 2, name, retstat, in.data(), status);
        }
        EXPECT_EQ(status, STATUS_GOOD) << c.answer;
        EXPECT_EQ(retstat, c.retstat) << c.answer;
        EXPECT_EQ(in[0], 7);
        EXPECT_EQ(drew("WARNING: The mask is not the same size as the current data"), c.retstat == -2);
        io_close_inmacro(status);
    }
}

// A mask file of the wrong size was refused under -com or a macro with its
// warning only in the window's box, which nobody waits for: the terminal
// has the line too.
TEST_F(FrontWidgets, WrongSizeMaskWarnsInTheTerminalToo)
{
    const std::string path = dir.file("m.msk");
    std::vector<MaskByte> mask(6, 1);
    std::string name = path;
    int retstat = 9;
    replay({path});
    {
        qtest::TerminalCapture terminal;
        fio_out_mask(true, 3, 2, 3, 2, name, retstat, mask.data(), status);
    }
    io_close_inmacro(status);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(retstat, 0);

    clear_logs();
    replay({path});
    std::vector<MaskByte> in(6, 7);
    std::vector<std::string> lines;
    {
        qtest::TerminalCapture terminal;
        fio_in_mask(true, 3, 2, 2, 2, name, retstat, in.data(), status);
        lines = terminal.lines();
    }
    io_close_inmacro(status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(retstat, -2);
    EXPECT_EQ(in[0], 7);
    EXPECT_TRUE(drew("WARNING: The mask is not the same size as the current data"));
    EXPECT_TRUE(qtest::has_line(lines, "WARNING: The mask is not the same size as the current data"));
}

TEST_F(FrontWidgets, RowColumnFormTakesValuesOnlyByOk)
{
    struct Case {
        std::vector<std::string> macro;
        std::int32_t status;
        std::string name;
        bool rows;
        int row, column;
    };
    const Case cases[] = {
        // A row outside 3..7 is asked again.
        {{"ROW NUMBER", "9", "5", "OUTPUT ROWS", "NO", "FILE NAME", "new.dat", "O.K."}, STATUS_GOOD, "new.dat", false, 5,
         4},
        {{"ROW NUMBER", "6", "CANCEL"}, STATUS_ESCAPE, "old.dat", true, 3, 4},
    };
    for (const Case& c : cases) {
        replay(c.macro);
        std::string name = "old.dat";
        bool rows = true;
        int row = 3, column = 4;
        std::int32_t s = STATUS_GOOD;
        {
            qtest::TerminalCapture terminal;
            fio_inp_1dout(2, 3, 6, 7, name, rows, row, column, s);
        }
        EXPECT_EQ(s, c.status) << c.macro.back();
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
        EXPECT_TRUE(drew("ROW OR COLUMN TO OUTPUT"));
        io_close_inmacro(status);
    }
}

} // namespace
