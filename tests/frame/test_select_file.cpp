// The file selection of the frame's graphical dialogues while the graphics
// window is open: the widget chooses the file (typed into its entry), and
// CANCEL, also replayed from a macro, sets the cancelled flag with a good
// status.
#include "frame/qto_internal.hpp"
#include "gs/widgets/widget_fixture.hpp"

#include <filesystem>

namespace {

TEST_F(WidgetTest, SelectFileUsesTheFileSelectionWhileTheWindowIsOpen)
{
    std::ofstream(dir.file("run.mac")) << "x";
    const std::string title[] = {"SELECT MACRO FILE", "TO RUN"};
    const std::string help[] = {"Use the file selection tool to select a directory", "and a macro file to run."};
    struct Case {
        int mode;
        std::vector<wtest::Event> script;
        std::vector<std::string> macro; // replayed when not empty
        bool cancelled;
        std::string name;
    };
    const Case cases[] = {
        {1, {wtest::line("run.mac")}, {}, false, dir.file("run.mac")},
        {3, {wtest::line("new.mac")}, {}, false, dir.file("new.mac")},
        {1, {}, {"\\\\"}, true, dir.file("")},
        {1, {}, {dir.file("run.mac")}, false, dir.file("run.mac")},
    };
    for (const Case& c : cases) {
        if (!c.macro.empty()) replay(c.macro);
        wtest::script() = {c.script.begin(), c.script.end()};
        clear_logs();
        bool cancelled = !c.cancelled;
        std::string name = dir.file("");
        {
            qtest::TerminalCapture terminal;
            qto_select_file(2, title, 2, help, c.mode, cancelled, name, status);
        }
        ASSERT_EQ(status, STATUS_GOOD) << c.name;
        EXPECT_EQ(cancelled, c.cancelled) << c.name;
        EXPECT_EQ(name, c.name);
        EXPECT_TRUE(wtest::script().empty());
        if (c.macro.empty()) {
            EXPECT_FALSE(window().empty()); // the selection was drawn
        }
        io_close_inmacro(status);
    }
}

} // namespace
