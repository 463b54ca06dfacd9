// Directory listing, selection and order, moving between directories, and
// file existence and size, on temporary trees.
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>
#include <vector>

namespace {

// A packed list with room for MAX names.
struct Listing {
    // START has MAX+1 slots because name i runs from START(i) up to START(i+1)-1, so MAX names
    // need MAX+1 bounds. PACKED is filled with 'x' so any part the call does not overwrite or
    // blank stays visible.
    explicit Listing(int max, std::size_t room = 4096)
        : max(max), start(static_cast<std::size_t>(max) + 1), order(static_cast<std::size_t>(max)),
          packed(room, 'x')
    {
    }
    int max;
    // The -1 and -9 sentinels show when a call leaves an output unwritten.
    int count = -1;
    int retstat = -9;
    int number_selected = -1;
    std::vector<int> start;
    std::vector<int> order;
    std::string packed;

    // START values are 1-based offsets into PACKED; name i takes start[i]-start[i-1] characters
    // from start[i-1]. For example, bounds 1, 6, 11, 16 give name(2) as packed.substr(5, 5).
    std::string name(int i) const
    {
        return packed.substr(static_cast<std::size_t>(start[i - 1] - 1),
                             static_cast<std::size_t>(start[i] - start[i - 1]));
    }
    // A set, because these checks ignore the listing order.
    std::set<std::string> names() const
    {
        std::set<std::string> out;
        for (int i = 1; i <= count; ++i) out.insert(name(i));
        return out;
    }
};

// Writes BYTES copies of 'x', so the file has exactly that size (1234 in the size check).
void touch(const std::string& path, std::size_t bytes = 1)
{
    std::ofstream(path) << std::string(bytes, 'x');
}

// Three files that differ only by case or extension, and one subdirectory s.
class DirectoryTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtest::reset_dialogue();
        touch(dir.file("b.tif"));
        touch(dir.file("A.tif"));
        touch(dir.file("a.dat"), 1234);
        std::filesystem::create_directory(dir.file("s"));
    }
    qtest::TempDir dir;
};

TEST_F(DirectoryTree, FilesAndDirectoriesAreListedApart)
{
    std::int32_t status = STATUS_GOOD;
    Listing files(20);
    io_directory(true, dir.path(), files.max, files.retstat, files.count, files.start.data(),
                 files.packed, status);
    EXPECT_EQ(files.retstat, 0);
    EXPECT_EQ(files.names(), (std::set<std::string>{"b.tif", "A.tif", "a.dat"}));
    // Three five-character names packed without separators end at 16.
    EXPECT_EQ(files.start[3], 1 + 5 + 5 + 5);
    // From offset 15 onward PACKED holds only blanks, so the buffer is blanked before the names go
    // in and none of the 'x' fill is left.
    EXPECT_EQ(files.packed.find_first_not_of(' ', 15), std::string::npos); // blanked first

    Listing dirs(20);
    // With false as the first argument only directories are listed, so the three files are
    // excluded.
    io_directory(false, dir.path(), dirs.max, dirs.retstat, dirs.count, dirs.start.data(),
                 dirs.packed, status);
    EXPECT_EQ(dirs.retstat, 0);
    EXPECT_EQ(dirs.names(), (std::set<std::string>{"s"}));
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_F(DirectoryTree, SelectionByExtensionAndOrder)
{
    std::int32_t status = STATUS_GOOD;
    Listing l(20);
    io_directory(true, dir.path(), l.max, l.retstat, l.count, l.start.data(), l.packed, status);
    ASSERT_EQ(l.count, 3);

    struct Case {
        std::vector<std::string> extensions;
        std::vector<std::string> ordered;
    };
    const Case cases[] = {
        {{"tif"}, {"A.tif", "b.tif"}},
        {{"tif", "dat"}, {"A.tif", "a.dat", "b.tif"}},
        {{"TIF"}, {}},  // case matters
        {{".tif"}, {}}, // the point is not part of the extension
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extensions.front());
        // Cleared for each case. io_filestype is then called once per extension and adds to the
        // selection, so NUMBER ends as the count of every name selected so far.
        bool selected[20] = {};
        int number = -1;
        for (const std::string& e : c.extensions)
            io_filestype(l.max, l.count, l.start.data(), l.packed, e, selected, number, status);
        ASSERT_EQ(number, static_cast<int>(c.ordered.size()));
        // ORDER receives the 1-based indices of the selected names sorted by byte code. Uppercase
        // sorts first, so A.tif precedes a.dat.
        io_filesorder(l.max, l.count, l.start.data(), l.packed, number, selected, l.order.data(), status);
        std::vector<std::string> got;
        for (int i = 0; i < number; ++i) got.push_back(l.name(l.order[static_cast<std::size_t>(i)]));
        EXPECT_EQ(got, c.ordered);
    }
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_F(DirectoryTree, FileListingOfTheFileSelection)
{
    struct Case {
        std::vector<std::string> extensions;
        const char* pattern;
        std::vector<std::string> ordered;
    };
    const Case cases[] = {
        {{}, "", {"A.tif", "a.dat", "b.tif"}},
        {{"tif"}, "", {"A.tif", "b.tif"}},
        {{"tif", "dat"}, "  ", {"A.tif", "a.dat", "b.tif"}},
        {{}, "a*", {"a.dat"}},
        {{"tif"}, "*.tif", {"A.tif", "b.tif"}},
        {{"tif"}, "b*", {"b.tif"}},
        {{"TIF"}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::int32_t status = STATUS_GOOD;
        Listing l(20);
        bool selected[20] = {};
        std::string extensions[10];
        std::copy(c.extensions.begin(), c.extensions.end(), extensions);
        // 10 is the size of the EXTENSIONS array, and the next argument says how many of its
        // entries are in use.
        io_listfiles(dir.path(), l.max, 10, static_cast<int>(c.extensions.size()), extensions, c.pattern,
                     l.retstat, l.count, selected, l.number_selected, l.order.data(), l.start.data(), l.packed,
                     status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(l.retstat, 0);
        // COUNT stays 3 whatever is selected; only NUMBER_SELECTED follows the extensions and the
        // pattern.
        EXPECT_EQ(l.count, 3);
        ASSERT_EQ(l.number_selected, static_cast<int>(c.ordered.size()));
        std::vector<std::string> got;
        for (int i = 0; i < l.number_selected; ++i) got.push_back(l.name(l.order[static_cast<std::size_t>(i)]));
        // No extensions selects every name, and a blank pattern filters nothing. "a*" is
        // case-sensitive, so it leaves out A.tif.
        EXPECT_EQ(got, c.ordered);
    }
}

TEST(Directory, FileTypeRules)
{
    qtest::reset_dialogue();
    struct Case {
        const char* name;
        const char* extension;
        bool match;
    };
    // The cases show that case matters, that a name made only of a point and the extension does
    // not match, that only the last extension counts, and that trailing blanks on both sides are
    // ignored.
    const Case cases[] = {
        {"x.tif", "tif", true}, {"x.tif", "TIF", false}, {".tif", "tif", false},
        {"x.", "tif", false},   {"x.y.tif", "tif", true}, {"x.tif  ", "tif  ", true},
    };
    for (const Case& c : cases) {
        std::int32_t status = STATUS_GOOD;
        bool match = !c.match;
        io_filetype(c.name, c.extension, match, status);
        EXPECT_EQ(match, c.match) << c.name << " " << c.extension;
    }
    std::int32_t status = STATUS_GOOD;
    bool match = false;
    io_filetype("x.tif", "", match, status);
    // An empty extension is refused with status ST_IO + 33. The dialogue and STATUS are reset
    // before the next call so this error does not carry over.
    EXPECT_EQ(status, ST_IO + 33);
    qtest::reset_dialogue();
    status = STATUS_GOOD;
    int start[3] = {1, 1, 1};
    bool selected[2] = {};
    int number = 0;
    // io_filestype refuses an empty extension the same way, even with no names to test.
    io_filestype(1, 0, start, "", "tif", selected, number, status);
    EXPECT_EQ(status, ST_IO + 33);
}

TEST(Directory, OrderIsByCodeAndStable)
{
    qtest::reset_dialogue();
    // Names: b, B, ab, a, a (twice), with index order kept for equal names.
    const std::string packed = "bBabaa";
    // The bounds give names b, B, ab, a and a at indices 1 to 5.
    const int start[] = {1, 2, 3, 5, 6, 7};
    const bool selected[] = {true, true, true, true, true};
    int order[5] = {};
    std::int32_t status = STATUS_GOOD;
    io_filesorder(5, 5, start, packed, 5, selected, order, status);
    // By byte code B (2) comes first, then a (4) and a (5) in index order, then ab (3) and b (1).
    EXPECT_EQ(std::vector<int>(order, order + 5), (std::vector<int>{2, 4, 5, 3, 1}));
}

TEST(Directory, LimitsOfTheListing)
{
    qtest::reset_dialogue();
    qtest::TempDir dir;
    // Thirty names, f100 to f129, each four characters long.
    for (int i = 0; i < 30; ++i) touch(dir.file("f" + std::to_string(100 + i)));
    std::string cwd_before;
    int retstat = -9;
    std::int32_t status = STATUS_GOOD;
    // The working directory is recorded so that io_directory can be shown to leave it as it found
    // it.
    io_getcwd(retstat, cwd_before, status);
    ASSERT_EQ(retstat, 0);
    EXPECT_EQ(cwd_before, std::filesystem::current_path().string());

    Listing few(10);
    io_directory(true, dir.path(), few.max, few.retstat, few.count, few.start.data(), few.packed, status);
    // At MAX 10 the listing stops with RETSTAT 2 after ten names: 10 × 4 characters end at 41.
    EXPECT_EQ(few.retstat, 2);
    EXPECT_EQ(few.count, 10);
    EXPECT_EQ(few.start[10], 41);

    Listing cramped(100, 10); // room for two names and a half
    io_directory(true, dir.path(), cramped.max, cramped.retstat, cramped.count, cramped.start.data(),
                 cramped.packed, status);
    // With room for 10 characters, two names fill 8 and the third does not fit, so RETSTAT is 3,
    // COUNT is 2 and START(3) is 9.
    EXPECT_EQ(cramped.retstat, 3);
    EXPECT_EQ(cramped.count, 2);
    EXPECT_EQ(cramped.start[2], 9);

    Listing none(10);
    io_directory(true, dir.file("missing"), none.max, none.retstat, none.count, none.start.data(),
                 none.packed, status);
    // A missing directory gives RETSTAT 1 and no names.
    EXPECT_EQ(none.retstat, 1);
    EXPECT_EQ(none.count, 0);

    std::string cwd_after;
    io_getcwd(retstat, cwd_after, status);
    // Unchanged after all three listings, including the one that failed.
    EXPECT_EQ(cwd_after, cwd_before);
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST(Directory, EntriesWithoutFileStatusAreSkipped)
{
    qtest::reset_dialogue();
    qtest::TempDir dir;
    touch(dir.file("real.dat"));
    std::filesystem::create_symlink(dir.file("gone"), dir.file("dangling"));
    std::filesystem::create_symlink(dir.file("loop2"), dir.file("loop1"));
    std::filesystem::create_symlink(dir.file("loop1"), dir.file("loop2"));
    qtest::TerminalCapture terminal;
    std::int32_t status = STATUS_GOOD;
    Listing l(20);
    io_directory(true, dir.path(), l.max, l.retstat, l.count, l.start.data(), l.packed, status);
    EXPECT_EQ(l.retstat, 0);
    // Only the regular file is listed; both link kinds are left out.
    EXPECT_EQ(l.names(), (std::set<std::string>{"real.dat"}));
    // A link that leads nowhere is skipped silently; a loop of links is
    // reported once per entry, straight to the terminal.
    EXPECT_EQ(terminal.lines(), (std::vector<std::string>{"ERROR: in io_directoryc from stat: unknown ??",
                                                          "ERROR: in io_directoryc from stat: unknown ??"}));
}

TEST(Directory, UpDirectory)
{
    qtest::reset_dialogue();
    struct Case {
        const char* directory;
        int retstat;
        const char* parent;
    };
    // A trailing slash is ignored, and the parent of a top-level directory is the root. The root
    // and an empty string cannot go up and give RETSTAT 1, unchanged. A single relative name
    // becomes empty with RETSTAT 0.
    const Case cases[] = {{"/a/b", 0, "/a"}, {"/a/b/", 0, "/a"}, {"/a", 0, "/"},
                          {"/", 1, "/"},     {"", 1, ""},        {"ab", 0, ""}};
    for (const Case& c : cases) {
        std::int32_t status = STATUS_GOOD;
        std::string d = c.directory;
        int retstat = -9;
        io_up_directory(d, retstat, status);
        EXPECT_EQ(retstat, c.retstat) << c.directory;
        EXPECT_EQ(d, c.parent) << c.directory;
    }
}

TEST(Directory, ChangeDirectory)
{
    qtest::reset_dialogue();
    qtest::TempDir dir;
    const std::string a = dir.file("a");
    const std::string b = a + "/b";
    std::filesystem::create_directories(b + "/sub");
    std::filesystem::create_directories(a + "/c");
    touch(b + "/x.tif");
    touch(b + "/sub/x.tif");
    touch(a + "/c/y.dat");
    const char* saved = std::getenv("HOME");
    const std::string saved_home = saved ? saved : "";
    // HOME points at the temporary tree so that the "~" entries resolve there. It is put back at
    // the end only when it was set before.
    setenv("HOME", dir.path().c_str(), 1);

    struct Case {
        std::string directory;
        std::string entry;
        int retstat;
        std::string new_directory;
        std::string new_entry;
        bool is_file;
    };
    // The entry is resolved against DIRECTORY. When it names a file, DIRECTORY becomes that file's
    // directory, the entry becomes its bare name and IS_FILE is set. A missing target gives
    // RETSTAT 1 and "..c" gives 2, each leaving both strings as given. ".." from the root stays at
    // the root, but "../.." from the root or from /a fails.
    const Case cases[] = {
        {b, "..", 0, a, "", false},
        {b, "../..", 0, dir.path(), "", false},
        {b, "../", 0, a, "", false},
        {b, "../c", 0, a + "/c", "", false},
        {b, "../c/y.dat", 0, a + "/c", "y.dat", true},
        {b, "..c", 2, b, "..c", false},
        {b, "sub", 0, b + "/sub", "", false},
        {b, "x.tif", 0, b, "x.tif", true},
        {b, "sub/x.tif", 0, b + "/sub", "x.tif", true},
        {b, "/etc", 0, "/etc", "", false},
        {b, "/etc/passwd", 0, "/etc", "passwd", true},
        {b, "~", 0, dir.path(), "", false},
        {b, "~/a", 0, a, "", false},
        {b, "nothing", 1, b, "nothing", false},
        {b, "../nothing", 1, b, "../nothing", false},
        {b, ".", 0, b, "", false},
        {b, "  ", 0, b, "  ", false},
        {"/", "..", 0, "/", "", false},
        {"/", "../..", 1, "/", "../..", false},
        {"/a", "../..", 1, "/a", "../..", false},
        {"/", "etc", 0, "/etc", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory + " + " + c.entry);
        std::int32_t status = STATUS_GOOD;
        std::string d = c.directory;
        std::string e = c.entry;
        int retstat = -9;
        bool is_file = false;
        // Failures show only in RETSTAT; each case also checks that STATUS stays good.
        io_changedir(d, e, retstat, is_file, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(retstat, c.retstat);
        EXPECT_EQ(d, c.new_directory);
        EXPECT_EQ(e, c.new_entry);
        EXPECT_EQ(is_file, c.is_file);
    }
    if (saved != nullptr) setenv("HOME", saved_home.c_str(), 1);
}

TEST_F(DirectoryTree, ExistenceKindAndSize)
{
    std::int32_t status = STATUS_GOOD;
    bool exists = false;
    int type = 0;
    int retstat = -9;
    // Leading blanks before the path are accepted.
    io_fileexist("  " + dir.file("a.dat"), exists, type, retstat, status);
    EXPECT_TRUE(exists);
    // TYPE is 1 for a file and 2 for a directory.
    EXPECT_EQ(type, 1);
    EXPECT_EQ(retstat, 0);
    io_fileexist(dir.file("s"), exists, type, retstat, status);
    EXPECT_TRUE(exists);
    EXPECT_EQ(type, 2);
    type = 99;
    io_fileexist(dir.file("none"), exists, type, retstat, status);
    EXPECT_FALSE(exists);
    // A missing path leaves TYPE as it was and sets EXISTS false.
    EXPECT_EQ(type, 99);

    std::int64_t size = 0;
    io_filesize(dir.file("a.dat"), size, status);
    EXPECT_EQ(size, 1234);
    io_filesize(dir.file("none"), size, status);
    // A missing file has size -1 with STATUS still good.
    EXPECT_EQ(size, -1);
    EXPECT_EQ(status, STATUS_GOOD);

    io_filesize("   ", size, status);
    // A blank or an empty name is a status error, ST_IO + 33. The dialogue is reset before the
    // next call.
    EXPECT_EQ(status, ST_IO + 33);
    qtest::reset_dialogue();
    status = STATUS_GOOD;
    io_fileexist("", exists, type, retstat, status);
    EXPECT_EQ(status, ST_IO + 33);
}

} // namespace
