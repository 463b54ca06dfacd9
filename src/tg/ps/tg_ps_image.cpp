// PostScript images: colour-index, real (with an optional mask) and byte
// images written as 8-bit sampled images in hexadecimal. The image
// procedures go into a file once, before its first image; a colour file
// carries the whole colour table with every image and turns indices into
// RGB in the printer, a grey file carries grey levels. Regions larger
// than the resolution are reduced by block means.
#include "tg/ps/tg_ps.hpp"
#include "tg/ps/tg_ps_internal.hpp"

#include "io/io.hpp"
#include "tg/tg_internal.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The image procedure's name (defined nowhere else in the file).
constexpr std::string_view IMAGE_PROC = "ci";
constexpr int HEX_LINE = 78; // hexadecimal digits per line

int clamp_index(int index) { return std::clamp(index, 0, 255); }

// The 8-bit grey level of colour index INDEX.
int grey_level(int index)
{
    const float* c = tg_db_colours().table[clamp_index(index)];
    return static_cast<int>(tg_ps_grey(c[0], c[1], c[2]) * 255.0f);
}

// Hexadecimal samples, lines of 78 digits running on across rows.
class HexLines {
public:
    explicit HexLines(std::int32_t& status) : status_(status) {}
    void add(int byte)
    {
        static constexpr char digits[] = "0123456789ABCDEF";
        line_ += digits[(byte >> 4) & 15];
        line_ += digits[byte & 15];
        if (line_.size() >= HEX_LINE) flush();
    }
    void flush()
    {
        if (line_.empty()) return;
        tg_ps_line(line_, status_);
        line_.clear();
    }

private:
    std::string line_;
    std::int32_t& status_;
};

// The colour table, indices 0..255, as the file's "ct" input.
void write_colour_table(std::int32_t& status)
{
    tg_ps_line("ct", status);
    HexLines hex(status);
    for (const auto& c : tg_db_colours().table)
        for (float v : c) hex.add(static_cast<int>(v * 255.0f));
    hex.flush();
    tg_ps_line("pop pop  % Remove status return from stack", status);
}

// Samples per block along one side: at most RES samples are written.
int step_of(int count)
{
    const int res = std::max(tg_db_resolution(), 1);
    const int step = (count - 1) / res + 1;
    return step > count ? 1 : step;
}

// The blocks of a reduced region: sample (i, j), counted from 0, stands
// for the SX by SY elements from (XSTRELM + i * SX, YSTRELM + j * SY);
// elements left over at the end of a row or column are not drawn.
struct Blocks {
    Blocks(int xstrelm, int ystrelm, int xnumelm, int ynumelm)
        : x0(xstrelm), y0(ystrelm), sx(step_of(xnumelm)), sy(step_of(ynumelm)), nx(xnumelm / sx),
          ny(ynumelm / sy)
    {
    }
    // Calls F(x, y) for every element of block (i, j).
    template <class F>
    void each(int i, int j, F f) const
    {
        for (int y = y0 + j * sy; y < y0 + (j + 1) * sy; ++y)
            for (int x = x0 + i * sx; x < x0 + (i + 1) * sx; ++x) f(x, y);
    }
    template <class T>
    float mean(const Array2<const T>& a, int i, int j) const
    {
        double sum = 0.0;
        each(i, j, [&](int x, int y) { sum += static_cast<double>(a(x, y)); });
        return static_cast<float>(sum / (static_cast<double>(sx) * sy));
    }
    int x0, y0, sx, sy, nx, ny;
};

// Everything of one image after its checks: the procedures when the file
// has none yet, the colour table, the string definitions, the call line
// and the NX by NY samples, SAMPLE(i, j) giving the colour index of sample
// (i, j) counted from 0. WIDE_CORNERS writes the corners in i6 fields
// (else i5).
template <class Sample>
void write_image(float x1, float y1, float x2, float y2, int nx, int ny, bool wide_corners, Sample sample,
                 std::int32_t& status)
{
    if (tg_ps_functions() == 0) tg_ps_wca(status);
    const bool colour = tg_ps_format().colour;
    if (colour) write_colour_table(status);
    tg_ps_line("/pixel_string " + tg_ps_field(nx, 5) + " string def  % String to hold line of pixels", status);
    if (colour)
        tg_ps_line("/rgb_string " + tg_ps_field(3 * nx, 5) + " string def  % String to hold line of rgb values",
                   status);
    // A number that fills its field is set apart from the one before.
    auto apart = [](int value, int width) {
        const std::string f = tg_ps_field(value, width);
        return f[0] == ' ' ? f : " " + f;
    };
    const int w = wide_corners ? 6 : 5;
    tg_ps_line(apart(tg_ps_xdev(x1), w) + apart(tg_ps_ydev(y1), w) + apart(tg_ps_xdev(x2), w) +
                   apart(tg_ps_ydev(y2), w) + apart(nx, 5) + apart(ny, 5) + " " + std::string(IMAGE_PROC),
               status);
    if (status != STATUS_GOOD) return;

    HexLines hex(status);
    for (int j = 0; j < ny && status == STATUS_GOOD; ++j)
        for (int i = 0; i < nx; ++i) {
            const int index = clamp_index(sample(i, j));
            hex.add(colour ? index : grey_level(index));
        }
    hex.flush();
}

} // namespace

void tg_ps_wca(std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_PS_WCA V0.3 ")) return;
    const bool colour = tg_ps_format().colour;
    if (colour) {
        for (std::string_view line : {
                 "/colourtable 768 string def",
                 "/ct {currentfile colourtable readhexstring} def",
                 "% p2rgb : Convert pixel value to RGB values",
                 "/p2rgb {        % Stack : pixel_string index => pixel_string",
                 "/index exch def  % Save element index",
                 "dup       % Duplicate 'pixel_string' on stack",
                 "index get 3 mul /colourindex exch def  % Define base colour index",
                 "/index index 3 mul def  % Calculate string position",
                 "rgb_string index colourtable colourindex get put",
                 "/index index 1 add def  % Increment output string index",
                 "/colourindex colourindex 1 add def % Increment colour index",
                 "rgb_string index colourtable colourindex get put",
                 "/index index 1 add  def % Increment output string index",
                 "/colourindex colourindex 1 add  def  % Increment colour index",
                 "rgb_string index colourtable colourindex get put",
                 "} def",
             })
            tg_ps_line(line, status);
    }
    const std::string name(IMAGE_PROC);
    tg_ps_line("% Definition of \"" + name + "\" operator", status);
    tg_ps_line("/" + name + " { /yip exch def /xip exch def /ye exch def /xe exch def", status);
    tg_ps_line("/ys exch def /xs exch def", status);
    tg_ps_line("gsave xs ys translate xe xs sub 1 add ye ys sub 1 add scale", status);
    tg_ps_line("xip yip 8 [xip 0 0 yip 0 0]", status);
    if (colour) {
        tg_ps_line("{currentfile pixel_string readhexstring pop  % Input line of pixels", status);
        tg_ps_line("0 1 xip 1 sub {p2rgb} for % Convert pixels to RBG values", status);
        tg_ps_line("pop  %  Take 'pixel_string' off stack", status);
        tg_ps_line("rgb_string } %  Put RGB string on stack", status);
        tg_ps_line("false 3 colorimage grestore} def", status);
    } else {
        tg_ps_line("{currentfile pixel_string readhexstring pop} % Input line of pixels", status);
        tg_ps_line("image grestore} def", status);
    }
    tg_ps_functions() = 1;
}

void tg_ps_ca(float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
              int xnumelm, int ynumelm, const int* indices, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_PS_CA V0.5 ";
    if (st_bad(status, pos)) return;
    if (!tg_region_ok(xmaxdat, ymaxdat, xstrelm, ystrelm, xnumelm, ynumelm, pos, status)) return;
    const Blocks b(xstrelm, ystrelm, xnumelm, ynumelm);
    Array2<const int> a(indices, xmaxdat, ymaxdat);
    // The block mean rounded to the nearest index.
    auto sample = [&](int i, int j) { return static_cast<int>(std::lround(b.mean(a, i, j))); };
    write_image(x1, y1, x2, y2, b.nx, b.ny, true, sample, status);
}

void tg_ps_rmca(bool mask_on, float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat,
                int xstrelm, int ystrelm, int xnumelm, int ynumelm, const float* data, const MaskByte* mask,
                float min, float max, int mask_colour, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_PS_RMCA V0.6 ";
    if (st_bad(status, pos)) return;
    if (!tg_region_ok(xmaxdat, ymaxdat, xstrelm, ystrelm, xnumelm, ynumelm, pos, status)) return;
    if (mask_on && mask == nullptr) return st_error(status, ST_TG + 17, pos);
    const TgDbColours& c = tg_db_colours();
    const int first = c.first_image;
    const int last = c.last_image;
    const int ncol = last - first;
    // A logarithmic scale needs a positive minimum below the maximum and
    // two colours at least; no scale works with an empty colour range.
    if (c.log_z && (!(min > 0.0f) || !(max > min) || ncol < 1)) return st_error(status, ST_TG + 1004, pos);
    if (ncol < 0) return st_error(status, ST_TG + 1004, pos);

    float range = max - min;
    if (range < 1.0e-36f) range = 1.0f;
    // Bin boundaries of the logarithmic scale: B(0) = MIN .. B(NCOL) = MAX.
    std::vector<float> bounds;
    if (c.log_z) {
        const float lmin = std::log10(min);
        const float lstep = (std::log10(max) - lmin) / static_cast<float>(ncol);
        bounds.resize(static_cast<std::size_t>(ncol) + 1);
        for (int k = 0; k <= ncol; ++k)
            bounds[static_cast<std::size_t>(k)] = std::pow(10.0f, lmin + static_cast<float>(k) * lstep);
    }
    auto index_of = [&](float v) {
        if (!c.log_z) {
            const float t = (v - min) * static_cast<float>(ncol + 1) / range;
            if (!(t > 0.0f)) return first; // below the range, or no number
            if (t > static_cast<float>(ncol + 1)) return last;
            return std::clamp(static_cast<int>(std::lround(t)) + first, first, last);
        }
        if (v >= max) return last;
        if (v <= min) return first;
        int lo = 0;
        int hi = ncol; // B(lo) <= v < B(hi)
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            if (v >= bounds[static_cast<std::size_t>(mid)])
                lo = mid;
            else
                hi = mid;
        }
        return first + lo;
    };

    const Blocks b(xstrelm, ystrelm, xnumelm, ynumelm);
    Array2<const float> d(data, xmaxdat, ymaxdat);
    Array2<const MaskByte> m(mask, xmaxdat, ymaxdat);
    auto sample = [&](int i, int j) {
        bool masked = false;
        if (mask_on) b.each(i, j, [&](int x, int y) { masked = masked || m(x, y) != 0; });
        return masked ? mask_colour : index_of(b.mean(d, i, j));
    };
    write_image(x1, y1, x2, y2, b.nx, b.ny, false, sample, status);
}

void tg_ps_bca(float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
               int xnumelm, int ynumelm, const std::uint8_t* bytes, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_PS_BCA V0.2 ";
    if (st_bad(status, pos)) return;
    if (!tg_region_ok(xmaxdat, ymaxdat, xstrelm, ystrelm, xnumelm, ynumelm, pos, status)) return;
    Array2<const std::uint8_t> b(bytes, xmaxdat, ymaxdat);
    auto sample = [&](int i, int j) { return static_cast<int>(b(xstrelm + i, ystrelm + j)); };
    write_image(x1, y1, x2, y2, xnumelm, ynumelm, true, sample, status);
}
