// The filter sub-menu of the image-processing interface, in-process on the
// recording window, its choices and answers read as lines in command mode:
// a filter's result goes into the memory, which takes the data's
// descriptors, axes and pixel sizes, and is exchanged with the data.
#include "frame/gui/qto_gui.hpp"
#include "frame/gui/qto_gui_interfaces.hpp"
#include "frame/qto_internal.hpp"
#include "program_fixture.hpp"

#include "ops/display/qto_filters_internal.hpp"
#include "support/dialogue_probe.hpp"

#include <algorithm>

namespace {

constexpr int NX = 12, NY = 10;

class FilterMenu : public InProcessProgram {
protected:
    static constexpr qtest::ProgramArrays::Needs NEEDS{.memory = true, .variances = true, .mask = false, .vectors = 0};
    FilterMenu() : InProcessProgram(NX, NY, NEEDS) {}
    void SetUp() override
    {
        InProcessProgram::SetUp();
        prepare();
    }
    // The arrays and the record: data 2.0 with variances 9.0 over a region
    // inside, memory -1.0.
    void prepare()
    {
        qto_gui_interfaces_reset_for_tests();
        qto_filters_reset_for_tests();
        status = STATUS_GOOD;
        arrays.make(NX, NY, NEEDS);
        std::fill(data.begin(), data.end(), 2.0f);
        std::fill(vars.begin(), vars.end(), 9.0f);
        std::fill(mdata.begin(), mdata.end(), -1.0f);
        std::fill(mvars.begin(), mvars.end(), -1.0f);
        for (int i = 0; i < NX; ++i) xaxis[static_cast<std::size_t>(i)] = 10.0f + static_cast<float>(i);
        for (int i = 0; i < NY; ++i) yaxis[static_cast<std::size_t>(i)] = 20.0f + static_cast<float>(i);
        QtoDataSet& cur = qto_com_arrays().current;
        cur.defined = true;
        cur.xnumdat = NX;
        cur.ynumdat = NY;
        cur.xstrelm = 2, cur.ystrelm = 3, cur.xendelm = 9, cur.yendelm = 8;
        cur.title = "Sample";
        cur.xlabel = "Columns";
        cur.ylabel = "Rows";
        cur.zlabel = "Counts";
        cur.x_pixel_size = 5.0e-5f;
        cur.y_pixel_size = 7.0e-5f;
        run.memory_exist = true;
        run.variances_exist = true;
    }
    static std::size_t at(int i, int j) { return static_cast<std::size_t>((j - 1) * NX + (i - 1)); }
    void answer(const std::string& answers)
    {
        qtest::Answers in(answers);
        qtest::TerminalCapture terminal;
        qto_gui_filter(run, status);
        out = terminal.text();
    }

    std::vector<float>&data = arrays.data, &vars = arrays.variances, &mdata = arrays.mdata, &mvars = arrays.mvariances;
    std::vector<float>&xaxis = arrays.xaxis, &yaxis = arrays.yaxis, &mxaxis = arrays.mxaxis, &myaxis = arrays.myaxis;
    std::string out;
};

// MEDIAN removes an outlier, SMOOTH keeps a constant and divides its
// variances by 9; either way the result is the current data with the
// data's texts, region, axes and pixel sizes, and the data as they were
// are in the memory.
TEST_F(FilterMenu, MedianAndSmoothShowTheResultWithTheDataDescriptors)
{
    struct Case {
        const char* answers;
        float hot;      // the value of pixel (5, 5)
        float variance; // the result's variances (-1.0: not filtered)
    };
    const Case cases[] = {{"MEDIAN\n3\n3\nEXIT\n", 500.0f, -1.0f}, {"SMOOTH\n3\n3\nEXIT\n", 2.0f, 1.0f}};
    for (const Case& c : cases) {
        prepare();
        data[at(5, 5)] = c.hot;
        const QtoDataSet before = qto_com_arrays().current;
        answer(c.answers);
        ASSERT_EQ(status, STATUS_GOOD) << c.answers << out;
        const QtoComArrays& com = qto_com_arrays();
        const QtoDataSet& cur = com.current;
        EXPECT_EQ(cur.data, static_cast<void*>(mdata.data())) << "exchanged";
        EXPECT_EQ(com.memory.data, static_cast<void*>(data.data()));
        EXPECT_TRUE(cur.defined);
        EXPECT_EQ(std::vector<int>({cur.xnumdat, cur.ynumdat, cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm}),
                  std::vector<int>({9, 8, 2, 3, 9, 8}));
        EXPECT_EQ(std::vector<std::string>({cur.title, cur.xlabel, cur.ylabel, cur.zlabel}),
                  std::vector<std::string>({"Sample", "Columns", "Rows", "Counts"}));
        EXPECT_EQ(cur.x_pixel_size, 5.0e-5f);
        EXPECT_EQ(cur.y_pixel_size, 7.0e-5f);
        EXPECT_EQ(com.memory.x_pixel_size, 5.0e-5f);
        EXPECT_EQ(mxaxis[8], xaxis[8]);
        EXPECT_EQ(myaxis[7], yaxis[7]);
        EXPECT_EQ(com.memory.xnumdat, before.xnumdat);
        for (int j = 1; j <= NY; ++j)
            for (int i = 1; i <= NX; ++i) {
                const bool inside = i >= 2 && i <= 9 && j >= 3 && j <= 8;
                EXPECT_FLOAT_EQ(mdata[at(i, j)], inside ? 2.0f : -1.0f) << c.answers << i << "," << j;
                EXPECT_FLOAT_EQ(mvars[at(i, j)], inside ? c.variance : -1.0f) << c.answers << i << "," << j;
            }
    }
}

// Without memory arrays the item warns and nothing changes.
TEST_F(FilterMenu, WithoutMemoryArraysNothingChanges)
{
    run.memory_exist = false;
    const QtoComArrays before = qto_com_arrays();
    answer("MEDIAN\nSMOOTH\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(std::count_if(window().begin(), window().end(),
                            [](const std::string& l) {
                                return l.rfind("text ", 0) == 0 && l.find("MEMORY DOES NOT EXIST") != std::string::npos;
                            }),
              2);
    EXPECT_TRUE(qto_com_arrays() == before);
    EXPECT_EQ(mdata, std::vector<float>(NX * NY, -1.0f));
}

} // namespace
