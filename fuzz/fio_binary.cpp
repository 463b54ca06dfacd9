// Fuzz entry: the raw readers on any file: the input is both the data file
// and its ".info" header (whose defaults the keyboard reader takes), and
// the file whose layout is deduced.
#include "fuzz_input.hpp"

#include "fio/formats/fio_binary.hpp"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::write_input(data, size);
    // The same bytes are also written as the ".info" header beside the input, so the header-driven
    // path reads fuzzed data too. If that file cannot be opened, this step is skipped and the run
    // goes on.
    const std::string info = fuzz::input_path() + ".info";
    if (std::FILE* f = std::fopen(info.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    constexpr int XM = 40, YM = 30;
    // Reset before either reader runs, so each input starts from the same state rather than what
    // the previous input left behind.
    fio_binary_reset_for_tests();
    {
        // Answers are the path and then six empty lines. Each empty answer takes the prompt's
        // default, whatever the reader asks.
        fuzz::Dialogue dialogue(fuzz::input_path() + "\n\n\n\n\n\n");
        std::vector<float> array(XM * YM), x_axis(XM), y_axis(YM);
        std::string name = fuzz::input_path(), title, xl, yl, zl;
        bool variances_exist = false;
        int retstat = 0, xn = 0, yn = 0;
        float xp = 0, yp = 0, overload = 0;
        std::int32_t status = STATUS_GOOD;
        fio_in_binary(false, true, XM, YM, variances_exist, name, retstat, xn, yn, x_axis.data(), y_axis.data(),
                      array.data(), nullptr, title, xl, yl, zl, xp, yp, overload, status);
        if (status != STATUS_GOOD) std::abort();
        // Only a successful read (retstat 0) must report a size from 1 to XM by 1 to YM. A failed
        // read may leave any size.
        if (retstat == 0 && (xn < 1 || xn > XM || yn < 1 || yn > YM)) std::abort();
    }
    {
        fuzz::Dialogue dialogue(fuzz::input_path() + "\n\nYES\n");
        std::vector<float> array(XM * YM), x_axis(XM), y_axis(YM);
        std::string title, xl, yl, zl;
        bool variances_exist = false;
        int xn = 0, yn = 0;
        std::int32_t status = STATUS_GOOD;
        // fio_in_unknown has no retstat, so the check below holds it only to the upper bounds.
        fio_in_unknown(XM, YM, variances_exist, xn, yn, x_axis.data(), y_axis.data(), array.data(), nullptr, title,
                       xl, yl, zl, status);
        if (status != STATUS_GOOD) std::abort();
        if (xn > XM || yn > YM) std::abort();
    }
    // Only the ".info" copy is removed here. The input file itself is removed at exit by
    // input_path.
    std::remove(info.c_str());
    return 0;
}
