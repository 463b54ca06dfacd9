// The scientific interfaces run in-process on the recording window, their
// choices and answers read as lines in command mode: program arrays of NX
// by NY with memory, variance and mask arrays, and helpers to define data,
// read what the window showed and write small image files.
#pragma once

#include "frame/gui/qto_gui.hpp"
#include "frame/gui/qto_gui_interfaces.hpp"
#include "frame/qto_internal.hpp"

#include "fio/fio.hpp"
#include "gs/widgets/widget_fixture.hpp"
#include "io/io_internal.hpp"
#include "support/dialogue_probe.hpp"

#include <algorithm>

namespace {

constexpr int NX = 128, NY = 100;

class Interfaces : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        qto_gui_interfaces_reset_for_tests();
        qto_com_arrays_reset_for_tests();
        arrays(NX, NY);
        run.memory_exist = true;
        run.variances_exist = true;
        run.mask_exist = true;
    }
    // Program arrays of XMAX by YMAX, all zero, with memory, variances and
    // mask; the axes at the pixel centres; nothing defined.
    void arrays(int xmax, int ymax)
    {
        QtoComArrays& com = qto_com_arrays();
        com.xmaxdat = xmax;
        com.ymaxdat = ymax;
        const std::size_t n = static_cast<std::size_t>(xmax) * static_cast<std::size_t>(ymax);
        for (auto* v : {&data, &vars, &mdata, &mvars}) v->assign(n, 0.0f);
        for (auto* a : {&xaxis, &mxaxis}) a->assign(static_cast<std::size_t>(xmax), 0.0f);
        for (auto* a : {&yaxis, &myaxis}) a->assign(static_cast<std::size_t>(ymax), 0.0f);
        for (int i = 0; i < xmax; ++i) xaxis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
        for (int i = 0; i < ymax; ++i) yaxis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
        mask.assign(n, 0);
        com.current = {};
        com.current.data = data.data();
        com.current.variances = vars.data();
        com.current.xaxis = xaxis.data();
        com.current.yaxis = yaxis.data();
        com.memory = {};
        com.memory.data = mdata.data();
        com.memory.variances = mvars.data();
        com.memory.xaxis = mxaxis.data();
        com.memory.yaxis = myaxis.data();
        com.mask = mask.data();
    }
    void TearDown() override
    {
        qto_com_arrays_reset_for_tests();
        qto_gui_interfaces_reset_for_tests();
        WidgetTest::TearDown();
    }
    static void define(QtoDataSet& set, int nx, int ny)
    {
        set.defined = true;
        set.xnumdat = nx;
        set.ynumdat = ny;
        set.xstrelm = set.ystrelm = 1;
        set.xendelm = nx;
        set.yendelm = ny;
    }
    static void roi(QtoDataSet& set, int xs, int ys, int xe, int ye)
    {
        set.xstrelm = xs;
        set.ystrelm = ys;
        set.xendelm = xe;
        set.yendelm = ye;
    }
    static std::size_t at(int i, int j) { return static_cast<std::size_t>((j - 1) * NX + (i - 1)); }
    // How often the window showed TEXT.
    static long shown(const std::string& text)
    {
        return std::count_if(window().begin(), window().end(), [&](const std::string& l) {
            return l.rfind("text ", 0) == 0 && l.find(text) != std::string::npos;
        });
    }
    // Runs INTERFACE on the answers ANSWERS.
    void answer(void (*interface)(QtoRun&, std::int32_t&), const std::string& answers)
    {
        qtest::Answers in(answers);
        qtest::TerminalCapture terminal;
        interface(run, status);
        out = terminal.text();
    }
    // A small image file of NX_ by NY_ pixels of VALUE.
    std::string image_file(const std::string& name, int nx, int ny, float value)
    {
        const std::string file = dir.file(name);
        std::vector<float> values(static_cast<std::size_t>(nx * ny), value), x(static_cast<std::size_t>(nx)),
            y(static_cast<std::size_t>(ny));
        for (int i = 0; i < nx; ++i) x[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
        for (int i = 0; i < ny; ++i) y[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
        qtest::Answers answers(file + "\n");
        qtest::TerminalCapture terminal;
        int retstat = -9;
        std::int32_t s = STATUS_GOOD;
        fio_out_qalto(false, "", nx, ny, 1, 1, nx, ny, x.data(), y.data(), values.data(), nullptr, "T", "X", "Y",
                      "Z", false, 1.0e-4f, 1.0e-4f, retstat, s);
        EXPECT_EQ(s, STATUS_GOOD);
        return file;
    }
    static float rkey(const char* key)
    {
        float value = -99.0f;
        int retstat = 0;
        std::int32_t s = STATUS_GOOD;
        io_inq_rkeyvalue(key, value, retstat, s);
        return retstat == 0 ? value : -99.0f;
    }

    QtoRun run;
    std::vector<float> data, vars, mdata, mvars, xaxis, yaxis, mxaxis, myaxis;
    std::vector<MaskByte> mask;
    std::string out;
};

} // namespace
