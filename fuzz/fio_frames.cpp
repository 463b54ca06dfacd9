// Fuzz entry: the detector-frame readers on any file: as a Bruker frame, an
// ADSC image, a Fuji ".inf" file (which is also given as its binary file)
// and a BSL/OTOKO header file (data set 1, image 1).
#include "fuzz_input.hpp"

#include "fio/formats/fio_adsc_fuji.hpp"
#include "fio/formats/fio_bruker.hpp"
#include "fio/formats/fio_bsl.hpp"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::write_input(data, size);
    constexpr int XM = 40, YM = 30;
    // All four readers take one FioInCall. Bruker and ADSC are adapted to that form through
    // fio_full_reader.
    const FioInputReader readers[] = {fio_full_reader<fio_in_bruker>, fio_full_reader<fio_in_adsc>, fio_read_bas2000,
                                      fio_read_bsl};
    for (const FioInputReader reader : readers) {
        // The BSL reader is answered data set 1 and image 1. The others are answered the input
        // path.
        fuzz::Dialogue dialogue(reader == fio_read_bsl ? std::string("1\n1\n") : fuzz::input_path() + "\n");
        // Reset before every reader, not only BSL, so an earlier reader in the loop cannot leave
        // BSL state behind.
        fio_bsl_reset_for_tests();
        std::vector<float> array(XM * YM), variances(XM * YM), x_axis(XM), y_axis(YM);
        std::string name = fuzz::input_path(), title, xl, yl, zl;
        bool variances_exist = true;
        int retstat = 0, xn = 0, yn = 0;
        float xp = 0, yp = 0, overload = 0;
        std::int32_t status = STATUS_GOOD;
        // Positional aggregate: the two flags, the bounds, then references and pointers to this
        // iteration's locals, which outlive the call.
        FioInCall call{true,
                       false,
                       XM,
                       YM,
                       variances_exist,
                       name,
                       retstat,
                       xn,
                       yn,
                       x_axis.data(),
                       y_axis.data(),
                       array.data(),
                       variances.data(),
                       title,
                       xl,
                       yl,
                       zl,
                       xp,
                       yp,
                       overload,
                       status};
        reader(call);
        // The size is checked only when both status and retstat report success.
        if (status == STATUS_GOOD && retstat == 0 && (xn < 1 || xn > XM || yn < 1 || yn > YM)) std::abort();
    }
    return 0;
}
