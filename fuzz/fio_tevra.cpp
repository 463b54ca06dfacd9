// Fuzz entry: the TEVRA reader on any file, asked for image 2 so that the
// search past unwanted images runs too.
#include "fuzz_input.hpp"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::write_input(data, size);
    constexpr int XM = 40, YM = 30;
    for (const bool file_defined : {true, false}) {
        fuzz::Dialogue dialogue(fuzz::input_path() + "\n2\n");
        std::vector<float> array(XM * YM), variances(XM * YM), x_axis(XM), y_axis(YM);
        std::string name = fuzz::input_path(), title, xl, yl, zl;
        bool variances_exist = true;
        int retstat = 0, xn = 0, yn = 0;
        float xp = 0, yp = 0, overload = 0;
        std::int32_t status = STATUS_GOOD;
        fio_in_tevra(file_defined, XM, YM, variances_exist, name, retstat, xn, yn, x_axis.data(), y_axis.data(),
                     array.data(), variances.data(), title, xl, yl, zl, xp, yp, overload, status);
        if (retstat == 0 && (xn < 1 || xn > XM || yn < 1 || yn > YM)) std::abort();
    }
    return 0;
}
