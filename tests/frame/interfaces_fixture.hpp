// The scientific interfaces run in-process on the recording window, their
// choices and answers read as lines in command mode: program arrays of NX
// by NY with memory, variance and mask arrays, and helpers to define data,
// read what the window showed and write small image files.
#pragma once

#include "frame/gui/qto_gui.hpp"
#include "frame/gui/qto_gui_interfaces.hpp"
#include "frame/qto_internal.hpp"
#include "program_fixture.hpp"

#include "fio/fio.hpp"
#include "io/io_internal.hpp"
#include "support/dialogue_probe.hpp"

#include <algorithm>

namespace {

constexpr int NX = 128, NY = 100;

class Interfaces : public InProcessProgram {
protected:
    Interfaces() : InProcessProgram(NX, NY) {}
    // Program arrays of XMAX by YMAX, all zero, with memory, variances and
    // mask; the axes at the pixel centres; nothing defined.
    void arrays(int xmax, int ymax) { InProcessProgram::arrays.make(xmax, ymax); }
    static void define(QtoDataSet& set, int nx, int ny) { qtest::ProgramArrays::define(set, nx, ny); }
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

    std::vector<float>&data = InProcessProgram::arrays.data, &vars = InProcessProgram::arrays.variances;
    std::vector<float>&mdata = InProcessProgram::arrays.mdata, &mvars = InProcessProgram::arrays.mvariances;
    std::vector<float>&xaxis = InProcessProgram::arrays.xaxis, &yaxis = InProcessProgram::arrays.yaxis;
    std::vector<float>&mxaxis = InProcessProgram::arrays.mxaxis, &myaxis = InProcessProgram::arrays.myaxis;
    std::vector<MaskByte>& mask = InProcessProgram::arrays.mask;
    std::string out;
};

} // namespace
