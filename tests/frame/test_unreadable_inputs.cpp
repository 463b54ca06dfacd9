// End to end: a FIFO without a writer and /dev/zero named as the data file
// of every reader of the keyboard menu INPUT DATA. Each is refused at its
// open with the warning of a file that is no regular file, and the run
// ends: before, the binary readers blocked in the open of a FIFO and the
// header scans read /dev/zero for ever. Under -com a refused or missing
// name is not asked for again: the next line of the script is a command.
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <tuple>

namespace {

struct Reader {
    const char* format; // the menu item
    const char* after;  // answers after the file name, before the file is opened
};

// Every reader of the menu that takes a file (USER INTENSITIES takes none).
const Reader readers[] = {
    {"1-D ASCII FREE FORMAT", ""},
    {"2-D ASCII FREE FORMAT", ""},
    {"ADSC DETECTOR FORMAT", ""},
    {"BINARY (UNFORMATTED)", "\n\n\n\n\n"}, // sizes, data type, byte order, signedness
    {"BRUKER FORMAT", ""},
    {"BSL FORMAT", ""},
    {"MORVANE FORMAT", ""},
    {"COMPRESSED DIFFRACTION DATA", ""},
    {"DIP-2000 (MAC SCIENCE)", ""},
    {"NARV DATA FORMAT", ""},
    {"QALTO STANDARD FORMAT", ""},
    {"FUJI BAS-2000", ""},
    {"GAS 2-D DETECTOR (NARV)", ""},
    {"HAMAMATSU PHOTONICS", ""},
    {"HUFFMAN", ""},
    {"IMAGEQUANT", ""},
    {"TEVRA", ""},
    {"MAR RESEARCH FORMAT", ""},
    {"MAR-PCK FORMAT", ""},
    {"NEW MAR CODE", ""},
    {"PDS FORMAT", ""},
    {"PHOTOMETRICS CCD FORMAT", ""},
    {"PRINCETON CCD FORMAT", ""},
    {"RIGAKU R-AXIS", ""},
    {"TIFF", ""},
    {"UNKNOWN", ""},
    {"PELM FORMAT", "\n\n"}, // sizes
};

void PrintTo(const Reader& reader, std::ostream* os)
{
    *os << reader.format;
}

class UnreadableInput : public ::testing::TestWithParam<std::tuple<Reader, bool>> {};

TEST_P(UnreadableInput, IsRefusedAtItsOpen)
{
    const auto& [reader, fifo] = GetParam();
    qtest::TempDir home;
    std::string name = "/dev/zero";
    if (fifo) {
        name = home.file("pipe");
        ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
    }
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim64x64"};
    // The input ends after the name: a reader that asks again meets its end.
    options.input = "INPUT DATA\n" + std::string(reader.format) + "\n" + name + "\n" + reader.after;
    options.home = home.path();
    options.timeout_seconds = 30;
    const qtest::RunResult r = qtest::run_qalto(options);
    ASSERT_FALSE(r.timed_out) << r.out;
    const auto lines = r.lines();
    EXPECT_TRUE(qtest::has_line(lines, "WARNING: Not a regular file (a device, a FIFO or a directory):")) << r.out;
    EXPECT_TRUE(qtest::has_line(lines, name)) << r.out;
    EXPECT_EQ(r.out.find("INFO: Size of image"), std::string::npos) << r.out;
}

std::string format_name(const Reader& reader)
{
    std::string name = reader.format;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

std::string case_name(const ::testing::TestParamInfo<std::tuple<Reader, bool>>& info)
{
    return format_name(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_fifo" : "_dev_zero");
}

INSTANTIATE_TEST_SUITE_P(Readers, UnreadableInput, ::testing::Combine(::testing::ValuesIn(readers), ::testing::Bool()),
                         case_name);

// 22 of the readers asked for the name again after a refused or missing
// file, so that every later line of a script was taken as a file name.
// Here the line after the name (and the reader's own answers) is EXIT: it
// must reach the command prompt and end the run normally.
class RefusedInputName : public ::testing::TestWithParam<std::tuple<Reader, bool>> {};

TEST_P(RefusedInputName, IsNotAskedAgainUnderCommandMode)
{
    const auto& [reader, missing] = GetParam();
    qtest::TempDir home;
    const std::string name = missing ? home.file("missing.dat") : "/dev/zero";
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim64x64"};
    options.input = "INPUT DATA\n" + std::string(reader.format) + "\n" + name + "\n" + reader.after + "EXIT\nYES\n";
    options.home = home.path();
    options.timeout_seconds = 30;
    const qtest::RunResult r = qtest::run_qalto(options);
    ASSERT_FALSE(r.timed_out) << r.out;
    EXPECT_EQ(r.exit_code, 0) << r.out;
    // The script's EXIT answered the command prompt, not a name question.
    const std::size_t exit_at = r.out.find("]:EXIT\n");
    ASSERT_NE(exit_at, std::string::npos) << r.out;
    const std::size_t line_at = r.out.rfind('\n', exit_at) + 1;
    EXPECT_NE(r.out.substr(line_at, exit_at - line_at).find("ENTER COMMAND"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Please retype name"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("INFO: Size of image"), std::string::npos) << r.out;
}

std::string refused_name(const ::testing::TestParamInfo<std::tuple<Reader, bool>>& info)
{
    return format_name(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_missing" : "_dev_zero");
}

INSTANTIATE_TEST_SUITE_P(Readers, RefusedInputName, ::testing::Combine(::testing::ValuesIn(readers), ::testing::Bool()),
                         refused_name);

} // namespace
