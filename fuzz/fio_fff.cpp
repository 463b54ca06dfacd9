// Fuzz entry: every container reader on any file, with small arrays.
#include "fuzz_input.hpp"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::write_input(data, size);
    fuzz::Dialogue dialogue("");
    std::int32_t status = STATUS_GOOD;
    int retstat = 0;
    // The input is opened as a record file. If the opener rejects it (retstat not 0), nothing else
    // can be tested and the run ends.
    fio_record_open(FFF_UNIT, fuzz::input_path(), "READ", FFF_RECORD_BYTES, retstat, status);
    if (retstat != 0) return 0;
    // Bounds of 9 by 7 are small, so most arrays the container describes must be cut to fit.
    constexpr int XM = 9, YM = 7;
    std::int32_t i = 0;
    float r = 0;
    std::string s;
    std::vector<float> reals(XM * YM);
    std::vector<std::int32_t> ints(XM * YM);
    std::vector<MaskByte> flags(XM * YM);
    std::string strings[YM];
    int xn = 0, yn = 0, n = 0;
    // Each item name is asked of every typed reader. An item of one type is therefore also read as
    // each other type, which tests the mismatch paths.
    for (const char* name : {"a", "b", "data_array"}) {
        fio_fread_integer(FFF_UNIT, name, retstat, i, status);
        fio_fread_real(FFF_UNIT, name, retstat, r, status);
        fio_fread_string(FFF_UNIT, name, retstat, 20, s, status);
        fio_fread_rarray(FFF_UNIT, true, name, XM, YM, retstat, xn, yn, reals.data(), status);
        fio_fread_iarray(FFF_UNIT, false, name, XM, YM, retstat, xn, yn, ints.data(), status);
        fio_fread_l1array(FFF_UNIT, name, XM, YM, retstat, xn, yn, flags.data(), status);
        fio_fread_carray(FFF_UNIT, name, YM, retstat, n, 12, strings, status);
        // The string was requested with at most 20 characters, and status must stay good after
        // every name.
        if (s.size() > 20 || status != STATUS_GOOD) std::abort();
    }
    fio_record_close(FFF_UNIT, retstat);
    return 0;
}
