// PostScript driver tests: the real driver writes a file on unit 17 in a
// temporary directory; every file a test writes is rendered by Ghostscript
// when the test ends, and must render without error.
#pragma once

#include "support/qalto_test.hpp"
#include "support/process.hpp"
#include "tg/ps/tg_ps.hpp"
#include "tg/ps/tg_ps_internal.hpp"
#include "tg/tg.hpp"
#include "tg/tg_internal.hpp"

#include "io/io.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace psfix {

using Lines = std::vector<std::string>;

inline Lines read_lines(const std::string& path)
{
    std::ifstream in(path);
    Lines lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// One rendered page: 8-bit RGB, row 0 at the top.
struct Page {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    std::array<int, 3> at(int x, int y) const
    {
        const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x));
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

inline bool read_ppm(const std::string& path, Page& page)
{
    std::ifstream in(path, std::ios::binary);
    // Header tokens, skipping comment lines.
    auto token = [&in]() {
        std::string t;
        while (in >> t && t[0] == '#') {
            std::string rest;
            std::getline(in, rest);
        }
        return t;
    };
    const std::string magic = token();
    page.width = std::atoi(token().c_str());
    page.height = std::atoi(token().c_str());
    const int maxval = std::atoi(token().c_str());
    if (magic != "P6" || maxval != 255 || page.width <= 0 || page.height <= 0) return false;
    in.get();
    page.rgb.resize(3 * static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height));
    in.read(reinterpret_cast<char*>(page.rgb.data()), static_cast<std::streamsize>(page.rgb.size()));
    return static_cast<bool>(in);
}

struct Rendering {
    int exit_code = -1;
    std::string output; // what Ghostscript said
    std::vector<Page> pages;
};

// Renders PS_PATH at DPI dots per inch (72: one pixel per point) on A4
// into PPM pages in DIR.
inline Rendering render(const std::string& ps_path, const std::string& dir, int dpi = 72)
{
    Rendering r;
    const std::string pattern = dir + "/page%03d.ppm";
    const qtest::CommandResult gs =
        qtest::run_command({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r" + std::to_string(dpi),
                            "-sPAPERSIZE=a4", "-sOutputFile=" + pattern, ps_path});
    r.exit_code = gs.exit_code;
    r.output = gs.output;
    for (int i = 1;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/page%03d.ppm", i);
        Page page;
        if (!read_ppm(dir + name, page)) break;
        r.pages.push_back(std::move(page));
    }
    return r;
}

// A device point (0.1 point units) as a pixel of a 72-dpi page.
inline std::array<int, 2> pixel_of(int dx, int dy, const Page& page) { return {dx / 10, page.height - 1 - dy / 10}; }

} // namespace psfix

class TgPs : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtest::reset_dialogue();
        tg_reset_for_tests();
        tg_ps_reset_for_tests();
        path = dir.file("out.ps");
        ASSERT_TRUE(io_stream_open(17, path, "w"));
        tg_open(0, status);
        ASSERT_EQ(status, STATUS_GOOD);
    }
    void TearDown() override
    {
        if (!finished) {
            close_file();
            check_renders();
        }
        tg_reset_for_tests();
        tg_ps_reset_for_tests();
    }

    // Opens and activates PostScript workstation 2 of TYPE on unit 17.
    void open_ps(int type)
    {
        tg_open_wk(2, 17, type, status);
        tg_activate_wk(2, status);
        ASSERT_EQ(status, STATUS_GOOD);
    }

    // Ends the file of workstation 2 (which must render) and starts a new
    // one of TYPE in its place.
    void restart(int type)
    {
        tg_close_wk(2, status);
        close_file();
        check_renders();
        ASSERT_TRUE(io_stream_open(17, path, "w"));
        open_ps(type);
    }

    // The lines written so far.
    psfix::Lines lines()
    {
        std::fflush(io_stream(17));
        return psfix::read_lines(path);
    }
    // The lines written since the prolog and the attributes of the open.
    psfix::Lines drawn()
    {
        psfix::Lines all = lines();
        std::size_t first = 0;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i] == "% Define current graphics state") first = i;
        // Past the attribute lines up to the blank line that ends the open.
        while (first < all.size() && all[first] != " ") ++first;
        return psfix::Lines(all.begin() + static_cast<std::ptrdiff_t>(std::min(first + 1, all.size())), all.end());
    }

    void close_file()
    {
        if (io_stream_isopen(17)) {
            std::int32_t ok = STATUS_GOOD;
            io_write_file(17, "% End of PostScript file", ok);
            io_stream_close(17);
        }
    }

    // Closes the file and renders it: Ghostscript must accept it.
    psfix::Rendering finish()
    {
        finished = true;
        close_file();
        return check_renders();
    }

    psfix::Rendering check_renders()
    {
        psfix::Rendering r = psfix::render(path, dir.path());
        EXPECT_EQ(r.exit_code, 0) << r.output;
        EXPECT_EQ(r.output.find("Error"), std::string::npos) << r.output;
        return r;
    }

    qtest::TempDir dir;
    std::string path;
    bool finished = false;
    std::int32_t status = STATUS_GOOD;
};
