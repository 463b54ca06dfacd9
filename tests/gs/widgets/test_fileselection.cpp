// The file selection without a display, on a small tree in a temporary
// directory: Tab completion, UP DIR, the refusals of each mode, clicks on
// the lists and their scroll bars, TYPES kept between calls, CANCEL with
// its recorded and logged lines, and names answered from a replayed macro.
#include "widget_fixture.hpp"

#include "gs/widgets/gs_form.hpp"

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Every test shares one fixture tree: `sub`, `sub2` and `zdir` directories, the top-level files
// `data1.img`, `data2.img` and `notes.txt`, `sub/inner.img`, and a FIFO named `pipe`. The widget
// is drawn once in that tree, so `l` holds its boxes for aiming clicks.
class FileSelection : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        root = dir.file("tree");
        fs::create_directories(root + "/sub");
        fs::create_directories(root + "/sub2");
        fs::create_directories(root + "/zdir");
        // Each file gets one byte, so it exists as a regular file that the EXISTING mode can
        // accept.
        for (const char* name : {"data1.img", "data2.img", "notes.txt", "sub/inner.img"})
            std::ofstream(root + "/" + name) << "x";
        // The FIFO is an entry that exists but is not a regular file, which the EXISTING mode must
        // refuse with its own warning.
        ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0600), 0);
        l = laid_out(root);
    }

    // One selection; the name in and out.
    int select(int mode, std::string& name, bool confirm = false)
    {
        // The widget takes one prompt line and one information line, each with a maximum of 1. The
        // returned `retstat` starts at 99, so a call that never sets it shows up in the checks.
        const std::string prompt[1] = {"CHOOSE A FILE"};
        const std::string info[1] = {"Information on the file wanted"};
        int retstat = 99;
        gs_fileselection(1, 1, prompt, 1, 1, info, mode, confirm, retstat, name, status);
        return retstat;
    }
    // Draws the widget once in WHERE to lay it out (the empty script ends
    // it with a bad status, which is forgotten).
    GsDbFileselection laid_out(const std::string& where)
    {
        // The trailing slash names only the directory, so the widget lists it with no file name
        // offered.
        std::string name = where + "/";
        wtest::script().clear();
        {
            qtest::TerminalCapture quiet;
            select(GS_SELECT_ANY, name);
        }
        // The bad status from the empty script is reset here. Without this, the inquiry below and
        // the tests' later calls would start from an error.
        st_def_system(status);
        GsDbFileselection layout;
        // The inquiry reports the boxes of the last drawing, so it must follow the drawing just
        // made.
        gs_inq_db_fileselection(layout, status);
        // The completion record and the wait count are emptied so each test counts only its own
        // Tabs and waits.
        wtest::offered().clear();
        wtest::waits() = 0;
        return layout;
    }
    // CANCEL is the first item of the widget's menu.
    wtest::Event cancel() const { return menu_item(l, 1); }
    static wtest::Event menu_item(const GsDbFileselection& l, int k)
    {
        // The menu box is split into six equal rows, and item k's centre lies k - 0.5 rows below
        // the top. For example, with a box from y = 0.2 to 0.8, h = 0.1 and item 1 is clicked at y
        // = 0.75.
        const float h = (l.menu[3] - l.menu[1]) / 6.0f;
        return wtest::click((l.menu[0] + l.menu[2]) / 2.0f, l.menu[3] - (static_cast<float>(k) - 0.5f) * h);
    }
    static wtest::Event in_box(const std::array<float, 4>& b, float fx = 0.5f, float fy = 0.5f)
    {
        // `fx` and `fy` are fractions across and up the box, measured from its lower-left corner;
        // the default is its centre.
        return wtest::click(b[0] + fx * (b[2] - b[0]), b[1] + fy * (b[3] - b[1]));
    }
    static wtest::Event row(const GsSelectionList& l, int r)
    {
        // Row r counts from 0 at the top of the text box. Its centre is r + 0.5 spacings down, and
        // the extra 0.001 keeps the click inside the row. For example, with top 0.5 and spacing
        // 0.02, row 0 is clicked at y = 0.489.
        return wtest::click(l.text_box[0] + 0.1f * (l.text_box[2] - l.text_box[0]),
                            l.text_box[3] - (static_cast<float>(r) + 0.5f) * l.spacing - 0.001f);
    }
    // The O.K. button of a warning in the GUI region.
    static wtest::Event warning_ok()
    {
        // A warning is drawn once in the GUI region only to learn where its O.K. button falls. The
        // warning the widget raises later uses the same region, so the click lands on its button.
        float x1 = 0, y1 = 0, x2 = 1, y2 = 1, ok[4] = {};
        std::int32_t s = STATUS_GOOD;
        gs_inq_guiregion(x1, y1, x2, y2, s);
        const std::string line[1] = {" "};
        gs_draw_warning(0, x1, y1, x2, y2, 1, 1, line, ok, s);
        // The probe warning's drawing and log lines are thrown away so they do not count in the
        // test's checks.
        clear_logs();
        return click_in(ok);
    }
    // The texts drawn since the widget was last drawn whole.
    static std::vector<std::string> last_drawing()
    {
        const gstest::Lines& w = window();
        std::size_t from = 0;
        // Every full drawing writes the `'DIRECTORY: ` heading, so the last such line marks where
        // the latest drawing begins.
        for (std::size_t i = 0; i < w.size(); ++i)
            if (w[i].find("'DIRECTORY: ") != std::string::npos) from = i;
        std::vector<std::string> out;
        for (std::size_t i = from; i < w.size(); ++i)
            if (w[i].rfind("text ", 0) == 0) out.push_back(w[i].substr(w[i].find('\'')));
        return out;
    }
    static bool shows(const std::vector<std::string>& texts, const std::string& t)
    {
        // The whole quoted text must match, so `data1.img` does not match a longer name that
        // contains it.
        return std::find(texts.begin(), texts.end(), "'" + t + "'") != texts.end();
    }

    std::string root;
    GsDbFileselection l;
};

} // namespace

TEST_F(FileSelection, TabCompletesUniqueAndAmbiguousPrefixes)
{
    std::string name = root + "/";
    // "da" is shared by two files; a second Tab lists only them; "data1"
    // is unique and Return takes it.
    wtest::script() = {wtest::tab("da"), wtest::tab(), wtest::tab("data1"), wtest::enter()};
    EXPECT_EQ(select(GS_SELECT_EXISTING, name), 0);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(name, root + "/data1.img");
    // Each wait for input records the line offered at it: the empty name first, the shared prefix
    // `data` after each ambiguous Tab, and then the completed name.
    EXPECT_EQ(wtest::offered(), std::vector<std::string>({"", "data", "data", "data1.img"}));

    name = root + "/";
    // Cancelling after the second Tab leaves that Tab's listing as the last drawing to inspect.
    wtest::script() = {wtest::tab("da"), wtest::tab(), cancel()};
    EXPECT_EQ(select(GS_SELECT_EXISTING, name), 1); // the script ends: no window left
    const std::vector<std::string> texts = last_drawing();
    EXPECT_TRUE(shows(texts, "data1.img"));
    EXPECT_TRUE(shows(texts, "data2.img"));
    EXPECT_FALSE(shows(texts, "notes.txt"));

    // Names of directories complete too: "su" is shared, "zd" descends.
    wtest::offered().clear();
    name = root + "/";
    wtest::script() = {wtest::tab("su"), wtest::tab("zd"), cancel()};
    EXPECT_EQ(select(GS_SELECT_EXISTING, name), 1);
    // `su` is shared by `sub` and `sub2`, so only `sub` is offered. `zd` names one directory, so
    // the widget descends into `zdir` and offers an empty name again.
    EXPECT_EQ(wtest::offered(), std::vector<std::string>({"", "sub", ""}));
    EXPECT_TRUE(shows(last_drawing(), "DIRECTORY: " + root + "/zdir"));
    std::string input, output, extension, pattern;
    gs_inq_fileselection_state(input, output, extension, pattern, status);
    EXPECT_EQ(input, root + "/zdir");
}

TEST_F(FileSelection, ModeThreeTabTakesTheCompletedNameAtOnce)
{
    std::string name = root + "/";
    // In OUTPUT mode a Tab that completes a unique name ends the selection with no Return.
    wtest::script() = {wtest::tab("data1")};
    EXPECT_EQ(select(GS_SELECT_OUTPUT, name), 0);
    EXPECT_EQ(name, root + "/data1.img");
}

TEST_F(FileSelection, UpDirAtTheRootWarnsAndCancelRecordsAndLogs)
{
    open_log();
    record();
    std::string name = "/";
    // UP DIR at `/` raises the warning; its O.K. returns to the widget, and menu item 1 cancels.
    wtest::script() = {in_box(l.up_dir), warning_ok(), menu_item(l, 1)};
    EXPECT_EQ(select(GS_SELECT_EXISTING, name), 1);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(name, "/");
    EXPECT_TRUE(qtest::has_line(log(), "WARNING: You can't go above the \"root\" directory"));
    const std::vector<std::string> lines = log();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              std::vector<std::string>({"GUI: FILE SELECTION", "<CANCEL>"}));
    // A cancel is recorded as the same escape line that makes a replayed selection return 1.
    EXPECT_EQ(recorded(), std::vector<std::string>({"\\\\"}));
}

TEST_F(FileSelection, EachModeRefusesWhatItMust)
{
    struct Case {
        int mode;
        std::string typed, warning;
        int retstat;
        std::string result;
    };
    const Case cases[] = {
        {GS_SELECT_EXISTING, "missing.img", " !!! FILE DOES NOT EXIST, OR WRONG PATH !!!", 1, ""},
        {GS_SELECT_EXISTING, "pipe", " !!! NOT A REGULAR FILE !!!", 1, ""},
        {GS_SELECT_NEW, "data1.img", " !!! FILE MUST NOT ALREADY EXIST !!!", 1, ""},
        {GS_SELECT_NEW, "new.img", "", 0, "/new.img"},
        {GS_SELECT_OUTPUT, "data2.img", "", 0, "/data2.img"},
        {GS_SELECT_OUTPUT, "sub/new.img", "", 0, "/sub/new.img"},
        {GS_SELECT_EXISTING, "sub/new.img", " !!! FILE DOES NOT EXIST, OR WRONG PATH !!!", 1, ""},
        {GS_SELECT_EXISTING, "sub/inner.img", "", 0, "/sub/inner.img"},
        // A line feed would split the recorded answer: refused.
        {GS_SELECT_OUTPUT, "a\nb.img", " !!! FILE NAMES MAY NOT HOLD CONTROL CHARACTERS !!!", 1, ""},
    };
    for (const Case& c : cases) {
        open_log();
        record();
        std::string name = root + "/";
        wtest::script() = {wtest::line(c.typed)};
        // A refused name raises a warning that must be dismissed before the script goes on.
        if (!c.warning.empty()) wtest::script().push_back(warning_ok());
        // A refused name needs this CANCEL to end the selection. An accepted name returns before
        // the CANCEL is read.
        wtest::script().push_back(cancel());
        wtest::offered().clear();
        EXPECT_EQ(select(c.mode, name), c.retstat) << c.typed;
        ASSERT_EQ(status, STATUS_GOOD);
        if (!c.warning.empty()) {
            EXPECT_TRUE(qtest::has_line(log(), c.warning)) << c.typed;
        }
        if (c.retstat == 0) {
            EXPECT_EQ(name, root + c.result);
            EXPECT_EQ(recorded(), std::vector<std::string>({root + c.result}));
        } else {
            // A refusal leaves the caller's name as it was and records only the escape.
            EXPECT_EQ(name, root + "/");
            EXPECT_EQ(recorded(), std::vector<std::string>({"\\\\"})) << c.typed;
        }
        if (c.mode == GS_SELECT_NEW && c.retstat == 1) {
            // In NEW mode, the name offered after a refusal is empty rather than the refused one.
            EXPECT_EQ(wtest::offered().back(), "");
        }
        // The macro and log files are closed and the widget state is reset, so each case starts
        // with empty records and no kept types.
        io_close_outmacro(status);
        io_close_logfile(status);
        gs_widgets_reset_for_tests();
    }
}

TEST_F(FileSelection, ClickedFileReturnsItsFullNameAndDefaultsOpenTheirDirectory)
{
    open_log();
    std::string name = root + "/data2.img";
    // The default name `data2.img` opens its own directory and is offered first. The click on row
    // 0 still picks the first file listed.
    wtest::script() = {row(l.files, 0)};
    EXPECT_EQ(select(GS_SELECT_EXISTING, name), 0);
    EXPECT_EQ(name, root + "/data1.img"); // the first name in order
    EXPECT_EQ(wtest::offered().front(), "data2.img");
    EXPECT_TRUE(qtest::has_line(log(), "FILE = " + root + "/data1.img"));
    const std::vector<std::string> texts = last_drawing();
    EXPECT_TRUE(shows(texts, "DIRECTORY: " + root));

    // A click on a directory descends into it.
    name = root + "/";
    // Row 0 of the directory list is `sub`, and the file list then shows its single file.
    wtest::script() = {row(l.dirs, 0), row(l.files, 0)};
    EXPECT_EQ(select(GS_SELECT_EXISTING, name), 0);
    EXPECT_EQ(name, root + "/sub/inner.img");
}

TEST_F(FileSelection, TypesStayInForceForTheNextSelection)
{
    std::string name = root + "/";
    // Menu item 5 asks for TYPES; the answer `img` becomes the extension filter.
    wtest::script() = {menu_item(l, 5), wtest::line("img"), cancel()};
    EXPECT_EQ(select(GS_SELECT_EXISTING, name), 1);
    std::string input, output, extension, pattern;
    gs_inq_fileselection_state(input, output, extension, pattern, status);
    EXPECT_EQ(extension, "img");

    clear_logs();
    wtest::script() = {cancel()};
    // The filter set in the previous call still hides `notes.txt` in a new call, even in another
    // mode.
    EXPECT_EQ(select(GS_SELECT_OUTPUT, name), 1);
    std::vector<std::string> texts = last_drawing();
    EXPECT_TRUE(shows(texts, "data1.img"));
    EXPECT_FALSE(shows(texts, "notes.txt"));
    EXPECT_TRUE(shows(texts, ".img"));

    // An empty answer lists every file again.
    wtest::script() = {menu_item(l, 5), wtest::line(""), cancel()};
    clear_logs();
    EXPECT_EQ(select(GS_SELECT_EXISTING, name), 1);
    texts = last_drawing();
    EXPECT_TRUE(shows(texts, "notes.txt"));
    EXPECT_TRUE(shows(texts, "<ALL PERMITTED>"));
    gs_inq_fileselection_state(input, output, extension, pattern, status);
    EXPECT_EQ(extension, "");
}

TEST_F(FileSelection, ScrollBarsAndEmptyLists)
{
    const std::string many = dir.file("many");
    fs::create_directories(many);
    // The 40 files plus one long name make 41 lines, too many for one page. There are no
    // subdirectories, so the directory list is empty.
    for (int i = 0; i < 40; ++i) std::ofstream(many + "/f" + std::to_string(100 + i) + ".dat") << "x";
    std::ofstream(many + "/" + std::string(26, 'L')) << "x";
    const GsDbFileselection m = laid_out(many);
    EXPECT_TRUE(m.files.vbar_shown);
    EXPECT_TRUE(m.files.hbar_shown); // a 26-character name
    EXPECT_FALSE(m.dirs.vbar_shown);
    EXPECT_FALSE(m.dirs.hbar_shown);
    EXPECT_TRUE(shows(last_drawing(), "NO SUB-DIRECTORIES"));
    // More than one line per page but fewer than 41 means the file list must scroll.
    const int per_page = m.files.lines_per_page;
    ASSERT_GT(per_page, 1);
    ASSERT_LT(per_page, 41);

    // The bottom sixth shows the last page; the next selection opens there.
    std::string name = many + "/";
    // The click lands 5% of the bar's height above its bottom.
    wtest::script() = {in_box(m.files.vbar, 0.5f, 0.05f), cancel()};
    select(GS_SELECT_EXISTING, name);
    GsDbFileselection after;
    gs_inq_db_fileselection(after, status);
    EXPECT_EQ(after.files.first_line, 41 - per_page + 1);
    // An empty name still opens in `many`, where the last call left the list.
    name = "";
    wtest::script() = {in_box(m.files.vbar, 0.5f, 0.95f), cancel()};
    select(GS_SELECT_EXISTING, name);
    gs_inq_db_fileselection(after, status);
    EXPECT_EQ(after.files.first_line, 1);
}

TEST_F(FileSelection, ConfirmationNoGoesOnAndYesTakesTheName)
{
    // The YES and NO buttons of the question in the GUI region: two
    // columns under one title line.
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_guiregion(x1, y1, x2, y2, status);
    // The question fills the GUI region as three rows and two columns. Both buttons sit 2.5 rows
    // below the top, in the bottom row: YES on the left and NO on the right. For example, in a
    // region from y = 0 to 0.3, they sit at y = 0.05.
    const float h = (y2 - y1) / 3.0f, w = (x2 - x1) / 2.0f;
    const wtest::Event yes = wtest::click(x1 + 0.5f * w, y2 - 2.5f * h), no = wtest::click(x1 + 1.5f * w, y2 - 2.5f * h);
    std::string name = root + "/";
    // NO returns to the input for another name, and YES takes that second name.
    wtest::script() = {wtest::line("new.img"), no, wtest::line("other.img"), yes};
    EXPECT_EQ(select(GS_SELECT_OUTPUT, name, true), 0);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(name, root + "/other.img");
}

TEST_F(FileSelection, ReplayedNamesAreTakenAsTheyAre)
{
    struct Case {
        std::vector<std::string> macro;
        int retstat;
        std::string name;
        std::vector<std::string> recorded;
    };
    // A replayed name is taken without checks, even a relative one that does not exist. The escape
    // cancels and keeps the default. A name holding a control character is passed over, and the
    // next line answers.
    const Case cases[] = {
        {{"some/name.img"}, 0, "some/name.img", {"some/name.img"}},
        {{"\\\\"}, 1, "default.img", {"\\\\"}},
        {{"bad\x01name.img", "good.img"}, 0, "good.img", {"good.img"}},
    };
    for (const Case& c : cases) {
        record();
        replay(c.macro);
        std::string name = "default.img";
        int retstat = 99;
        {
            qtest::TerminalCapture terminal;
            retstat = select(GS_SELECT_EXISTING, name);
        }
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(retstat, c.retstat);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(recorded(), c.recorded);
        // A zero wait count shows that every answer came from the macro and no scripted event was
        // read.
        EXPECT_EQ(wtest::waits(), 0);
        io_close_inmacro(status);
        io_close_outmacro(status);
    }
}

TEST_F(FileSelection, ChecksItsArguments)
{
    const std::string lines[1] = {" "};
    struct Case {
        int max_prompt, num_prompt, max_info, num_info;
        std::int32_t code;
    };
    // A maximum of 0 for the prompt or information lines gives ST_GS + 1. A count above its
    // maximum, or a negative one, gives ST_GS + 5.
    const Case cases[] = {{0, 0, 1, 1, ST_GS + 1}, {1, 1, 0, 0, ST_GS + 1}, {1, 2, 1, 1, ST_GS + 5}, {1, 1, 1, -1, ST_GS + 5}};
    for (const Case& c : cases) {
        std::int32_t s = STATUS_GOOD;
        int retstat = 99;
        std::string name = "x";
        gs_fileselection(c.max_prompt, c.num_prompt, lines, c.max_info, c.num_info, lines, 1, false, retstat, name, s);
        EXPECT_EQ(s, c.code);
        // A rejected call still sets `retstat` to 1 and leaves the name untouched.
        EXPECT_EQ(retstat, 1);
        EXPECT_EQ(name, "x");
    }
}

// The selection given a directory that does not exist closed at once; it
// climbs level by level, with its NOTE each time, to the first directory
// that lists, and the selection goes on there.
TEST_F(FileSelection, MissingDirectoryClimbsOneLevelWithItsNote)
{
    // Neither `gone` nor `deeper` exists, so the first two listings fail before `root` lists.
    std::string name = root + "/gone/deeper/data2.img";
    wtest::script() = {row(l.files, 0)};
    int retstat = 99;
    std::vector<std::string> lines;
    {
        qtest::TerminalCapture terminal;
        retstat = select(GS_SELECT_EXISTING, name);
        lines = terminal.lines();
    }
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(name, root + "/data1.img");
    const std::vector<std::string> expected = {
        "WARNING: Problem obtaining list of directories", "         Bad directory name:", root + "/gone/deeper",
        "NOTE: Automatically climbing one directory level", "WARNING: Problem obtaining list of directories",
        "         Bad directory name:", root + "/gone", "NOTE: Automatically climbing one directory level"};
    ASSERT_GE(lines.size(), expected.size());
    // Only the leading terminal lines are compared, since the selection may print more after the
    // climbs.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_TRUE(shows(last_drawing(), "DIRECTORY: " + root));
}
