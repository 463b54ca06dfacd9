// End to end: files that cannot be written. Every writer of the keyboard
// interface on a full and on a read-only folder keeps the old file, leaves
// nothing behind and ends with a bad status, so that a command-mode run
// ends with a non-zero exit code; a refused file name does not take the
// next line of the script as a name; a defaults file the run could not
// load whole is kept byte for byte; program arrays beyond the machine are
// refused before anything is allocated.
#include "support/failing_folder.hpp"
#include "support/qalto_session_builder.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

const std::string OLD = "old file\n";
const std::string CLASSIFIED = "STATUS: The error condition has been classified as:";

qtest::RunResult run(const std::string& home, const std::string& input, std::vector<std::string> extra = {})
{
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim8x6", "-data"};
    options.args.insert(options.args.end(), extra.begin(), extra.end());
    options.input = input;
    options.home = home;
    options.timeout_seconds = 30;
    return qtest::run_qalto(options);
}

// "{}" in TEXT replaced by FOLDER.
std::string in_folder(std::string text, const std::string& folder)
{
    for (std::size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", at))
        text.replace(at, 2, folder);
    return text;
}

struct Writer {
    const char* name;
    const char* script;             // "{}" stands for the folder written to
    std::vector<std::string> files; // what a good run writes there
};

const Writer writers[] = {
    {"3CAM", "OUTPUT DATA\n3CAM\n{}/out.x\nYES\n1\n", {"out.x"}},
    {"4-BYTE INTEGERS", "OUTPUT DATA\n4-BYTE INTEGERS\n{}/out.x\n\n\n\n\n\n", {"out.x", "out.x.info"}},
    {"BINARY (UNFORMATTED)", "OUTPUT DATA\nBINARY (UNFORMATTED)\n{}/out.x\n\n\n\n\n\n", {"out.x", "out.x.info"}},
    {"BSL FORMAT", "OUTPUT DATA\nBSL FORMAT\n{}/A99000.BSL\n", {"A99000.BSL", "A99001.BSL"}},
    {"MORVANE", "OUTPUT DATA\nMORVANE\n{}/out.x\nYES\n1\n", {"out.x"}},
    {"COMPRESSED DIFFRACTION DATA", "OUTPUT DATA\nCOMPRESSED DIFFRACTION DATA\n{}/out.x\n", {"out.x"}},
    {"DENZO MAR FORMAT", "OUTPUT DATA\nDENZO MAR FORMAT\n{}/out.x\n\n\n\n\n", {"out.x"}},
    {"DUMP", "OUTPUT DATA\nDUMP\n{}/out.x\n\n\n\n\n\n", {"out.x", "out.x.info"}},
    {"QALTO STANDARD FORMAT", "OUTPUT DATA\nQALTO STANDARD FORMAT\n{}/out.x\n", {"out.x"}},
    {"GSAS", "OUTPUT DATA\nGSAS\n{}/out.x\nYES\n1\n", {"out.x"}},
    {"HUFFMAN", "OUTPUT DATA\nHUFFMAN\n{}/out.x\n1\n0\n", {"out.x"}},
    {"TEVRA", "OUTPUT DATA\n\"TEVRA\" FORMAT\n{}/out.x\n", {"out.x"}},
    {"MCA FORMAT", "OUTPUT DATA\nMCA FORMAT\n{}/out.x\n1.0\n", {"out.x"}},
    {"PowderCIF", "OUTPUT DATA\nPowderCIF\n{}/out.x\nYES\n1\n", {"out.x"}},
    {"SPREAD SHEET", "OUTPUT DATA\nSPREAD SHEET\nYES\n{}/out.x\n", {"out.x"}},
    {"TIFF INTEGERS", "OUTPUT DATA\nTIFF INTEGERS\n{}/out.x\n\n\n\n", {"out.x"}},
    {"SAVE GEOMETRY", "SAVE GEOMETRY\n{}/out.x\n", {"out.x"}},
};

std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A good run of each script writes its files and ends with exit code 0:
// the scripts of the failure tests below are the right dialogues.
TEST(FailedWrites, EveryScriptWritesInAGoodFolder)
{
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        qtest::TempDir home;
        fs::create_directory(home.file("out"));
        const qtest::RunResult r = run(home.path(), in_folder(w.script, home.file("out")) + "EXIT\nYES\n");
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(names_in(home.file("out")), w.files) << r.out;
    }
}

// A failed write was a success: a warning, the status good, a running
// script went on and the run ended with exit code 0.
TEST(FailedWrites, FailedWriteIsABadStatusOnAFullOrReadOnlyFolder)
{
    for (const auto kind : {qtest::FailingFolder::Kind::full, qtest::FailingFolder::Kind::read_only}) {
        const char* kind_name = kind == qtest::FailingFolder::Kind::full ? "full" : "read-only";
        for (const Writer& w : writers) {
            SCOPED_TRACE(std::string(kind_name) + " folder, " + w.name);
            qtest::FailingFolder folder(kind);
            if (!folder.available()) {
                std::cout << "[  SKIPPED ] " << kind_name << " folder: no small file system can be mounted here\n";
                break;
            }
            for (const std::string& f : w.files) folder.put(f, OLD);
            ASSERT_TRUE(folder.break_it());
            qtest::TempDir home;
            const qtest::RunResult r = run(home.path(), in_folder(w.script, folder.path()) + "EXIT\nYES\n");
            EXPECT_FALSE(r.timed_out);
            EXPECT_NE(r.exit_code, 0) << r.out;
            EXPECT_NE(r.out.find(CLASSIFIED), std::string::npos) << r.out;
            EXPECT_EQ(folder.names(), w.files);
            for (const std::string& f : w.files) EXPECT_EQ(qtest::read_file(folder.file(f)), OLD) << f;
        }
    }
}

// PRINT GRAPHICS without graphics wrote six errors, "INFO: Finished writing
// graphics file" and left an empty temporary file.
TEST(FailedWrites, PrintGraphicsWithoutGraphicsFailsAndMakesNoFile)
{
    qtest::TempDir home;
    const qtest::RunResult r = run(home.path(), "PRINT GRAPHICS\nout.ps\nEXIT\nYES\n");
    EXPECT_FALSE(r.timed_out);
    EXPECT_NE(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("WARNING: The graphics system is not open: no PostScript file can be written"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("INFO: Finished writing graphics file"), std::string::npos) << r.out;
    for (const std::string& name : names_in(home.path())) EXPECT_EQ(name, ".qalto.def");
}

// PRINT GRAPHICS to a file that could not be opened explained the error on
// the terminal and reset the status: a script went on and the run ended
// with exit code 0. Now it fails like every writer, the name asked once.
TEST(FailedWrites, PrintGraphicsToAFileThatCannotBeOpenedFailsTheRun)
{
    qtest::TempDir home;
    fs::create_directory(home.file("folder"));
    qtest::FailingFolder read_only(qtest::FailingFolder::Kind::read_only);
    const bool have_read_only = read_only.available() && read_only.break_it();
    struct Case {
        const char* name;
        std::string file;
    };
    std::vector<Case> cases = {{"missing folder", home.file("none/out.ps")}, {"a folder", home.file("folder")}};
    if (have_read_only)
        cases.push_back({"read-only folder", read_only.file("out.ps")});
    else
        std::cout << "[  SKIPPED ] read-only folder: no small file system can be mounted here\n";
    const std::string prompt = "Enter name of PostScript output file or <RETURN>:";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qtest::RunResult r = qtest::KeySession().display().dim(8, 6).data().timeout(30).run(
            home, "PRINT GRAPHICS\n" + c.file + "\nEXIT\nYES\n");
        EXPECT_FALSE(r.timed_out);
        EXPECT_NE(r.exit_code, 0) << r.out;
        EXPECT_NE(r.out.find(CLASSIFIED), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("ERROR: Failed to open ASCII text file. May be you do not"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("INFO: Finished writing graphics file"), std::string::npos) << r.out;
        std::size_t asked = 0;
        for (std::size_t at = r.out.find(prompt); at != std::string::npos; at = r.out.find(prompt, at + 1)) ++asked;
        EXPECT_EQ(asked, 1u) << r.out;
        EXPECT_FALSE(fs::exists(home.file("EXIT"))) << r.out;
    }
    if (have_read_only) {
        EXPECT_TRUE(read_only.names().empty());
    }
}

// A refused name was asked for again, so the next line of the script
// became the file name (a spreadsheet written to "./EXIT", a log created
// as "./EXIT"). Now the operation ends with its error; the next line is
// read by the question that follows the error.
TEST(FailedWrites, RefusedNameUnderCommandModeDoesNotTakeTheNextLine)
{
    struct Case {
        const char* name;
        const char* script; // up to the refused name
        const char* prompt; // the name question, asked once
    };
    const Case cases[] = {
        {"SPREAD SHEET", "OUTPUT DATA\nSPREAD SHEET\nYES\nnone/x\n", "FILE NAME [qalto.dat]:"},
        {"MORVANE", "OUTPUT DATA\nMORVANE\nnone/x\n", "FILE NAME [no_data.mrv]:"},
        {"PowderCIF", "OUTPUT DATA\nPowderCIF\nnone/x\n", "FILE NAME [no_data.cif]:"},
        {"MCA FORMAT", "OUTPUT DATA\nMCA FORMAT\nnone/x\n", "FILE NAME [mca.dat]:"},
        {"3CAM", "OUTPUT DATA\n3CAM\nnone/x\n", "FILE NAME [cerius.3cam]:"},
        {"OPEN LOG", "OPEN LOG\nnone/x\n", "FILE NAME"},
        {"START MACRO", "START MACRO\nnone/x\n", "FILE NAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qtest::TempDir home;
        const qtest::RunResult r = run(home.path(), std::string(c.script) + "EXIT\nYES\n");
        EXPECT_FALSE(r.timed_out);
        EXPECT_FALSE(fs::exists(home.file("EXIT"))) << r.out;
        EXPECT_NE(r.exit_code, 0) << r.out;
        std::size_t asked = 0;
        for (std::size_t at = r.out.find(c.prompt); at != std::string::npos; at = r.out.find(c.prompt, at + 1)) ++asked;
        EXPECT_EQ(asked, 1u) << r.out;
        EXPECT_NE(r.out.find("RESET \"status\" [YES]:EXIT"), std::string::npos) << r.out;
    }
}

// A defaults file holding more than the internal database loads was cut to
// what was loaded when the run saved it (51,858 bytes became 3,042).
TEST(FailedWrites, DefaultsFileNotLoadedWholeIsKeptByteForByte)
{
    struct Case {
        const char* name;
        std::string text;
    };
    std::string many_keys = "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\n";
    for (int i = 1; i <= 250; ++i) many_keys += "KEY_" + std::to_string(i) + "\nvalue " + std::to_string(i) + "\n";
    std::string long_values = "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\n";
    for (int i = 1; i <= 3; ++i) long_values += "LONG_" + std::to_string(i) + "\n" + std::string(3000, 'v') + "\n";
    const Case cases[] = {{"more keys than the database holds", many_keys},
                          {"longer values than the database holds", long_values}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qtest::TempDir home;
        std::ofstream(home.file(".qalto.def"), std::ios::binary) << c.text;
        // The run sets keys of its own (the last output file format).
        const qtest::RunResult r = run(home.path(), "OUTPUT DATA\nQALTO STANDARD FORMAT\nout.qto\nEXIT\nYES\n");
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(qtest::read_file(home.file(".qalto.def")), c.text);
        EXPECT_NE(r.out.find("WARNING: The defaults file could not be read whole at start-up: it is kept as it was"),
                  std::string::npos)
            << r.out;
    }
}

// "-dim65536x65536" allocated and then zero-filled tens of gigabytes until
// the system killed the program.
TEST(FailedWrites, ProgramArraysBeyondTheMachineAreRefusedBeforeAllocating)
{
    qtest::TempDir home;
    qtest::RunOptions options;
    options.args = {"-nogr", "-key", "-com", "-dim100000x100000"};
    options.input = "EXIT\nYES\n";
    options.home = home.path();
    options.timeout_seconds = 30;
    const qtest::RunResult r = qtest::run_qalto(options);
    EXPECT_FALSE(r.timed_out);
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.out.find("WARNING: The program arrays need "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" bytes, more than the memory of this machine ("), std::string::npos) << r.out;
}

} // namespace
