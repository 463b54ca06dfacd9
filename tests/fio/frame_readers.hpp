// Shared helpers of the detector-frame reader tests: one read through a
// reader's table adapter into arrays pre-filled with a sentinel, and the
// check that the input stream was left closed.
#pragma once

#include "fio/formats/fio_adsc_fuji.hpp"
#include "fio/formats/fio_bruker.hpp"
#include "fio/formats/fio_bsl.hpp"
#include "text_builders.hpp"

namespace fiotest {

constexpr float SENTINEL = -99.0f;

struct FrameRead {
    explicit FrameRead(int xm, int ym)
        : xm(xm),
          data(static_cast<std::size_t>(xm * ym), SENTINEL),
          variances(static_cast<std::size_t>(xm * ym), SENTINEL),
          x_axis(static_cast<std::size_t>(xm), SENTINEL),
          y_axis(static_cast<std::size_t>(ym), SENTINEL)
    {
    }
    int xm;
    int retstat = -9, xnum = -7, ynum = -7;
    bool variances_exist = true;
    std::vector<float> data, variances, x_axis, y_axis;
    std::string name, title = "old", xlabel, ylabel, zlabel;
    float xp = 7.0f, yp = 8.0f, overload = -1.0f;
    std::vector<std::string> lines;
    float at(int x, int y) const { return data[static_cast<std::size_t>((x - 1) + (y - 1) * xm)]; }
    // Nothing of the data arrays or the extent was changed.
    bool untouched() const
    {
        for (float v : data)
            if (v != SENTINEL) return false;
        return xnum == -7 && ynum == -7;
    }
};

// Reads FILE through READER into XM by YM arrays: named (FILE_DEFINED /
// GUI true) when ANSWERS is empty, else through the keyboard questions,
// answered by a script or, with TYPED, as typed at the keyboard.
inline FrameRead read_frame(FioInputReader reader, int xm, int ym, const std::string& file, std::int32_t& status,
                            const std::string& answers = "", bool typed = false)
{
    FrameRead r(xm, ym);
    r.name = file;
    qtest::Answers input(answers, typed);
    qtest::TerminalCapture capture;
    FioInCall call{answers.empty(),
                   false,
                   xm,
                   ym,
                   r.variances_exist,
                   r.name,
                   r.retstat,
                   r.xnum,
                   r.ynum,
                   r.x_axis.data(),
                   r.y_axis.data(),
                   r.data.data(),
                   r.variances.data(),
                   r.title,
                   r.xlabel,
                   r.ylabel,
                   r.zlabel,
                   r.xp,
                   r.yp,
                   r.overload,
                   status};
    reader(call);
    r.lines = capture.lines();
    return r;
}

// True when the input stream is closed (a file can be opened on it).
inline bool input_closed(const std::string& any_file)
{
    int retstat = -1, id = 0;
    fio_fileopenc(any_file.c_str(), 1, retstat, id);
    if (retstat != 0) return false;
    fio_fileclosec(id, retstat);
    return true;
}

inline Bytes to_bytes(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

} // namespace fiotest
