// Fuzz entry: the MarResearch reader on any file, with the packed flag off
// and on, and the packed-block decoder from the start of the file.
#include "fuzz_input.hpp"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::write_input(data, size);
    constexpr int XM = 40, YM = 30;
    for (const bool packed : {false, true}) {
        fuzz::Dialogue dialogue("");
        std::vector<float> array(XM * YM), x_axis(XM), y_axis(YM);
        std::string name = fuzz::input_path(), title, xl, yl, zl;
        bool variances_exist = false;
        int retstat = 0, xn = 0, yn = 0;
        float xp = 0, yp = 0;
        std::int32_t status = STATUS_GOOD;
        fio_in_mar(true, packed, XM, YM, variances_exist, name, retstat, xn, yn, x_axis.data(), y_axis.data(),
                   array.data(), nullptr, title, xl, yl, zl, xp, yp, status);
        if (retstat == 0 && (xn < 1 || xn > XM || yn < 1 || yn > YM)) std::abort();
    }
    {
        fuzz::Dialogue dialogue("");
        std::vector<float> array(XM * YM);
        int retstat = 0, id = 0;
        std::int32_t status = STATUS_GOOD;
        fio_fileopen(fuzz::input_path(), "READ", retstat, id, status);
        if (retstat == 0) {
            int decoded = 0;
            fio_in_pckc(XM, YM, decoded, array.data());
            fio_fileclosec(id, retstat);
        }
    }
    return 0;
}
