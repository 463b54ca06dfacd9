// Fuzz entry: the Huffman test format reader on any file, into arrays
// smaller than many images so that rows and columns are cut.
#include "fuzz_input.hpp"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::write_input(data, size);
    constexpr int XM = 40, YM = 30;
    fuzz::Dialogue dialogue(fuzz::input_path() + "\n");
    std::vector<float> array(XM * YM), variances(XM * YM), x_axis(XM), y_axis(YM);
    std::string title, xl, yl, zl;
    bool variances_exist = true;
    int xn = 0, yn = 0;
    std::int32_t status = STATUS_GOOD;
    fio_in_huffman(XM, YM, variances_exist, xn, yn, x_axis.data(), y_axis.data(), array.data(), variances.data(),
                   title, xl, yl, zl, status);
    if ((xn != 0 || yn != 0) && (xn < 1 || xn > XM || yn < 1 || yn > YM)) std::abort();
    return 0;
}
