// Kernel tests on the recording driver: recorder 0 stands for the X11
// window (category 10), recorder 1 for a PostScript file (category 20).
#pragma once

#include "support/qalto_test.hpp"
#include "tg/tg.hpp"
#include "tg/tg_internal.hpp"
#include "tg/tg_record.hpp"

#include "io/io.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

class TgKernel : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtest::reset_dialogue();
        tg_reset_for_tests();
        tg_record_reset(0);
        tg_record_reset(1);
        tg_set_driver(TG_CATEGORY_X11, tg_record_driver(0));
        tg_set_driver(TG_CATEGORY_PS, tg_record_driver(1));
        tg_open(0, status);
        ASSERT_EQ(status, STATUS_GOOD);
    }
    void TearDown() override { tg_reset_for_tests(); }

    // Opens and activates the window (id 1) and a PostScript file (id 2).
    void open_both()
    {
        tg_open_wk(1, 0, TG_X11_PORTRAIT, status);
        tg_activate_wk(1, status);
        tg_open_wk(2, 17, TG_PS_COLOUR_LANDSCAPE, status);
        tg_activate_wk(2, status);
        ASSERT_EQ(status, STATUS_GOOD);
        clear_logs();
    }
    static void clear_logs()
    {
        tg_record_log(0).clear();
        tg_record_log(1).clear();
    }
    static const std::vector<std::string>& window() { return tg_record_log(0); }
    static const std::vector<std::string>& file() { return tg_record_log(1); }

    std::int32_t status = STATUS_GOOD;
};

using Lines = std::vector<std::string>;

// The words of a recorder line.
inline std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}
