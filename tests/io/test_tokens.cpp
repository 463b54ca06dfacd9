// Tokens, text helpers, wildcard matching and keyword lines.
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

namespace {

// Each test starts from a fresh dialogue and shares one status, which must stay good unless a test
// expects an error.
class Tokens : public ::testing::Test {
protected:
    void SetUp() override { qtest::reset_dialogue(); }
    std::int32_t status = STATUS_GOOD;
};

// Positions are 1-based, and end is the position of the token's last character. In "  A,,B",
// starting at 1 skips the blanks and finds A at 3. Starting at 4 skips both commas and finds B at
// 6. Starting at 7, past the text, gives found false and leaves token and end untouched. A start
// of -3 acts like 1.
TEST_F(Tokens, TokenWalksOverSeparatorRuns)
{
    const std::string line = "  A,,B";
    struct Step {
        int start;
        bool found;
        const char* token;
        int end;
    };
    const Step steps[] = {{1, true, "A", 3}, {4, true, "B", 6}, {7, false, "unchanged", 99}, {-3, true, "A", 3}};
    for (const Step& s : steps) {
        bool found = !s.found;
        std::string token = "unchanged";
        int end = 99;
        io_token(line, s.start, found, token, end, status);
        EXPECT_EQ(found, s.found) << s.start;
        EXPECT_EQ(token, s.token) << s.start;
        EXPECT_EQ(end, s.end) << s.start;
    }
    bool found = true;
    std::string token;
    int end = 0;
    // Starting at 2 lands on the tab, which is skipped like a blank.
    io_token("a\tb", 2, found, token, end, status); // a tab separates too
    EXPECT_EQ(token, "b");
    EXPECT_EQ(status, STATUS_GOOD);
}

// With at most 2 tokens, "1, 2 ,3" gives the first two and all false because a third remains. A
// blank line gives a count of 0 with all true. A 200-character token is cut to 132 characters. A
// limit of 0 is the error ST_IO + 1.
TEST_F(Tokens, TokensCountsAndCuts)
{
    bool all = true;
    int count = -1;
    std::vector<std::string> tokens;
    io_tokens("1, 2 ,3", 2, all, count, tokens, status);
    EXPECT_FALSE(all);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(tokens, (std::vector<std::string>{"1", "2"}));

    io_tokens("1,5", 10, all, count, tokens, status); // the comma separates
    EXPECT_TRUE(all);
    EXPECT_EQ(tokens, (std::vector<std::string>{"1", "5"}));

    io_tokens("   ", 3, all, count, tokens, status);
    EXPECT_TRUE(all);
    EXPECT_EQ(count, 0);

    io_tokens(std::string(200, 'x') + " y", 3, all, count, tokens, status);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(tokens[0].size(), 132u);

    io_tokens("a", 0, all, count, tokens, status);
    EXPECT_EQ(status, ST_IO + 1);
}

// io_start gives the 1-based position of the first character that is neither blank nor tab, or -1
// if there is none. io_lastoccurence is 1-based and looks through the whole text. io_occurences
// counts only up to its limit, e.g. 3 out of four "a"s. io_upper drops the trailing blank, while
// io_lower keeps the leading one.
TEST_F(Tokens, CharacterHelpers)
{
    EXPECT_EQ(io_start("   x"), 4);
    EXPECT_EQ(io_start("\t x"), 3);
    EXPECT_EQ(io_start(""), -1);
    EXPECT_EQ(io_start("  \t "), -1);
    EXPECT_TRUE(io_isdigit('7'));
    EXPECT_FALSE(io_isdigit('a'));
    EXPECT_EQ(io_lastoccurence('/', "/a/b/c"), 5);
    EXPECT_EQ(io_lastoccurence(' ', "ab  "), 4); // the whole text, not its used length
    EXPECT_EQ(io_lastoccurence('x', "abc"), -1);
    EXPECT_EQ(io_lastoccurence('x', ""), -1);
    EXPECT_EQ(io_occurences('a', 3, "aaaa"), 3);
    EXPECT_EQ(io_occurences('a', 0, "aaaa"), 0);
    EXPECT_EQ(io_occurences('a', 10, "aba"), 2);
    EXPECT_EQ(io_upper("abc1-z "), "ABC1-Z");
    EXPECT_EQ(io_lower(" ABC1-Z"), " abc1-z");
}

// Matching is case-sensitive. A trailing "*" may match nothing ("image" against "image*"). A
// leading or inner "*" needs at least one character: ".tif" fails against "*.tif" and "ab" fails
// against "a*b". Trailing blanks in the pattern must be matched. A blank name or an empty pattern
// is the error ST_IO + 33.
TEST_F(Tokens, StringMatch)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"image.tif", "*.tif", true},   {"image.tif", "image*", true}, {"image.tif", "*.gif", false},
        {"a", "a", true},               {"ab", "a", false},            {"b", "a", false},
        {"anything", "*", true},        {"image", "image*", true},     {".tif", "*.tif", false},
        {"Image.TIF", "*.tif", false},  {"data1.tif", "d*1*", true},   {"data1x2", "d*1*2", true},
        {"data12", "d*1*2", false},
        {"data1", "d*1*2", false},      {"ab", "a*b", false},          {"axb", "a*b", true},
        {"name.tif  ", "*.tif  ", true},
    };
    for (const Case& c : cases) {
        bool match = !c.match;
        io_stringmatch(c.name, c.pattern, match, status);
        EXPECT_EQ(match, c.match) << c.name << " against " << c.pattern;
    }
    EXPECT_EQ(status, STATUS_GOOD);

    bool match = false;
    io_stringmatch("  ", "*", match, status);
    EXPECT_EQ(status, ST_IO + 33);
    // Clears the first error so that the empty-pattern check starts from a good status.
    st_def_system(status);
    io_stringmatch("a", "", match, status);
    EXPECT_EQ(status, ST_IO + 33);
}

// Ten stars against 250 "a"s ending without "b" must fail without trying every way of sharing the
// text among the stars, a number that grows combinatorially.
TEST_F(Tokens, StringMatchStaysFastOnManyStars)
{
    bool match = true;
    io_stringmatch(std::string(250, 'a'), "*a*a*a*a*a*a*a*a*a*a*b", match, status);
    EXPECT_FALSE(match);
}

// A line reads KEYWORD(i1,i2) = value. Missing indices come back as 0, the blanks around every
// part are trimmed, and an empty value is allowed. An unclosed parenthesis, a non-integer index, a
// missing "=" or a lower-case keyword fails. Failing rows check only the success flag.
TEST_F(Tokens, KeywordLines)
{
    struct Case {
        const char* text;
        bool success;
        const char* keyword;
        int index1, index2;
        const char* value;
    };
    const Case cases[] = {
        {"WIDTH(2,3) = 1.5", true, "WIDTH", 2, 3, "1.5"},
        {"NAME=abc", true, "NAME", 0, 0, "abc"},
        {"  TITLE  =  two words  ", true, "TITLE", 0, 0, "two words"},
        {"X( 4 ) = y", true, "X", 4, 0, "y"},
        {"KEY =", true, "KEY", 0, 0, ""},
        {"A(1 = 2", false, "", 0, 0, ""},
        {"A(x) = 2", false, "", 0, 0, ""},
        {"A(1,y) = 2", false, "", 0, 0, ""},
        {"NO EQUALS HERE", false, "", 0, 0, ""},
        {"a=", false, "", 0, 0, ""},
    };
    for (const Case& c : cases) {
        bool success = !c.success;
        std::string keyword, value;
        int i1 = -1, i2 = -1;
        io_parsekeywordvalue(c.text, success, keyword, i1, i2, value, status);
        EXPECT_EQ(success, c.success) << c.text;
        if (!c.success) continue;
        EXPECT_EQ(keyword, c.keyword) << c.text;
        EXPECT_EQ(i1, c.index1) << c.text;
        EXPECT_EQ(i2, c.index2) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    EXPECT_EQ(status, STATUS_GOOD);
}

} // namespace
