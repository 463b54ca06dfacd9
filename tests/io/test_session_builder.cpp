// The keyboard-session builder of the test support: the command lines and
// answers it gives the program.
#include "support/qalto_session_builder.hpp"

#include <gtest/gtest.h>

// Each builder chain against the exact arguments it must yield. By default the list is "-nogr",
// "-key", "-com". graphics(true) drops "-nogr" and keyboard(false) drops "-key". data(), dim and
// arg append after the fixed ones, e.g. dim(8, 8) then arg("-var") gives "-dim8x8" then "-var".
TEST(KeySession, CommandLinesInUse)
{
    const qtest::TempDir home;
    using Args = std::vector<std::string>;
    struct Case {
        qtest::KeySession session;
        Args args;
    };
    const Case cases[] = {
        {qtest::KeySession(), {"-nogr", "-key", "-com"}},
        {qtest::KeySession().dim(64, 48), {"-nogr", "-key", "-com", "-dim64x48"}},
        {qtest::KeySession().graphics(true).data().dim(60, 50), {"-key", "-com", "-data", "-dim60x50"}},
        {qtest::KeySession().keyboard(false).graphics(true).data().dim(10, 10), {"-com", "-data", "-dim10x10"}},
        {qtest::KeySession().dim(8, 8).arg("-var"), {"-nogr", "-key", "-com", "-dim8x8", "-var"}},
    };
    // Every case must also keep the defaults: home is the temporary folder, no extra environment
    // and a 60-second timeout.
    for (const Case& c : cases) {
        const qtest::RunOptions o = c.session.options(home);
        EXPECT_EQ(o.args, c.args);
        EXPECT_EQ(o.home, home.path());
        EXPECT_TRUE(o.env.empty());
        EXPECT_EQ(o.timeout_seconds, 60);
    }
}

// line and lines add answers that each end in a newline. output(path) adds the whole dialogue
// OUTPUT, QALTO FORMAT, NO and then the path. input text is added as given. All of these appear in
// the order they were called.
TEST(KeySession, AnswersInOrderAndTheOutputDialogue)
{
    const qtest::TempDir home;
    const qtest::RunOptions o = qtest::KeySession()
                                    .line("CLEAR DATA")
                                    .lines({"CADD", "10"})
                                    .output("/tmp/a.qto")
                                    .input("EXIT\nYES\n")
                                    .timeout(120)
                                    .options(home);
    EXPECT_EQ(o.input, "CLEAR DATA\nCADD\n10\nOUTPUT\nQALTO FORMAT\nNO\n/tmp/a.qto\nEXIT\nYES\n");
    EXPECT_EQ(o.timeout_seconds, 120);
}

// display() drops "-nogr" and sets DISPLAY to a value starting with ":". rfind(':', 0) == 0 is the
// starts-with check.
TEST(KeySession, DisplayNamesAVirtualServer)
{
    const qtest::TempDir home;
    const qtest::RunOptions o = qtest::KeySession().display().options(home);
    EXPECT_EQ(o.args, (std::vector<std::string>{"-key", "-com"}));
    ASSERT_EQ(o.env.count("DISPLAY"), 1u);
    EXPECT_EQ(o.env.at("DISPLAY").rfind(':', 0), 0u);
}
