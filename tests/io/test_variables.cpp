// The variable table and its string store.
#include "io/io.hpp"
#include "support/qalto_test.hpp"
#include "support/dialogue_probe.hpp"

#include <gtest/gtest.h>

namespace {

using Value = qtest::VariableValue;
using qtest::inquire_variable;
constexpr auto inquire = inquire_variable;

// Passes the value's own size as its length, so the whole text is offered for storing. The status
// must stay good even when the setting is refused, because refusals are reported only through the
// returned retstat. Retstat starts at -9 so a call that never writes it cannot pass for success.
int set_string(std::string_view name, std::string_view value, char type = 's')
{
    std::int32_t status = STATUS_GOOD;
    int retstat = -9;
    io_set_variable(name, type, 0, false, 0.0f, static_cast<int>(value.size()), value, retstat, status);
    EXPECT_EQ(status, STATUS_GOOD);
    return retstat;
}

// Same as set_string but for type 'i': the string length is 0 and the string is empty, so nothing
// is put into the string store.
int set_integer(std::string_view name, int value)
{
    std::int32_t status = STATUS_GOOD;
    int retstat = -9;
    io_set_variable(name, 'i', value, false, 0.0f, 0, "", retstat, status);
    EXPECT_EQ(status, STATUS_GOOD);
    return retstat;
}

TEST(Variables, SetInquireAndTypes)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    int retstat = -9;
    // A retstat of 0 means the variable was stored. The other calls reuse this retstat and check
    // the stored values through inquire instead.
    io_set_variable("I", 'i', 42, false, 0.0f, 0, "", retstat, status);
    EXPECT_EQ(retstat, 0);
    io_set_variable("L", 'l', 0, true, 0.0f, 0, "", retstat, status);
    io_set_variable("R", 'r', 0, false, 0.5f, 0, "", retstat, status);
    // The length 3 is shorter than the six characters given, so only "abc" is stored (see the
    // checks on S below).
    io_set_variable("S", 's', 0, false, 0.0f, 3, "abcdef", retstat, status);
    io_set_variable("U", 'u', 0, false, 0.0f, 3, "2.5", retstat, status);

    Value v = inquire("I");
    EXPECT_EQ(v.type, 'i');
    EXPECT_EQ(v.integer, 42);
    EXPECT_EQ(v.string, "unset"); // only the output of the type is written
    EXPECT_TRUE(inquire("L").logical);
    EXPECT_EQ(inquire("R").real, 0.5f);
    v = inquire("S");
    EXPECT_EQ(v.type, 's');
    EXPECT_EQ(v.string, "abc");
    EXPECT_EQ(v.length, 3);
    EXPECT_EQ(inquire("U").type, 'u');
    EXPECT_EQ(inquire("i").retstat, 1); // case matters
    EXPECT_EQ(inquire("I  ").integer, 42); // trailing blanks do not count

    // io_var_number gives the 1-based place of a name in order of definition: I, L, R makes R the
    // third. An unknown name gives 0, not an error status.
    EXPECT_EQ(io_var_number("R", status), 3);
    EXPECT_EQ(io_var_number("nothing", status), 0);

    int count = 0;
    std::string name;
    v = Value{};
    // Index 4 picks the fourth entry, S. Count reports all five defined variables whatever index
    // is asked for.
    io_inq_varnum(4, count, v.retstat, name, v.type, v.integer, v.logical, v.real, v.length, v.string, status);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(v.retstat, 0);
    EXPECT_EQ(name, "S");
    EXPECT_EQ(v.string, "abc");
    // An index past the count (6 > 5) is reported by retstat 1 alone; the status stays good.
    io_inq_varnum(6, count, v.retstat, name, v.type, v.integer, v.logical, v.real, v.length, v.string, status);
    EXPECT_EQ(v.retstat, 1);
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST(Variables, ChangingTheTypeIsRefused)
{
    qtest::reset_dialogue();
    ASSERT_EQ(set_integer("N", 1), 0);
    // The capture starts only after N exists, so the warning from the refused retype is the only
    // line collected.
    qtest::TerminalCapture terminal;
    // Retstat 3 means the type change was refused. The integer value 1 survives (checked below).
    EXPECT_EQ(set_string("N", "x"), 3);
    EXPECT_EQ(terminal.lines(), (std::vector<std::string>{"WARNING: Attempt to change data type or variable"}));
    EXPECT_EQ(inquire("N").integer, 1);
}

// A name longer than 32 characters was stored cut but looked up whole, so
// it never found its own entry.
TEST(Variables, LongNamesAreCutWhenStoredAndLookedUp)
{
    qtest::reset_dialogue();
    // Thirty-six characters: 32 'A's and then "TAIL".
    const std::string long_name = std::string(32, 'A') + "TAIL";
    ASSERT_EQ(set_integer(long_name, 7), 0);
    EXPECT_EQ(inquire(long_name).integer, 7);
    // Looking up only the first 32 characters finds the same entry, so names that differ only
    // after character 32 share one variable.
    EXPECT_EQ(inquire(std::string(32, 'A')).integer, 7);
    // Setting the long name again replaces the stored entry instead of adding one; the count below
    // stays 1.
    ASSERT_EQ(set_integer(long_name, 8), 0);
    std::int32_t status = STATUS_GOOD;
    int count = 0, retstat = 0, integer = 0, length = 0;
    std::string name, string;
    char type = 0;
    bool logical = false;
    float real = 0;
    io_inq_varnum(1, count, retstat, name, type, integer, logical, real, length, string, status);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(name, std::string(32, 'A'));
    EXPECT_EQ(integer, 8);
}

TEST(Variables, TableAndStoreLimits)
{
    qtest::reset_dialogue();
    // The name "V501" below assumes IO_MAX_VARIABLES is 500. Every one of these settings must
    // succeed.
    for (int i = 1; i <= IO_MAX_VARIABLES; ++i) ASSERT_EQ(set_integer("V" + std::to_string(i), i), 0);
    // A new name in a full table gives retstat 1 and is not created.
    EXPECT_EQ(set_integer("V501", 501), 1);
    EXPECT_EQ(inquire("V501").retstat, 1);
    EXPECT_EQ(set_integer("V500", -1), 0); // changing one still works

    qtest::reset_dialogue();
    // The name "S51" below assumes IO_MAX_STRING_VALUES is 50. Only string values count against
    // this limit.
    for (int i = 1; i <= IO_MAX_STRING_VALUES; ++i) ASSERT_EQ(set_string("S" + std::to_string(i), "v"), 0);
    // Running out of string slots gives retstat 3, the same code as a refused type change.
    EXPECT_EQ(set_string("S51", "v"), 3);
    EXPECT_EQ(inquire("S51").retstat, 1);

    qtest::reset_dialogue();
    // One character more than IO_STRING_STORE gives retstat 2 and no variable. A value of exactly
    // IO_STRING_STORE characters then fits, so the refused attempt took no space.
    EXPECT_EQ(set_string("BIG", std::string(IO_STRING_STORE + 1, 'x')), 2);
    EXPECT_EQ(inquire("BIG").retstat, 1);
    EXPECT_EQ(set_string("BIG", std::string(IO_STRING_STORE, 'x')), 0);
}

TEST(Variables, StringValuesInTheStore)
{
    qtest::reset_dialogue();
    ASSERT_EQ(set_string("A", "aaaa"), 0);
    ASSERT_EQ(set_string("B", "bbbb"), 0);
    ASSERT_EQ(set_string("C", "cccc"), 0);

    // Shorter: in place; longer: moved to the end; empty: length 0.
    ASSERT_EQ(set_string("A", "xy"), 0);
    EXPECT_EQ(inquire("A").string, "xy");
    ASSERT_EQ(set_string("B", "longer value"), 0);
    EXPECT_EQ(inquire("B").string, "longer value");
    EXPECT_EQ(inquire("C").string, "cccc");
    ASSERT_EQ(set_string("C", ""), 0);
    Value c = inquire("C");
    EXPECT_EQ(c.length, 0);
    EXPECT_EQ(c.string, "");
    // Emptying C and moving B to the end of the store left A's shortened value where it was.
    EXPECT_EQ(inquire("A").string, "xy");
    EXPECT_EQ(inquire("B").string, "longer value");

    // Removing a variable removes its value and keeps the others right.
    int retstat = -9;
    std::int32_t status = STATUS_GOOD;
    io_unset_variable("A", retstat, status);
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(inquire("A").retstat, 1);
    EXPECT_EQ(inquire("B").string, "longer value");
    // With A gone, B moves down from number 2 to 1: the later entries close the gap.
    EXPECT_EQ(io_var_number("B", status), 1);
    // Removing a name that is absent gives retstat 1 and leaves the status good.
    io_unset_variable("A", retstat, status);
    EXPECT_EQ(retstat, 1);
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST(Variables, CompactionReclaimsFreedSpace)
{
    qtest::reset_dialogue();
    // FIRST and SECOND each take half of the store. After FIRST is removed, the only free room is
    // at the front, before SECOND. THIRD can fit only if SECOND's value is moved down to join the
    // free space.
    const int half = IO_STRING_STORE / 2;
    ASSERT_EQ(set_string("FIRST", std::string(half, 'f')), 0);
    ASSERT_EQ(set_string("SECOND", std::string(half, 's')), 0);
    int retstat = -9;
    std::int32_t status = STATUS_GOOD;
    io_unset_variable("FIRST", retstat, status);
    ASSERT_EQ(retstat, 0);
    EXPECT_EQ(set_string("THIRD", std::string(half, 't')), 0);
    // SECOND's value must read back unchanged after being moved.
    EXPECT_EQ(inquire("SECOND").string, std::string(half, 's'));
    EXPECT_EQ(inquire("THIRD").string, std::string(half, 't'));
    EXPECT_EQ(status, STATUS_GOOD);
}

// A string variable whose new value did not fit lost its value for good:
// every later setting was refused as a change of type.
TEST(Variables, StringVariableWithoutValueTakesANewOne)
{
    qtest::reset_dialogue();
    ASSERT_EQ(set_string("S", "short"), 0);
    // T leaves 10 characters of the store unused by T. Even if S's own 5 characters were freed, a
    // 20-character value cannot fit, so the next setting fails with retstat 2.
    ASSERT_EQ(set_string("T", std::string(IO_STRING_STORE - 10, 't')), 0);
    EXPECT_EQ(set_string("S", std::string(20, 'x')), 2);
    // After the failed setting, S keeps its entry but has type '*' and no value.
    EXPECT_EQ(inquire("S").type, '*');
    std::int32_t status = STATUS_GOOD;
    int retstat = -9;
    io_unset_variable("T", retstat, status);
    // Once T's space is freed, a string setting on the '*' entry is accepted and the type goes
    // back to 's'.
    EXPECT_EQ(set_string("S", "again"), 0);
    Value s = inquire("S");
    EXPECT_EQ(s.type, 's');
    EXPECT_EQ(s.string, "again");
}

TEST(Variables, KillingAStringOutsideTheStoreIs10005)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    // The store is empty after the reset, so there is no string 1 to remove.
    io_varkillstr(1, status);
    EXPECT_EQ(status, ST_IO + 5);
    // The position is compared over 35 characters, so the blanks after the version are part of the
    // recorded text.
    EXPECT_EQ(st_position().substr(0, 35), "Subroutine IO_SET_VARKILLSTR V0.1  ");
}

TEST(Variables, QuotedString)
{
    struct Case {
        const char* text;
        const char* result;
    };
    // Cases: a doubled quote inside quotes becomes one quote. The blank between two quoted pieces
    // is kept. Text without a leading quote stays as given, and so does an unclosed quote. ''
    // gives empty text. Blanks inside the quotes are kept.
    const Case cases[] = {
        {"'It''s'", "It's"}, {"'a' 'b'", "a b"}, {"'abc'", "abc"},
        {"abc", "abc"},      {"'abc", "'abc"},   {"''", ""},
        {"'ab  '", "ab  "},
    };
    for (const Case& c : cases) {
        qtest::reset_dialogue();
        std::int32_t status = STATUS_GOOD;
        std::string text = c.text;
        int length = static_cast<int>(text.size());
        // The text is rewritten in place and LENGTH is updated, so only the first LENGTH
        // characters are compared.
        io_quotedstring(length, text, status);
        EXPECT_EQ(text.substr(0, static_cast<std::size_t>(length)), c.result) << c.text;
        EXPECT_EQ(length, static_cast<int>(std::string_view(c.result).size())) << c.text;
    }
}

} // namespace

namespace {

// Runs the definition dialogue with the answer lines ANSWERS and returns
// what it wrote.
std::string define_interactively(const std::string& answers, std::int32_t& status)
{
    // Both objects are made before io_variable runs, so its prompts read these answer lines and
    // everything it writes is collected.
    qtest::Answers input(answers);
    qtest::TerminalCapture terminal;
    io_variable(status);
    return terminal.text();
}

TEST(VariableDialogue, DefineChangeAndRetype)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    // The answers are given in the order the dialogue asks: name, then data type, then value.
    std::string shown = define_interactively("N\nINTEGER VALUE\n12\n", status);
    EXPECT_EQ(status, STATUS_GOOD);
    // With an empty table the proposed name is "#IN".
    EXPECT_NE(shown.find("ENTER NAME OF VARIABLE [#IN]:"), std::string::npos);
    EXPECT_EQ(inquire("N").integer, 12);

    // The defaults: the next entry's name, its type and its value.
    shown = define_interactively("\n\n\n", status);
    // Three empty answers accept each proposal: the name N, its type INTEGER VALUE, and its value
    // 12.
    EXPECT_NE(shown.find("ENTER NAME OF VARIABLE [N]:"), std::string::npos);
    EXPECT_NE(shown.find("INFO: Data type is: INTEGER VALUE"), std::string::npos);
    EXPECT_NE(shown.find("ENTER INTEGER VALUE [12]:"), std::string::npos);
    EXPECT_EQ(inquire("N").integer, 12);

    // Unlike io_set_variable, which refuses a type change with retstat 3, the dialogue retypes N
    // to real and only warns.
    shown = define_interactively("N\nREAL\n2.5\n", status);
    EXPECT_NE(shown.find("WARNING: Data type has been changed !"), std::string::npos);
    const Value n = inquire("N");
    EXPECT_EQ(n.type, 'r');
    EXPECT_EQ(n.real, 2.5f);

    // The comma and blanks in the answer stay part of the single string value.
    define_interactively("title\nSTRING\nFirst Run, again\n", status);
    EXPECT_EQ(inquire("title").string, "First Run, again");
    // The answer "oui" is taken as true.
    define_interactively("flag\nBOOLEAN VALUE\noui\n", status);
    EXPECT_TRUE(inquire("flag").logical);
    EXPECT_EQ(inquire("flag").type, 'l');
    EXPECT_EQ(status, STATUS_GOOD);

    // The proposed name steps through the table.
    shown = define_interactively("\\\\\n", status);
    // The answer of two backslashes ends the dialogue with STATUS_ESCAPE, after the name prompt
    // has proposed N again.
    EXPECT_NE(shown.find("ENTER NAME OF VARIABLE [N]:"), std::string::npos);
    EXPECT_EQ(status, STATUS_ESCAPE);
}

TEST(VariableDialogue, UntypedSymbolIsRetyped)
{
    qtest::reset_dialogue();
    // Type 'u' stores "2.5" as an untyped value. The dialogue below turns it into a real, with the
    // same warning as a retype.
    ASSERT_EQ(set_string("gain", "2.5", 'u'), 0);
    std::int32_t status = STATUS_GOOD;
    const std::string shown = define_interactively("gain\nREAL VALUE\n3\n", status);
    EXPECT_NE(shown.find("WARNING: Data type has been changed !"), std::string::npos);
    const Value v = inquire("gain");
    EXPECT_EQ(v.type, 'r');
    EXPECT_EQ(v.real, 3.0f);
}

TEST(VariableDialogue, FullTableIsReported)
{
    qtest::reset_dialogue();
    for (int i = 1; i <= IO_MAX_VARIABLES; ++i) ASSERT_EQ(set_integer("V" + std::to_string(i), i), 0);
    std::int32_t status = STATUS_GOOD;
    // The table is already full, so NEW gets only a warning and is never created.
    const std::string shown = define_interactively("NEW\nINTEGER VALUE\n1\n", status);
    EXPECT_NE(shown.find("WARNING: Variable could not be defined as variable table is full"), std::string::npos);
    EXPECT_EQ(inquire("NEW").retstat, 1);
}

} // namespace
