// Graphics-system tests on the recording driver: recorder 0 stands for the
// X11 window (category 10), recorder 1 for a PostScript file (category 20).
// Every block of the graphics system and the kernel starts fresh, and the
// command line holds only the program name.
#pragma once

#include "support/qalto_test.hpp"
#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"
#include "tg/tg.hpp"
#include "tg/tg_internal.hpp"
#include "tg/tg_record.hpp"

#include "io/io.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace gstest {

using Lines = std::vector<std::string>;

// Sets the command line to the program name followed by ARGS.
inline void set_args(const std::vector<std::string>& args)
{
    std::vector<const char*> argv = {"qalto"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    io_setargsc(static_cast<int>(argv.size()), argv.data());
}

// The recorder lines whose first word is NAME.
inline Lines only(const Lines& log, const std::string& name)
{
    Lines out;
    for (const std::string& l : log)
        if (l.rfind(name + " ", 0) == 0 || l == name) out.push_back(l);
    return out;
}

// The points of a recorder line "polyline n x,y x,y ...".
inline std::vector<std::pair<float, float>> points(const std::string& line)
{
    std::istringstream in(line);
    std::string word;
    int n = 0;
    in >> word >> n;
    std::vector<std::pair<float, float>> p;
    for (int i = 0; i < n && in >> word; ++i) {
        const std::size_t comma = word.find(',');
        p.emplace_back(std::stof(word.substr(0, comma)), std::stof(word.substr(comma + 1)));
    }
    return p;
}

} // namespace gstest

class GsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtest::reset_dialogue();
        gstest::set_args({});
        tg_reset_for_tests();
        gs_reset_for_tests();
        tg_record_reset(0);
        tg_record_reset(1);
        tg_set_driver(TG_CATEGORY_X11, tg_record_driver(0));
        tg_set_driver(TG_CATEGORY_PS, tg_record_driver(1));
    }
    void TearDown() override
    {
        gs_reset_for_tests();
        tg_reset_for_tests();
        gstest::set_args({});
    }

    // Opens the graphics system on the recorders and clears their logs.
    void open_graphics()
    {
        gs_open_graphics(status);
        ASSERT_EQ(status, STATUS_GOOD);
        clear_logs();
    }
    static void clear_logs()
    {
        tg_record_log(0).clear();
        tg_record_log(1).clear();
    }
    static const gstest::Lines& window() { return tg_record_log(0); }
    static const gstest::Lines& file() { return tg_record_log(1); }

    std::int32_t status = STATUS_GOOD;
};
