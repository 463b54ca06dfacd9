// The banner page on the recording window: its two texts, centred under
// the panel, the page filled first, and the flush only without GUI.
#include "frame/qto.hpp"

#include "gs/gs_fixture.hpp"

namespace {

class Banner : public GsTest {};

TEST_F(Banner, TitleLastAndFlushOnlyWithoutGui)
{
    for (const bool gui : {false, true}) {
        open_graphics();
        qto_draw_banner("V*.**", gui, status);
        ASSERT_EQ(status, STATUS_GOOD);
        const gstest::Lines texts = gstest::only(window(), "text");
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_NE(texts[1].find("'V*.**'"), std::string::npos) << texts[1];
        // Portrait: both lines centred at half the page width.
        for (const auto& t : texts) EXPECT_EQ(t.rfind("text 0.35355", 0), 0u) << t;
        EXPECT_EQ(gstest::only(window(), "update").empty(), gui);
        // The white page is the first area filled, over the whole page.
        const gstest::Lines fills = gstest::only(window(), "fillarea");
        ASSERT_FALSE(fills.empty());
        const auto corners = gstest::points(fills[0]);
        ASSERT_EQ(corners.size(), 4u);
        float right = 0, up = 0;
        for (const auto& [x, y] : corners) right = std::max(right, x), up = std::max(up, y);
        EXPECT_FLOAT_EQ(right, 0.7071f);
        EXPECT_FLOAT_EQ(up, 1.0f);
        gs_close_graphics(status);
        qtest::reset_dialogue();
        status = STATUS_GOOD;
    }
}

TEST_F(Banner, BadStatusDrawsNothing)
{
    open_graphics();
    status = ST_QTO + 3;
    qto_draw_banner("V*.**", false, status);
    EXPECT_EQ(status, ST_QTO + 3);
    EXPECT_TRUE(window().empty());
}

} // namespace
