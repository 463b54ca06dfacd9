// What the display operations rely on of the services below them, pinned
// in one table: each row runs a service from a good status and gives the
// status it must end with and a check of what it left.
#include "gs/gs_fixture.hpp"

#include "ma/ma.hpp"

#include <functional>

namespace {

// Plain GsTest fixture; the rows below call the services directly, with no display drawn.
class Services : public GsTest {};

TEST_F(Services, ContractsTheDisplayOperationsUse)
{
    // Each row runs from a fresh good status passed by reference, gives the status expected after
    // it, and checks what the call left.
    struct Row {
        const char* what;
        std::function<void(std::int32_t&)> run;
        std::int32_t status;
        std::function<bool()> after;
    };
    // Elementwise 1/2 = 0.5 and 8/4 = 2.0; the two zero divisors leave QTO_DIVIDE_BY_ZERO in place
    // of 5 and 7.
    float divisor[4] = {2.0f, 0.0f, 4.0f, 0.0f};
    float divided[4] = {1.0f, 5.0f, 8.0f, 7.0f};
    // Axis values are pixel centres i - 0.5, so inside the axis the pixel coordinate equals the
    // data coordinate (2.25 gives 2.25); -3 gives 0 and 9 gives 5.
    const float axis[5] = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f};
    // Starts at -1 so each ma_dc2pixc row must overwrite it to pass.
    float pc = -1.0f;
    int xlimit = 0, ylimit = 0;
    const Row rows[] = {
        {"ma_rdivide writes the divide-by-zero value, divides the rest, then 21003",
         [&](std::int32_t& s) { ma_rdivide(2, 2, 1, 1, 2, 2, divisor, 2, 2, divided, s); }, ST_MA + 1003,
         [&] { return divided[0] == 0.5f && divided[1] == QTO_DIVIDE_BY_ZERO && divided[2] == 2.0f &&
                      divided[3] == QTO_DIVIDE_BY_ZERO; }},
        {"gs_set_pixellimits refuses an image limit of 5000 and keeps both",
         [&](std::int32_t& s) {
             // The limits are saved before the refused call, with their own status so the inquiry
             // cannot change the status the row checks.
             std::int32_t own = STATUS_GOOD;
             gs_inq_pixellimits(xlimit, ylimit, own);
             gs_set_pixellimits(5000, 100, s);
         },
         ST_GS + 17,
         [&] {
             int x = 0, y = 0;
             std::int32_t own = STATUS_GOOD;
             gs_inq_pixellimits(x, y, own);
             return x == xlimit && y == ylimit;
         }},
        {"gs_set_pixellimits takes 4000 and 2000", [](std::int32_t& s) { gs_set_pixellimits(4000, 2000, s); },
         STATUS_GOOD,
         [] {
             int x = 0, y = 0;
             std::int32_t own = STATUS_GOOD;
             gs_inq_pixellimits(x, y, own);
             return x == 4000 && y == 2000;
         }},
        {"ma_dc2pixc below the first edge gives 0",
         [&](std::int32_t& s) { ma_dc2pixc(5, 5, axis, -3.0f, pc, s); }, STATUS_GOOD, [&] { return pc == 0.0f; }},
        {"ma_dc2pixc beyond the last edge gives N",
         [&](std::int32_t& s) { ma_dc2pixc(5, 5, axis, 9.0f, pc, s); }, STATUS_GOOD, [&] { return pc == 5.0f; }},
        {"ma_dc2pixc inside follows the axis", [&](std::int32_t& s) { ma_dc2pixc(5, 5, axis, 2.25f, pc, s); },
         STATUS_GOOD, [&] { return pc == 2.25f; }},
        {"gs_set_imagescale refuses mode 5", [](std::int32_t& s) { gs_set_imagescale(5, 0.0f, 1.0f, s); },
         ST_GS + 17, [] { return true; }},
        {"gs_set_imagescale refuses mode 1 with the maximum below the minimum",
         [](std::int32_t& s) { gs_set_imagescale(1, 10.0f, 5.0f, s); }, ST_GS + 13, [] { return true; }},
        {"st_errorcode is the code part", [](std::int32_t& s) { s = st_errorcode(21004) == 1004 ? s : ST_IO + 1; },
         STATUS_GOOD, [] { return true; }},
    };
    // A fresh status per row keeps an error from one row from being carried into the next.
    for (const Row& r : rows) {
        std::int32_t s = STATUS_GOOD;
        r.run(s);
        EXPECT_EQ(s, r.status) << r.what;
        EXPECT_TRUE(r.after()) << r.what;
    }
}

} // namespace
