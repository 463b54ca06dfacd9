// Fuzz entry: the gas detector, CCD camera and image-plate readers on any
// file. The gas reader gets the input both as its header file (with a copy
// as the "hm" file) and as the "hm" file of a fixed header; the prompting
// readers are answered with their defaults.
#include "fuzz_input.hpp"

#include <vector>

namespace {

// Every reader below gets these bounds, and check() holds the reported size to them.
constexpr int XM = 40, YM = 30;

// Bundles the out-arguments each reader fills. A fresh Arrays is made for every call, so one
// reader's results cannot stand in for another's. variances_exist starts true.
struct Arrays {
    std::vector<float> data = std::vector<float>(XM * YM), variances = std::vector<float>(XM * YM),
                       x_axis = std::vector<float>(XM), y_axis = std::vector<float>(YM);
    std::string title, xl, yl, zl;
    bool variances_exist = true;
    int retstat = 0, xn = 0, yn = 0;
    float xp = 0, yp = 0, overload = 0;
    // A reader that returns retstat 0 must report a size from 1 to XM by 1 to YM. Any other
    // retstat is not checked.
    void check() const
    {
        if (retstat == 0 && (xn < 1 || xn > XM || yn < 1 || yn > YM)) std::abort();
    }
};

// Copies in 4096-byte chunks. It aborts if either file cannot be opened, because the gas reader
// passes below rely on the copy existing.
void copy_file(const std::string& from, const std::string& to)
{
    std::FILE* in = std::fopen(from.c_str(), "rb");
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (in == nullptr || out == nullptr) std::abort();
    char buffer[4096];
    for (std::size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) std::fwrite(buffer, 1, n, out);
    std::fclose(in);
    std::fclose(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::write_input(data, size);
    const std::string path = fuzz::input_path();
    using CcdReader = void (*)(bool, int, int, bool&, std::string&, int&, int&, int&, float*, float*, float*, float*,
                               std::string&, std::string&, std::string&, std::string&, std::int32_t&);
    // Every reader runs with the flag true and then false. The dialogue always begins with the
    // path, so it is there whenever the reader prompts for a file.
    for (const bool defined : {true, false}) {
        // The three camera readers share the CcdReader signature, so they run in one loop with the
        // same answers: the path, then "2".
        for (CcdReader reader : {fio_in_hamamatsu, fio_in_photometrics, fio_in_princeton}) {
            fuzz::Dialogue dialogue(path + "\n2\n");
            Arrays a;
            std::string name = path;
            std::int32_t status = STATUS_GOOD;
            reader(defined, XM, YM, a.variances_exist, name, a.retstat, a.xn, a.yn, a.x_axis.data(), a.y_axis.data(),
                   a.data.data(), a.variances.data(), a.title, a.xl, a.yl, a.zl, status);
            a.check();
        }
        {
            fuzz::Dialogue dialogue(path + "\n");
            Arrays a;
            std::string name = path;
            std::int32_t status = STATUS_GOOD;
            // Unlike the camera readers, fio_in_raxis also fills xp, yp and overload.
            fio_in_raxis(defined, XM, YM, a.variances_exist, name, a.retstat, a.xn, a.yn, a.x_axis.data(),
                         a.y_axis.data(), a.data.data(), a.variances.data(), a.title, a.xl, a.yl, a.zl, a.xp, a.yp,
                         a.overload, status);
            a.check();
        }
        // The input as the header file, then as the "hm" file of a header.
        copy_file(path, path + "hm");
        // First pass: the input is the header and its "hm" copy is the data. Second pass: a fixed
        // header is written and the input becomes its "hm" file.
        for (const bool as_header : {true, false}) {
            std::string header = path;
            if (!as_header) {
                header = path + "h";
                std::FILE* f = std::fopen(header.c_str(), "w");
                if (f == nullptr) std::abort();
                // A fixed text header, so the fuzzed bytes in the second pass reach only the "hm"
                // data path.
                std::fputs("-1\nx\n3\n16\n    20\n    10\n     3\n", f);
                std::fclose(f);
                copy_file(path, header + "hm");
            }
            // Answers are the header name, then defaults, with "2" as the third answer.
            fuzz::Dialogue dialogue(header + "\n\n2\n\n\n");
            Arrays a;
            std::string name = header;
            std::int32_t status = STATUS_GOOD;
            fio_in_gas2d(defined, XM, YM, a.variances_exist, name, a.retstat, a.xn, a.yn, a.x_axis.data(),
                         a.y_axis.data(), a.data.data(), a.variances.data(), a.title, a.xl, a.yl, a.zl, status);
            a.check();
            // Only the generated header and its own copy go here. The path + "hm" copy serves both
            // passes and is removed once per flag value.
            if (!as_header) {
                std::remove((header + "hm").c_str());
                std::remove(header.c_str());
            }
        }
        std::remove((path + "hm").c_str());
    }
    {
        // fio_in_dip2000 takes no flag and no retstat, so its result is not checked.
        fuzz::Dialogue dialogue(path + "\nYES\n");
        Arrays a;
        std::int32_t status = STATUS_GOOD;
        fio_in_dip2000(XM, YM, a.variances_exist, a.xn, a.yn, a.x_axis.data(), a.y_axis.data(), a.data.data(),
                       a.variances.data(), a.title, a.xl, a.yl, a.zl, status);
    }
    {
        fuzz::Dialogue dialogue(path + "\n50\n40\n\n\n\n\n\n\n");
        Arrays a;
        // Starting at -1, the check below catches only sizes past the bounds. A reader that leaves
        // xn and yn untouched passes.
        a.xn = a.yn = -1;
        std::int32_t status = STATUS_GOOD;
        fio_in_pelm(XM, YM, a.variances_exist, a.xn, a.yn, a.x_axis.data(), a.y_axis.data(), a.data.data(),
                    a.variances.data(), a.title, a.xl, a.yl, a.zl, status);
        if (a.xn > XM || a.yn > YM) std::abort();
    }
    return 0;
}
