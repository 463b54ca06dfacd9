// Fuzz entry: the mask reader on any file; the data's size is taken from
// the file's own size words when they are small, so that rows are read.
#include "fuzz_input.hpp"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::write_input(data, size);
    fuzz::Dialogue dialogue(fuzz::input_path() + "\n");
    constexpr int XM = 100, YM = 20;
    int xn = 33, yn = 2;
    if (size >= 24) {
        std::uint32_t w[2];
        std::memcpy(w, data + 16, 8);
        if (w[0] >= 1 && w[0] <= XM) xn = static_cast<int>(w[0]);
        if (w[1] >= 1 && w[1] <= YM) yn = static_cast<int>(w[1]);
    }
    std::vector<MaskByte> mask(XM * YM, 0);
    std::string name = "x";
    int retstat = 0;
    std::int32_t status = STATUS_GOOD;
    fio_in_mask(false, XM, YM, xn, yn, name, retstat, mask.data(), status);
    return 0;
}
