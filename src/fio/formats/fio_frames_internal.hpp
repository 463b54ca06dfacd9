// Helpers shared by the readers of detector frames (Bruker, ADSC, Fuji,
// BSL/OTOKO): opening the input file by name or by a repeated question and
// the common ending (pixel-centre axes, labels, variances). The size check
// of a raw image before any pixel is taken is the input stream's
// (fio_input_holds).
#pragma once

#include "fio/fio_files.hpp"
#include "fio/fio_internal.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace fio_frames {

// Opens NAME ("~" expanded) on the input stream in MODE. RETSTAT 0 open.
inline void open_named(std::string_view name, std::string_view mode, int& retstat, int& file_id, std::int32_t& status)
{
    std::string path;
    io_trans_path(name, retstat, path, status);
    if (status != STATUS_GOOD || retstat != 0) return;
    fio_fileopen(path, mode, retstat, file_id, status);
}

// Asks PROMPT (FILE_NAME the default) until the file opens in MODE,
// writing FAILED after each failed open; while a macro or standard input
// answers the name is asked once (io_ask_name_again). False after a user
// escape, a bad status or a name not asked again (nothing open).
inline bool ask_and_open(std::string_view prompt, const std::string& help, std::string_view failed,
                         std::string_view mode, std::string& file_name, int& retstat, int& file_id,
                         std::int32_t& status)
{
    const std::string help_lines[] = {help};
    static const std::string error[] = {"Unacceptable input"};
    for (;;) {
        io_inpc(true, prompt, 1, help_lines, 1, error, 1, file_name, status);
        if (status != STATUS_GOOD) return false;
        open_named(file_name, mode, retstat, file_id, status);
        if (status != STATUS_GOOD) return false;
        if (retstat == 0) return true;
        if (!io_ask_name_again(failed, "", file_name, status)) return false;
    }
}

// Axes at the pixel centres, the labels "Columns", "Rows", "Intensity" and,
// when they exist, the variances as a copy of the data.
inline void finish_image(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, bool variances_exist, float* x_axis,
                         float* y_axis, const float* data, float* variances, std::string& xlabel, std::string& ylabel,
                         std::string& zlabel, std::int32_t& status)
{
    for (int i = 1; i <= xnumdat; ++i) x_axis[i - 1] = static_cast<float>(i) - 0.5f;
    for (int j = 1; j <= ynumdat; ++j) y_axis[j - 1] = static_cast<float>(j) - 0.5f;
    xlabel = "Columns";
    ylabel = "Rows";
    zlabel = "Intensity";
    if (variances_exist) ma_rcopy(xmaxdat, ymaxdat, data, 1, 1, xnumdat, ynumdat, xmaxdat, ymaxdat, variances, status);
}

// Raw pixels are read through a buffer of this many values.
constexpr int BUFFER_VALUES = 16384;

} // namespace fio_frames
