// 3-D image planes mapped into the internal raster, by pixels.
#include "raster_fixture.hpp"

#include <array>

namespace {

class TgImage3d : public TgRaster {
protected:
    void SetUp() override
    {
        TgRaster::SetUp();
        tg_set_imagerange(10, 209, status); // 200 image indices
    }

    // Maps the whole XMAX by YMAX image DATA onto the corners P (world
    // units = raster units).
    void map(const std::array<float, 8>& p, int xmax, int ymax, const std::vector<float>& data, float min,
             float max, const std::vector<MaskByte>* mask = nullptr, int mask_colour = 0)
    {
        tg_ras_3dmimage(mask != nullptr, min, max, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], xmax, ymax, 1, 1,
                        xmax, ymax, data.data(), mask != nullptr ? mask->data() : nullptr, mask_colour, nx, ny,
                        raster.data(), status);
    }

    // DATA(x, y) = F(x, y) for an XMAX by YMAX image.
    template <class F>
    static std::vector<float> image(int xmax, int ymax, F f)
    {
        std::vector<float> d;
        for (int y = 1; y <= ymax; ++y)
            for (int x = 1; x <= xmax; ++x) d.push_back(f(x, y));
        return d;
    }
};

TEST_F(TgImage3d, RectangleSpreadsImageColumnsAndRowsEvenly)
{
    make(402, 102);
    // 200 columns over 400 pixels: each column covers two pixel columns.
    // MIN 1 and MAX 201 put value v on index v + 9.
    const std::array<float, 8> rect = {0, 0, 400, 0, 400, 100, 0, 100};
    map(rect, 200, 100, image(200, 100, [](int x, int) { return static_cast<float>(x); }), 1.0f, 201.0f);
    EXPECT_EQ(status, STATUS_GOOD);
    for (int j = 1; j <= 100; ++j)
        for (int i = 1; i <= 400; ++i) ASSERT_EQ(at(i, j), (i + 1) / 2 + 9) << i << "," << j;
    for (int i = 1; i <= nx; ++i) ASSERT_EQ(at(i, 101), 0) << i;

    // 100 rows over 100 pixel rows.
    map(rect, 2, 100, image(2, 100, [](int, int y) { return static_cast<float>(y); }), 1.0f, 201.0f);
    for (int j = 1; j <= 100; ++j) ASSERT_EQ(at(200, j), j + 9) << j;

    // A window raster stores the rows top down.
    make(402, 102);
    tg_db_rastermode().x11_raster = true;
    map(rect, 2, 100, image(2, 100, [](int, int y) { return static_cast<float>(y); }), 1.0f, 201.0f);
    for (int j = 1; j <= 100; ++j) ASSERT_EQ(at(200, j), j + 9) << j;
}

TEST_F(TgImage3d, MaskedElementsTakeTheMaskColourAndValuesAreHeldInTheImageRange)
{
    make(32, 12);
    const std::array<float, 8> rect = {0, 0, 30, 0, 30, 10, 0, 10};
    const std::vector<float> data = {-50.0f, 1000.0f, 5.0f};
    const std::vector<MaskByte> mask = {0, 0, 1};
    map(rect, 3, 1, data, 1.0f, 201.0f, &mask, 0x107);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(at(5, 5), 10);   // below MIN: the first image index
    EXPECT_EQ(at(15, 5), 209); // above MAX: the last
    EXPECT_EQ(at(25, 5), 7);   // masked: the low byte of the mask colour

    map(rect, 3, 1, data, 1.0f, 201.0f); // the mask is read only when on
    EXPECT_EQ(at(25, 5), 14);

    // A range of (almost) nothing counts as 1.
    map(rect, 3, 1, {3.0f, 3.5f, 4.0f}, 3.0f, 3.0f);
    EXPECT_EQ(at(5, 5), 10);
    EXPECT_EQ(at(15, 5), 110); // 0.5 * 200 above the first
}

// Image columns were held to the raster's width, so a region wider than the
// raster showed only its first columns, stretched.
TEST_F(TgImage3d, WideRegionReachesItsLastColumns)
{
    make(102, 12);
    const std::array<float, 8> rect = {0, 0, 100, 0, 100, 10, 0, 10};
    // 1000 columns; MIN 1, MAX 1001: column x on index NINT((x - 1) / 5) + 10.
    map(rect, 1000, 1, image(1000, 1, [](int x, int) { return static_cast<float>(x); }), 1.0f, 1001.0f);
    EXPECT_EQ(at(50, 5), 109); // column 496
    EXPECT_EQ(at(100, 5), 209); // column 996
}

TEST_F(TgImage3d, EachCornerOfARotatedPlaneShowsItsElement)
{
    make(100, 100);
    // The 2 by 2 image: element (1,1) 0, (2,1) 1, (1,2) 2, (2,2) 3, on
    // indices 10, 60, 110, 160.
    const std::vector<float> data = {0.0f, 1.0f, 2.0f, 3.0f};
    const int index[4] = {10, 60, 110, 160}; // of the elements at P1..P4
    const int corner_element[4] = {0, 1, 3, 2};
    // A diamond; the corners P1..P4 go round it either way, each corner
    // being the lowest once.
    const float bottom[2] = {50, 10}, right[2] = {90, 50}, top[2] = {50, 90}, left[2] = {10, 50};
    const float* rounds[8][4] = {{bottom, right, top, left}, {left, bottom, right, top}, {top, left, bottom, right},
                                 {right, top, left, bottom}, {bottom, left, top, right}, {right, bottom, left, top},
                                 {top, right, bottom, left}, {left, top, right, bottom}};
    for (const auto& round : rounds) {
        make(100, 100);
        std::array<float, 8> p{};
        for (int k = 0; k < 4; ++k) {
            p[2 * k] = round[k][0];
            p[2 * k + 1] = round[k][1];
        }
        map(p, 2, 2, data, 0.0f, 4.0f);
        EXPECT_EQ(status, STATUS_GOOD);
        for (int k = 0; k < 4; ++k) {
            // A point a third of the way from the corner to the centre.
            const int x = static_cast<int>(round[k][0] + (50.0f - round[k][0]) / 3.0f) + 1;
            const int y = static_cast<int>(round[k][1] + (50.0f - round[k][1]) / 3.0f) + 1;
            EXPECT_EQ(at(x, y), index[corner_element[k]]) << "P" << k + 1 << " at " << p[0] << "," << p[1];
        }
        EXPECT_EQ(at(5, 5), 0);
        EXPECT_EQ(at(85, 85), 0);
    }
}

TEST_F(TgImage3d, BadDimensionsAreRefusedAndACornerTwiceDrawsNothing)
{
    const std::vector<float> data(12, 1.0f);
    struct Case {
        int xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, nx, ny;
        std::int32_t code;
    };
    const Case cases[] = {
        {0, 3, 1, 1, 1, 1, 12, 10, ST_TG + 1},  {4, 3, 1, 1, 4, 3, 0, 10, ST_TG + 1},
        {4, 0, 1, 1, 4, 1, 12, 10, ST_TG + 2},  {4, 3, 1, 1, 4, 3, 12, 0, ST_TG + 2},
        {4, 3, 0, 1, 4, 3, 12, 10, ST_TG + 5},  {4, 3, 2, 1, 5, 3, 12, 10, ST_TG + 5},
        {4, 3, 3, 1, 2, 3, 12, 10, ST_TG + 5},  {4, 3, 1, 2, 4, 1, 12, 10, ST_TG + 6},
        {4, 3, 1, 1, 4, 4, 12, 10, ST_TG + 6},
    };
    for (const Case& c : cases) {
        status = STATUS_GOOD;
        tg_ras_3dmimage(false, 0, 1, 0, 0, 8, 0, 8, 8, 0, 8, c.xmaxdat, c.ymaxdat, c.xstrelm, c.ystrelm, c.xendelm,
                        c.yendelm, data.data(), nullptr, 0, c.nx, c.ny, raster.data(), status);
        EXPECT_EQ(status, c.code) << c.xmaxdat << " " << c.ymaxdat << " " << c.xstrelm << " " << c.xendelm;
    }
    EXPECT_TRUE(painted().empty());

    status = STATUS_GOOD;
    map({2, 2, 2, 2, 8, 8, 2, 8}, 4, 3, data, 0.0f, 1.0f);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(painted().empty());
}

TEST(TgRasXinter, CrossingOfAnEdgeLine)
{
    EXPECT_EQ(tg_ras_xinter(0.0f, 2.0f, 2.0f), 1.7e38f);  // on a horizontal line
    EXPECT_EQ(tg_ras_xinter(0.0f, 2.0f, 3.0f), -1.7e38f); // off it
    EXPECT_EQ(tg_ras_xinter(1.7e38f, 4.5f, 9.0f), 4.5f);  // vertical at x 4.5
    EXPECT_EQ(tg_ras_xinter(2.0f, 1.0f, 9.0f), 4.0f);
    EXPECT_EQ(tg_ras_xinter(-0.5f, 1.0f, 0.0f), 2.0f);
}

} // namespace
