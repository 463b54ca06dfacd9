// Unattended runs driven by hostile input: each case starts the real
// program with a short script or start-up (fresh HOME, bounded time) and
// names the message it must give and what must hold afterwards. Every case
// here once hung, filled a disk, used the wrong file or lost one.
#include "support/qalto_run_from.hpp"
#include "support/qalto_session_builder.hpp"
#include "support/qalto_test.hpp"
#include "support/spline_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string defaults_text =
    "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\nKEY\nvalue\n";

void write(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

std::uintmax_t size_of(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t n = fs::file_size(path, error);
    return error ? 0 : n;
}

std::size_t count_of(const std::string& text, const std::string& needle)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

using Step = std::function<void(const std::string& home)>;

struct Case {
    const char* fault;                  // what went wrong before
    std::vector<std::string> args;      // after -nogr -key
    std::string input;                  // standard input
    const char* stdin_device = nullptr; // standard input from this device instead
    Step setup = nullptr;
    std::vector<std::string> shown;     // texts the output must hold
    std::vector<std::string> not_shown; // texts it must not hold
    int exit_code = 0;
    Step check = nullptr;               // what must hold afterwards
};

const std::string refused_file = "WARNING: The file is open as the log file or as a macro file:";
const std::string not_regular = "WARNING: Not a regular file (a device, a FIFO or a directory):";
const std::string end_of_input = "Bad input: End of file found";
const std::string failed_open = "Failed to open file: (file not found or bad file name ?)";
const std::string log_failed = "WARNING: Writing the log file failed (No space left on device):";
const std::string defaults_kept =
    "WARNING: The defaults file could not be read whole at start-up: it is kept as it was";
const std::string answer_refused = "WARNING: Answer longer than 256 characters refused; please enter it again";
const std::string not_made = "WARNING: Assignment not made; the question is asked again";

// A path of exactly 256 characters ("dd/" and a name of 253).
const std::string path_256 = "dd/" + std::string(253, 'a');

TEST(Unattended, HostileInputTable)
{
    const std::string big_table = [] {
        std::string s;
        for (int i = 1; i <= 500; ++i) s += "V" + std::to_string(i) + " = " + std::to_string(i) + "\n";
        return s;
    }();
    std::string long_sum = "X = 1";
    while (long_sum.size() <= 300) long_sum += "+1";

    const Case cases[] = {
        // A refused macro name fails the command: YES to the reset
        // question, and the next command reaches the prompt.
        {"replaying the macro being recorded grew it for ever",
         {"-com"},
         "START MACRO\nloop.mac\nRUN MACRO\nloop.mac\nYES\nINFORMATION\nEXIT\nYES\n",
         nullptr,
         nullptr,
         {refused_file, "INFO: Program arrays have"},
         {},
         0,
         [](const std::string& home) { EXPECT_LT(size_of(home + "/loop.mac"), 1000u); }},
        {"replaying the log grew it for ever",
         {"-com"},
         "OPEN LOG\nx.log\nRUN MACRO\nx.log\nYES\nEXIT\nYES\n",
         nullptr,
         nullptr,
         {refused_file},
         {},
         0,
         [](const std::string& home) { EXPECT_LT(size_of(home + "/x.log"), 20000u); }},
        // The refused name ends the macro with the error of OPEN LOG: its
        // next line is not taken as the name.
        {"a macro that opened itself as the log was wiped and then grew",
         {"-com"},
         "MACRO\nm.mac\nYES\nEXIT\nYES\n",
         nullptr,
         [](const std::string& home) { write(home + "/m.mac", "OPEN LOG\nm.mac\nother.log\nINFORMATION\n"); },
         {refused_file, "Macro automatically terminated.", failed_open},
         {"INFO: Program arrays have"},
         0,
         [](const std::string& home) {
             EXPECT_EQ(qtest::read_file(home + "/m.mac"), "OPEN LOG\nm.mac\nother.log\nINFORMATION\n");
             EXPECT_FALSE(fs::exists(home + "/other.log"));
         }},
        {"a device as macro spun for ever",
         {"-com"},
         "MACRO\n/dev/zero\nYES\nINFORMATION\nEXIT\nYES\n",
         nullptr,
         nullptr,
         {not_regular, "INFO: Program arrays have"},
         {},
         0,
         nullptr},
        {"a device as start-up macro spun for ever",
         {"-mac/dev/zero"},
         "",
         nullptr,
         nullptr,
         {not_regular, "WARNING: Macro file as specified on command file could not be opened", failed_open},
         {"ENTER COMMAND"},
         1,
         nullptr},
        {"a FIFO as start-up macro blocked in its open",
         {"-macf.mac"},
         "",
         nullptr,
         [](const std::string& home) { ASSERT_EQ(mkfifo((home + "/f.mac").c_str(), 0600), 0); },
         {not_regular, failed_open},
         {},
         1,
         nullptr},
        {"standard input without line ends was read for ever in command mode",
         {"-com"},
         "",
         "/dev/zero",
         nullptr,
         {"ERROR: A line of standard input is longer than 1048576 characters:"},
         {},
         1,
         nullptr},
        {"standard input without line ends was read for ever by the line reader",
         {},
         "",
         "/dev/zero",
         nullptr,
         {end_of_input},
         {},
         1,
         nullptr},
        {"a defaults file linked to a device spun at start-up",
         {"-com"},
         "EXIT\nYES\n",
         nullptr,
         [](const std::string& home) { fs::create_symlink("/dev/zero", home + "/.qalto.def"); },
         {not_regular, defaults_kept},
         {},
         0,
         [](const std::string& home) {
             EXPECT_TRUE(fs::is_symlink(home + "/.qalto.def"));
             EXPECT_EQ(fs::read_symlink(home + "/.qalto.def"), "/dev/zero");
         }},
        {"a FIFO as defaults file blocked the start-up",
         {"-com"},
         "EXIT\nYES\n",
         nullptr,
         [](const std::string& home) { ASSERT_EQ(mkfifo((home + "/.qalto.def").c_str(), 0600), 0); },
         {not_regular, defaults_kept},
         {},
         0,
         [](const std::string& home) { EXPECT_TRUE(fs::is_fifo(home + "/.qalto.def")); }},
        {"a defaults file behind a link was replaced by a plain file",
         {"-com"},
         "EXIT\nYES\n",
         nullptr,
         [](const std::string& home) {
             fs::create_directory(home + "/real");
             // The key without a value line is dropped by a save: it shows
             // that the save went through the link.
             write(home + "/real/def", defaults_text + "ORPHAN\n");
             fs::create_symlink("real/def", home + "/.qalto.def");
         },
         {},
         {"WARNING"},
         0,
         [](const std::string& home) {
             EXPECT_TRUE(fs::is_symlink(home + "/.qalto.def"));
             EXPECT_EQ(qtest::read_file(home + "/real/def"), defaults_text);
             EXPECT_EQ(std::distance(fs::directory_iterator(home + "/real"), fs::directory_iterator()), 1);
         }},
        {"a log name longer than an answer was cut and overwrote another file",
         {"-com"},
         "OPEN LOG\n" + path_256 + "bbbb\nok.log\nEXIT\nYES\n",
         nullptr,
         [](const std::string& home) {
             fs::create_directory(home + "/dd");
             write(home + "/" + path_256, "keep\n");
         },
         {answer_refused},
         {},
         0,
         [](const std::string& home) {
             EXPECT_EQ(qtest::read_file(home + "/" + path_256), "keep\n");
             EXPECT_GT(size_of(home + "/ok.log"), 0u);
         }},
        {"a start-up macro name beyond 80 characters ran another macro",
         {"-mac" + std::string(76, 'm') + "-longer"},
         "",
         nullptr,
         [](const std::string& home) { write(home + "/" + std::string(76, 'm'), "INFORMATION\n"); },
         {"WARNING: Command line word longer than 80 characters refused:", failed_open},
         {"INFO: Program arrays have"},
         1,
         nullptr},
        {"an expression longer than an answer was cut and failed obscurely",
         {"-com"},
         "TITLE\n" + long_sum + "\nT\nEXIT\nYES\n",
         nullptr,
         nullptr,
         {answer_refused},
         {"Could not fully process statement"},
         0,
         nullptr},
        {"a write error on the log ended the session",
         {"-com", "-dim10x10", "-data"},
         "OPEN LOG\n/dev/full\nINFORMATION\nOPEN LOG\nok.log\nINFORMATION\nEXIT\nYES\n",
         nullptr,
         nullptr,
         {log_failed, "         the log file is closed; the run goes on without it"},
         {"Write to output file failed", "WARNING: Log file is already open"},
         0,
         [](const std::string& home) {
             EXPECT_NE(qtest::read_file(home + "/ok.log").find("INFO: Program arrays have"), std::string::npos);
         }},
        {"recording to a device failed on the truncate that replaces a line",
         {"-com", "-dim10x10", "-data"},
         "START MACRO\n/dev/null\nINFORMATION\nSTOP MACRO\nEXIT\nYES\n",
         nullptr,
         nullptr,
         {"INFO: Program arrays have"},
         {"WARNING", "ERROR", "STATUS"},
         0,
         nullptr},
        {"a write error on the recording ended the session",
         {"-com", "-dim10x10", "-data"},
         "START MACRO\n/dev/full\nINFORMATION\nSTOP MACRO\nEXIT\nYES\n",
         nullptr,
         nullptr,
         {"WARNING: Writing the macro file failed (No space left on device):",
          "         the recording has stopped; the run goes on without it"},
         {"Write to output file failed", "STATUS"},
         0,
         nullptr},
        {"an assignment to a full variable table became the file name",
         {"-com"},
         big_table + "OPEN LOG\nV600 = 5\nfull.log\nEXIT\nYES\n",
         nullptr,
         nullptr,
         {"WARNING: Variable could not be defined as variable table is full", not_made},
         {},
         0,
         [](const std::string& home) {
             EXPECT_TRUE(fs::exists(home + "/full.log"));
             EXPECT_FALSE(fs::exists(home + "/V600 = 5"));
         }},
        {"a failed assignment became the file name",
         {"-com"},
         "OPEN LOG\nX = 1/0\ndiv.log\nEXIT\nYES\n",
         nullptr,
         nullptr,
         {"WARNING: Integer division by zero", not_made},
         {},
         0,
         [](const std::string& home) {
             EXPECT_TRUE(fs::exists(home + "/div.log"));
             EXPECT_FALSE(fs::exists(home + "/X = 1"));
         }},
        {"the second of two DO loops in a row was no control line",
         {"-com", "-dim10x10", "-data"},
         "MACRO\ntwo.mac\nEXIT\nYES\n",
         nullptr,
         [](const std::string& home) {
             write(home + "/two.mac", "DO I = 1, 2\nINFORMATION\nENDDO\nDO J = 1, 2\nINFORMATION\nENDDO\n");
         },
         {"  *** END OF MACRO FILE ***"},
         {"Could not fully process statement", "open \"DO\" loops"},
         0,
         nullptr},
        {"a malformed -id= value became identifier 0",
         {"-com", "-id=12x"},
         "EXIT\nYES\n",
         nullptr,
         nullptr,
         {"WARNING: Command line option \"-id=\" needs a shared-memory identifier from 0 to",
          "First dimension: integer value out of acceptable range"},
         {"Memory ID"},
         1,
         nullptr},
        {"an -id= value beyond the integer range became identifier 0",
         {"-com", "-id=99999999999"},
         "EXIT\nYES\n",
         nullptr,
         nullptr,
         {"WARNING: Command line option \"-id=\" needs a shared-memory identifier from 0 to"},
         {"Memory ID"},
         1,
         nullptr},
        // The failed open is the error; the end of the input comes at the
        // reset question.
        {"a missing macro file was asked again, and the end of input there said it could not be opened",
         {"-com"},
         "RUN MACRO\nmissing.mac\n",
         nullptr,
         nullptr,
         {"WARNING: Error in opening file: missing.mac", failed_open},
         {"Please retype name"},
         1,
         nullptr},
        {"the end of input at a file name said the file could not be opened",
         {"-com"},
         "RUN MACRO\n",
         nullptr,
         nullptr,
         {end_of_input},
         {failed_open},
         1,
         nullptr},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        qtest::TempDir home;
        if (c.setup) c.setup(home.path());
        if (::testing::Test::HasFatalFailure()) return;
        qtest::RunOptions options;
        options.args = {"-nogr", "-key"};
        options.args.insert(options.args.end(), c.args.begin(), c.args.end());
        options.input = c.input;
        options.home = home.path();
        options.timeout_seconds = 30;
        qtest::RunFrom from;
        if (c.stdin_device != nullptr) from.stdin_path = c.stdin_device;
        const qtest::RunResult r = qtest::run_qalto_from(options, from);
        EXPECT_FALSE(r.timed_out);
        if (r.timed_out) continue;
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out;
        for (const std::string& text : c.shown) EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
        for (const std::string& text : c.not_shown) EXPECT_EQ(r.out.find(text), std::string::npos) << text << "\n" << r.out;
        if (c.check) c.check(home.path());
    }
}

// The prompt of the line of OUT that LINE answered first from AT on (the
// text before "]:"), and AT moved past it; "" when no line answered LINE.
std::string prompt_answered(const std::string& out, const std::string& line, std::size_t& at)
{
    const std::size_t found = out.find("]:" + line + "\n", at);
    if (found == std::string::npos) return "";
    const std::size_t start = out.rfind('\n', found) + 1;
    at = found + 1;
    return out.substr(start, found - start);
}

// A macro file or a distortion spline file that did not open was asked for
// again while standard input or a macro answered, so that the script's
// next lines became file names. The name is asked once: a command that
// fails is explained and its reset question takes the next line (YES goes
// on, NO ends the run with exit code 1); an operation that ends without an
// error goes on to its menu's next command. The same holds for a spline
// file that cannot be written (its folder is missing).
TEST(Unattended, MissingFileNameIsNotAskedAgain)
{
    struct Answered {
        std::string line;   // a line of the script after the missing name
        std::string prompt; // the start of the prompt it answers
    };
    struct Case {
        const char* what;
        std::string macro;             // m.mac, when the lines run from a macro
        std::string input;             // standard input
        std::string missing;           // the name that does not open
        std::vector<Answered> answers; // in their order
        int exit_code;
    };
    const std::string reset = "RESET \"status\" [";
    const std::string main_menu = "Main menu: ENTER COMMAND [";
    const std::string calibration = "Calibration sub-menu: ENTER COMMAND [";
    const std::string spatial = "CALIBRATION\nINPUT SPATIAL FUNCTION\nmissing.spline\nEXIT\nNO\nINFORMATION\n";
    const Case cases[] = {
        {"MACRO, reset",
         "",
         "MACRO\nmissing.mac\nYES\nINFORMATION\nEXIT\nYES\n",
         "missing.mac",
         {{"YES", reset}, {"INFORMATION", main_menu}},
         0},
        {"RUN MACRO, reset",
         "",
         "RUN MACRO\nmissing.mac\nYES\nINFORMATION\nEXIT\nYES\n",
         "missing.mac",
         {{"YES", reset}, {"INFORMATION", main_menu}},
         0},
        {"MACRO, no reset", "", "MACRO\nmissing.mac\nNO\nINFORMATION\n", "missing.mac", {{"NO", reset}}, 1},
        {"INPUT SPATIAL FUNCTION from standard input",
         "",
         spatial + "EXIT\nYES\n",
         "missing.spline",
         {{"EXIT", calibration}, {"NO", "DESTROY DYNAMIC ARRAYS ["}, {"INFORMATION", main_menu}},
         0},
        {"INPUT SPATIAL FUNCTION from a macro",
         spatial,
         "MACRO\nm.mac\nEXIT\nYES\n",
         "missing.spline",
         {{"EXIT", calibration}, {"NO", "DESTROY DYNAMIC ARRAYS ["}, {"INFORMATION", main_menu}, {"EXIT", main_menu}},
         0},
        {"OUTPUT SPATIAL FUNCTION from standard input, reset",
         "",
         "CALIBRATION\nINPUT SPATIAL FUNCTION\nshift.spline\nOUTPUT SPATIAL FUNCTION\nnowhere/out.spline\nYES\nEXIT\n"
         "NO\nINFORMATION\nEXIT\nYES\n",
         "nowhere/out.spline",
         // The sub-menu offers the failed command again, its prompt broken
         // before the long default.
         {{"YES", reset},
          {"EXIT", " [OUTPUT SPATIAL FUNCTION"},
          {"NO", "DESTROY DYNAMIC ARRAYS ["},
          {"INFORMATION", main_menu}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qtest::TempDir home;
        if (!c.macro.empty()) write(home.file("m.mac"), c.macro);
        write(home.file("shift.spline"), qtest::shift_spline_text());
        const qtest::RunResult r = qtest::KeySession().dim(10, 10).data().timeout(30).input(c.input).run(home);
        ASSERT_FALSE(r.timed_out) << r.out;
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out;
        EXPECT_EQ(r.out.find("Please retype name"), std::string::npos) << r.out;
        const std::string failed = "WARNING: Error in opening file: " + c.missing + "\n";
        std::size_t at = r.out.find(failed);
        ASSERT_NE(at, std::string::npos) << r.out;
        for (const Answered& a : c.answers) {
            const std::string prompt = prompt_answered(r.out, a.line, at);
            EXPECT_EQ(prompt.rfind(a.prompt, 0), 0u) << a.line << " answered \"" << prompt << "\"\n" << r.out;
        }
    }
}

// Warned once and closed: later lines do not try the failed log again.
TEST(Unattended, LogWriteErrorWarnsOnce)
{
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim10x10", "-data"};
    options.input = "OPEN LOG\n/dev/full\nINFORMATION\nINFORMATION\nEXIT\nYES\n";
    options.timeout_seconds = 30;
    const qtest::RunResult r = qtest::run_qalto_from(options, {});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(count_of(r.out, log_failed), 1u) << r.out;
}

// A defaults file that the user may write but not read was replaced by an
// empty one at exit. It stays as it was, with one warning.
TEST(Unattended, UnreadableDefaultsFileIsKept)
{
    qtest::TempDir home;
    const std::string file = home.file(".qalto.def");
    write(file, defaults_text);
    ASSERT_EQ(chmod(file.c_str(), 0200), 0);
    if (qtest::running_as_root()) {
        // File permissions do not hold for root: the run drops to "nobody".
        ASSERT_EQ(chown(home.path().c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    }
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com"};
    options.input = "EXIT\nYES\n";
    options.home = home.path();
    options.timeout_seconds = 30;
    qtest::RunFrom from;
    from.as_nobody = true;
    const qtest::RunResult r = qtest::run_qalto_from(options, from);
    ASSERT_FALSE(r.timed_out);
    if (r.exit_code == 127) GTEST_SKIP() << "the program cannot be run as the unprivileged user here";
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(count_of(r.out, defaults_kept), 1u) << r.out;
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    EXPECT_EQ(qtest::read_file(file), defaults_text);
}

} // namespace
