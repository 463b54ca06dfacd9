// Fuzz entry: the MORVANE, PDS and 1-D text readers on any file.
#include "fuzz_input.hpp"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::write_input(data, size);
    fuzz::Dialogue dialogue("");
    // One capacity of 64 points serves all three readers.
    constexpr int MAX = 64;
    std::vector<float> x(MAX), y(MAX), variances(MAX);
    std::string name = fuzz::input_path(), title, xl, yl;
    bool variances_exist = true;
    int retstat = 0, n = 0;
    float step = 0;
    std::int32_t status = STATUS_GOOD;
    // Name, arrays and outputs are shared by the three readers. The point count is checked after
    // each read that succeeds.
    fio_in_morvane(true, MAX, variances_exist, name, retstat, n, x.data(), y.data(), variances.data(), title, xl, yl,
                   step, status);
    if (retstat == 0 && (n < 0 || n > MAX)) std::abort();
    fio_in_pds(true, MAX, variances_exist, name, retstat, n, x.data(), y.data(), variances.data(), title, xl, yl,
               step, status);
    if (retstat == 0 && (n < 0 || n > MAX)) std::abort();
    // The 1-D reader fills only y and n.
    fio_in_1dascii(name, MAX, retstat, n, y.data(), status);
    if (retstat == 0 && (n < 0 || n > MAX)) std::abort();
    return 0;
}
