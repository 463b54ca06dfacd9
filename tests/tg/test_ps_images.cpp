// PostScript images: block reduction, the sample values of the three
// image writers, colour tables and procedures per file, and refusals.
#include "ps_fixture.hpp"

#include <algorithm>
#include <cmath>

namespace {

using psfix::Lines;

class TgPsImage : public TgPs {
protected:
    // The call line of the last image and its samples as one hex text.
    void last_image(std::string& call, std::string& hex)
    {
        const Lines l = lines();
        std::size_t i = l.size();
        while (i > 0 && !l[i - 1].ends_with(" ci")) --i;
        ASSERT_GT(i, 0u) << "no image";
        call = l[i - 1];
        hex.clear();
        for (; i < l.size() && l[i].find_first_not_of("0123456789ABCDEF") == std::string::npos; ++i) {
            EXPECT_LE(l[i].size(), 78u);
            hex += l[i];
        }
    }
    // The samples of the last image as numbers.
    std::vector<int> samples()
    {
        std::string call, hex;
        last_image(call, hex);
        std::vector<int> v;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) v.push_back(std::stoi(hex.substr(i, 2), nullptr, 16));
        return v;
    }
    static int grey_of(int index)
    {
        const float* c = tg_db_colours().table[index];
        return static_cast<int>((0.5f * c[0] + 0.39f * c[1] + 0.11f * c[2]) * 255.0f);
    }
    static int count(const Lines& l, const std::string& line)
    {
        return static_cast<int>(std::count(l.begin(), l.end(), line));
    }
};

TEST_F(TgPsImage, LargeRegionsAreReducedByBlocks)
{
    struct Case {
        int nx, ny, res;
        std::string size_line, call_end;
    };
    const Case cases[] = {
        {2048, 2048, 600, "/pixel_string   512 string def  % String to hold line of pixels", "  512  512 ci"},
        {600, 601, 600, "/pixel_string   600 string def  % String to hold line of pixels", "  600  300 ci"},
        {250, 7, 100, "/pixel_string    83 string def  % String to hold line of pixels", "   83    7 ci"},
    };
    open_ps(TG_PS_GREY_PORTRAIT);
    tg_unitytransform(true, status);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nx);
        tg_set_resolution(c.res, status);
        std::vector<float> data(static_cast<std::size_t>(c.nx) * static_cast<std::size_t>(c.ny), 1.0f);
        tg_realcellarray(0.1f, 0.1f, 0.6f, 0.6f, c.nx, c.ny, 1, 1, c.nx, c.ny, data.data(), 0.0f, 2.0f, status);
        ASSERT_EQ(status, STATUS_GOOD);
        std::string call, hex;
        last_image(call, hex);
        const Lines l = lines();
        EXPECT_EQ(count(l, c.size_line), 1);
        EXPECT_TRUE(call.ends_with(c.call_end)) << call;
        const int nx = std::stoi(c.call_end.substr(0, 5));
        const int ny = std::stoi(c.call_end.substr(5, 5));
        EXPECT_EQ(hex.size(), 2u * static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    }
    tg_update(2, status);
}

TEST_F(TgPsImage, IndexImageSamplesAreRoundedBlockMeans)
{
    open_ps(TG_PS_COLOUR_PORTRAIT);
    tg_unitytransform(true, status);
    tg_set_resolution(1, status);
    // One 2 by 2 block: 10, 10, 11, 11 has the mean 10.5, drawn as 11.
    const int block[] = {10, 10, 11, 11};
    tg_cellarray(0.1f, 0.1f, 0.2f, 0.2f, 2, 2, 1, 1, 2, 2, block, status);
    EXPECT_EQ(samples(), (std::vector<int>{11}));
    // A 3 by 3 region of a 4 by 3 array starting at column 2, resolution
    // 2: steps 2, one sample from the block (2..3, 1..2); the last column
    // and row are left over.
    const int a[] = {90, 1, 3, 90, 90, 5, 7, 90, 90, 90, 90, 90};
    tg_set_resolution(2, status);
    tg_cellarray(0.1f, 0.1f, 0.2f, 0.2f, 4, 3, 2, 1, 3, 3, a, status);
    EXPECT_EQ(samples(), (std::vector<int>{4}));
    ASSERT_EQ(status, STATUS_GOOD);
}

TEST_F(TgPsImage, RealImageScalesLinearlyIntoTheImageRange)
{
    open_ps(TG_PS_COLOUR_PORTRAIT);
    tg_unitytransform(true, status);
    int first = 0, last = 0;
    tg_inq_imagerange(first, last, status);
    ASSERT_EQ(first, 49);
    ASSERT_EQ(last, 250);
    const float data[] = {100.0f, 0.0f, 50.0f, -20.0f, 130.0f, NAN};
    tg_realcellarray(0.1f, 0.1f, 0.3f, 0.2f, 6, 1, 1, 1, 6, 1, data, 0.0f, 100.0f, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(samples(), (std::vector<int>{250, 49, 150, 49, 250, 49}));
}

TEST_F(TgPsImage, LogarithmicScaleGivesEachBinItsOwnIndex)
{
    open_ps(TG_PS_COLOUR_PORTRAIT);
    tg_unitytransform(true, status);
    tg_set_imagerange(49, 52, status);
    tg_set_logzscaling(true, status);
    // Bins 1..10, 10..100, 100..1000 get 49, 50, 51; 1000 and above 52.
    const float data[] = {0.5f, 1.0f, 5.0f, 10.0f, 50.0f, 100.0f, 999.0f, 1000.0f, 2000.0f};
    tg_ps_rmca(false, 0.1f, 0.1f, 0.3f, 0.2f, 9, 1, 1, 1, 9, 1, data, nullptr, 1.0f, 1000.0f, 1, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(samples(), (std::vector<int>{49, 49, 49, 50, 50, 51, 51, 52, 52}));
}

// A logarithmic scale with a minimum of 0 or below, or without two
// colours, wrote boundaries that were no numbers; it is refused before
// anything of the image is written.
TEST_F(TgPsImage, LogarithmicScaleWithoutAPositiveRangeIsRefused)
{
    open_ps(TG_PS_COLOUR_PORTRAIT);
    tg_set_logzscaling(true, status);
    const float data[] = {1.0f, 2.0f};
    struct Case {
        float min, max;
        int first, last;
    };
    const Case cases[] = {{0.0f, 10.0f, 49, 250}, {-1.0f, 10.0f, 49, 250}, {5.0f, 5.0f, 49, 250},
                          {10.0f, 1.0f, 49, 250}, {1.0f, 10.0f, 60, 60}};
    const std::size_t n = lines().size();
    for (const Case& c : cases) {
        TgDbColours& colours = tg_db_colours();
        colours.first_image = c.first;
        colours.last_image = c.last;
        std::int32_t s = STATUS_GOOD;
        tg_ps_rmca(false, 0, 0, 1, 1, 2, 1, 1, 1, 2, 1, data, nullptr, c.min, c.max, 1, s);
        EXPECT_EQ(s, ST_TG + 1004) << c.min << " " << c.max;
    }
    // An empty colour range is refused on a linear scale too.
    tg_set_logzscaling(false, status);
    tg_db_colours().first_image = 60;
    tg_db_colours().last_image = 59;
    std::int32_t s = STATUS_GOOD;
    tg_ps_rmca(false, 0, 0, 1, 1, 2, 1, 1, 1, 2, 1, data, nullptr, 0.0f, 1.0f, 1, s);
    EXPECT_EQ(s, ST_TG + 1004);
    EXPECT_EQ(lines().size(), n);
    tg_db_colours().first_image = 49;
    tg_db_colours().last_image = 250;
}

TEST_F(TgPsImage, MaskedBlocksTakeTheMaskColourInGrey)
{
    open_ps(TG_PS_GREY_LANDSCAPE);
    tg_unitytransform(true, status);
    tg_set_resolution(2, status);
    // 4 by 2 in blocks of 2 by 1: the last block has one masked element.
    const float data[] = {0, 0, 100, 100, 0, 0, 100, 100};
    const MaskByte mask[] = {0, 0, 0, 0, 0, 0, 0, 1};
    tg_rmaskcellarray(true, 0.1f, 0.1f, 0.3f, 0.2f, 4, 2, 1, 1, 4, 2, data, mask, 0.0f, 100.0f, 45, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(samples(), (std::vector<int>{grey_of(49), grey_of(250), grey_of(49), grey_of(45)}));
    EXPECT_EQ(grey_of(45), 28); // blue: INT(0.11 * 255)
    // The same mask switched off: the mean 100 is the last index.
    tg_rmaskcellarray(false, 0.1f, 0.1f, 0.3f, 0.2f, 4, 2, 1, 1, 4, 2, data, mask, 0.0f, 100.0f, 45, status);
    EXPECT_EQ(samples(), (std::vector<int>{grey_of(49), grey_of(250), grey_of(49), grey_of(250)}));
    tg_update(2, status);
}

TEST_F(TgPsImage, ByteImagesAreIndicesDrawnWhole)
{
    open_ps(TG_PS_GREY_PORTRAIT);
    tg_unitytransform(true, status);
    tg_set_resolution(1, status); // no reduction for bytes
    const std::uint8_t bytes[] = {200, 43, 0, 255, 7, 9};
    tg_ps_bca(0.0f, 0.0f, 1.0f, 1.0f, 3, 2, 2, 1, 2, 2, bytes, status);
    ASSERT_EQ(status, STATUS_GOOD);
    std::string call, hex;
    last_image(call, hex);
    EXPECT_EQ(call, "   180   230  8051  8101    2    2 ci");
    EXPECT_EQ(samples(), (std::vector<int>{grey_of(43), grey_of(0), grey_of(7), grey_of(9)}));
    tg_ps_bca(0.0f, 0.0f, 1.0f, 1.0f, 3, 2, 1, 1, 1, 1, bytes, status);
    const float* c = tg_db_colours().table[200];
    EXPECT_EQ(samples(), (std::vector<int>{static_cast<int>((0.5f * c[0] + 0.39f * c[1] + 0.11f * c[2]) * 255.0f)}));
    // A region outside the array is refused.
    tg_ps_bca(0.0f, 0.0f, 1.0f, 1.0f, 3, 2, 3, 1, 2, 1, bytes, status);
    EXPECT_EQ(status, ST_TG + 5);
    status = STATUS_GOOD;
}

TEST_F(TgPsImage, ProceduresOncePerFileTableWithEveryImage)
{
    open_ps(TG_PS_COLOUR_PORTRAIT);
    tg_unitytransform(true, status);
    const int indices[] = {43, 44};
    tg_cellarray(0.1f, 0.1f, 0.2f, 0.2f, 2, 1, 1, 1, 2, 1, indices, status);
    // The table changes between the images: the second carries the new one.
    TgRgb table[256];
    std::copy(&tg_db_colours().table[0][0], &tg_db_colours().table[0][0] + 3 * 256, &table[0][0]);
    table[43][0] = table[43][1] = table[43][2] = 0.5f;
    tg_colours(256, 43, 43, table, status);
    tg_cellarray(0.3f, 0.1f, 0.4f, 0.2f, 2, 1, 1, 1, 2, 1, indices, status);
    const float data[] = {0.0f};
    tg_ps_rmca(false, 0.5f, 0.1f, 0.6f, 0.2f, 1, 1, 1, 1, 1, 1, data, nullptr, 0.0f, 1.0f, 1, status);
    tg_update(2, status);
    ASSERT_EQ(status, STATUS_GOOD);
    Lines l = lines();
    EXPECT_EQ(count(l, "% Definition of \"ci\" operator"), 1);
    EXPECT_EQ(count(l, "/colourtable 768 string def"), 1);
    EXPECT_EQ(count(l, "ct"), 3);
    EXPECT_EQ(count(l, "pop pop  % Remove status return from stack"), 3);
    EXPECT_EQ(count(l, "/rgb_string     6 string def  % String to hold line of rgb values"), 2);
    EXPECT_EQ(count(l, "/rgb_string     3 string def  % String to hold line of rgb values"), 1);
    // The real writer's corners are i5 fields.
    std::string call, hex;
    last_image(call, hex);
    EXPECT_EQ(call, " 4115 1017 4902 1804    1    1 ci");

    // The images render in their colours: red then green, then grey and
    // green; the clear still works after the images.
    const psfix::Rendering r = finish();
    ASSERT_EQ(r.pages.size(), 1u);
    const psfix::Page& page = r.pages[0];
    auto at = [&page](float u, float v) {
        const auto p = psfix::pixel_of(180 + static_cast<int>(7871 * u), 230 + static_cast<int>(7871 * v), page);
        return page.at(p[0], p[1]);
    };
    EXPECT_EQ(at(0.125f, 0.15f), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(at(0.175f, 0.15f), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(at(0.325f, 0.15f), (std::array<int, 3>{127, 127, 127}));
    EXPECT_EQ(at(0.375f, 0.15f), (std::array<int, 3>{0, 255, 0}));
}

TEST_F(TgPsImage, ClearAfterImagesStillPaintsThePageWhite)
{
    open_ps(TG_PS_GREY_PORTRAIT);
    tg_unitytransform(true, status);
    const int indices[] = {41};
    tg_cellarray(0.0f, 0.0f, 0.5f, 0.5f, 1, 1, 1, 1, 1, 1, indices, status);
    tg_clear(status);
    tg_update(2, status);
    ASSERT_EQ(status, STATUS_GOOD);
    const psfix::Rendering r = finish();
    ASSERT_EQ(r.pages.size(), 1u);
    const auto p = psfix::pixel_of(180 + 7871 / 4, 230 + 7871 / 4, r.pages[0]);
    EXPECT_EQ(r.pages[0].at(p[0], p[1]), (std::array<int, 3>{255, 255, 255}));
}

// Image corners that did not fit their fields were written as asterisks,
// and corners that filled them ran into the number before; the printer
// could read neither. They are written in full, apart from each other.
TEST_F(TgPsImage, PlacementCoordinatesAreWrittenInFull)
{
    open_ps(TG_PS_COLOUR_PORTRAIT);
    tg_unitytransform(true, status);
    const int indices[] = {43};
    tg_cellarray(-20.0f, 0.1f, 200.0f, 0.2f, 1, 1, 1, 1, 1, 1, indices, status);
    const float data[] = {1.0f};
    tg_realcellarray(-2.0f, 0.1f, 20.0f, 0.2f, 1, 1, 1, 1, 1, 1, data, 0.0f, 1.0f, status);
    tg_realcellarray(-0.13f, 0.1f, 1.3f, 0.2f, 1, 1, 1, 1, 1, 1, data, 0.0f, 1.0f, status);
    ASSERT_EQ(status, STATUS_GOOD);
    Lines calls;
    for (const std::string& line : lines())
        if (line.ends_with(" ci")) calls.push_back(line);
    EXPECT_EQ(calls, (Lines{" -157240  1017 1574380  1804    1    1 ci", " -15562 1017 157600 1804    1    1 ci",
                              " -843 1017 10412 1804    1    1 ci"}));
    for (const std::string& line : calls) EXPECT_EQ(line.find('*'), std::string::npos);
}

} // namespace
