// Fuzz entry: the TIFF reader on any file, once with the kept region at
// full resolution and once re-binned and mirrored through the decoder.
#include "fuzz_input.hpp"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::write_input(data, size);
    fuzz::Dialogue dialogue("");
    constexpr int XM = 40, YM = 30;
    std::vector<float> array(XM * YM), variances(XM * YM), x_axis(XM), y_axis(YM);
    std::string name = fuzz::input_path(), title, xl, yl, zl;
    bool variances_exist = true;
    int retstat = 0, xn = 0, yn = 0;
    std::int32_t status = STATUS_GOOD;
    // The whole image is read at full resolution with the three option flags off.
    fio_in_iq(true, false, false, false, XM, YM, variances_exist, name, retstat, xn, yn, x_axis.data(),
              y_axis.data(), array.data(), variances.data(), title, xl, yl, zl, status);
    if (retstat == 0 && (xn < 1 || xn > XM || yn < 1 || yn > YM)) std::abort();

    // Status is set good again, so the second part does not depend on the outcome of the first.
    status = STATUS_GOOD;
    int file_id = 0;
    fio_fileopen(name, "READ", retstat, file_id, status);
    if (retstat != 0) return 0;
    // The ends are 81 and 90: two and three times the array bounds, plus one in x. These line up
    // with the factors 2 and 3 passed after them.
    int xend = 2 * XM + 1, yend = 3 * YM;
    // The second argument alternates between 1 and 2 with the parity of the input size, so both
    // values get fuzzed.
    fio_in_iqrimage(file_id, 1 + (size % 2), true, true, XM, YM, 2, 1, xend, yend, 2, 3, retstat, xn, yn,
                    array.data(), status);
    // Unlike the first pass, negative retstat values are held to the size check too.
    if (retstat <= 0 && status == STATUS_GOOD && (xn < 1 || xn > XM || yn < 1 || yn > YM)) std::abort();
    fio_fileclosec(file_id, retstat);
    return 0;
}
