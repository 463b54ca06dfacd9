// The recording driver: every request becomes one line of its log, and any
// entry can be told to fail, for tests of the kernel and its callers.
#include "tg/tg_record.hpp"

#include <charconv>
#include <map>

namespace {

// Per-recorder state. log holds one line per driver call in call order. fail maps an entry name to
// the value that entry returns. ranges holds the colour ranges that colourrange reports. bytes
// holds the region of the last byte image.
struct Recorder {
    std::vector<std::string> log;
    // std::less<> lets put look up a string_view name without building a std::string.
    std::map<std::string, int, std::less<>> fail;
    // A negative first value marks the ranges as unset.
    int ranges[4] = {-1, -1, -1, -1};
    std::vector<std::uint8_t> bytes; // the last byte image, row after row
};

// There are two independent recorders, so two workstations can be recorded separately.
Recorder recorders[2];

// to_chars writes the shortest text that reads back to the same float, so 0.5f becomes "0.5". A
// float's shortest form fits easily in 32 characters.
std::string num(float v)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

std::string num(int v) { return std::to_string(v); }
// Booleans are logged as T or F, and strings are logged inside single quotes.
std::string num(bool v) { return v ? "T" : "F"; }
std::string num(std::string_view v) { return "'" + std::string(v) + "'"; }

// The fold expression appends a space and the formatted value for each argument, left to right.
// For example, line("open", 3, 7) gives "open 3 7".
template <class... Args>
std::string line(std::string_view name, Args... args)
{
    std::string s(name);
    ((s += " ", s += num(args)), ...);
    return s;
}

// Writes the count first, then each point as x,y. For example, two points (0,0) and (1,0.5) give
// "2 0,0 1,0.5".
std::string points(int n, const float* x, const float* y)
{
    std::string s = std::to_string(n);
    for (int i = 0; i < n; ++i) s += " " + num(x[i]) + "," + num(y[i]);
    return s;
}

// The line is logged before the failure lookup, so a call told to fail still appears in the log.
// An entry with no configured failure returns 0.
template <int K>
int put(std::string_view name, std::string text)
{
    Recorder& r = recorders[K];
    r.log.push_back(std::move(text));
    const auto it = r.fail.find(name);
    return it == r.fail.end() ? 0 : it->second;
}

// One driver table per recorder index K; each entry writes to recorders[K]. Entries whose
// signature returns nothing (close, title, rubberband) discard put's result, so failing them has
// no effect.
template <int K>
const TgDriver table = {
    .name = K == 0 ? "recorder 0" : "recorder 1",
    .open = [](int type, int conid, std::int32_t&) { return put<K>("open", line("open", type, conid)); },
    .close = [](std::int32_t&) { put<K>("close", "close"); },
    .colourrange =
        [](int& first, int& last, int& first_image, int& last_image) {
            const Recorder& r = recorders[K];
            // While the ranges are unset, the caller's four values are left untouched.
            if (r.ranges[0] < 0) return;
            first = r.ranges[0];
            last = r.ranges[1];
            first_image = r.ranges[2];
            last_image = r.ranges[3];
        },
    .colourmap = [](int first, int last, const float (*)[3], int first_image,
                    int last_image) { return put<K>("colourmap", line("colourmap", first, last, first_image, last_image)); },
    .transform =
        [](const float dw[4], const float vp[4], std::int32_t&) {
            return put<K>("transform", line("transform", dw[0], dw[1], dw[2], dw[3], vp[0], vp[1], vp[2], vp[3]));
        },
    .clip = [](bool on, const float cw[4],
               std::int32_t&) { return put<K>("clip", line("clip", on, cw[0], cw[1], cw[2], cw[3])); },
    .clear = [](std::int32_t&) { return put<K>("clear", "clear"); },
    .update = [](std::int32_t&) { return put<K>("update", "update"); },
    .polyline = [](int n, const float* x, const float* y,
                   std::int32_t&) { return put<K>("polyline", "polyline " + points(n, x, y)); },
    .polymarker = [](int n, const float* x, const float* y,
                     std::int32_t&) { return put<K>("polymarker", "polymarker " + points(n, x, y)); },
    .fillarea = [](int n, const float* x, const float* y,
                   std::int32_t&) { return put<K>("fillarea", "fillarea " + points(n, x, y)); },
    .text = [](float x, float y, std::string_view text,
               std::int32_t&) { return put<K>("text", line("text", x, y, text)); },
    .textwidth =
        [](int num_chars, std::string_view text, float& width) {
            // The reported width is 0.01 per character regardless of the text, so 12 characters
            // give 0.12.
            width = 0.01f * static_cast<float>(num_chars);
            return put<K>("textwidth", line("textwidth", num_chars, text));
        },
    .cellarray =
        [](float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
           int xnumelm, int ynumelm, const int*, std::int32_t&) {
            // Only the geometry is logged, not the colour indices.
            return put<K>("cellarray", line("cellarray", x1, y1, x2, y2, xmaxdat, ymaxdat, xstrelm, ystrelm,
                                            xnumelm, ynumelm));
        },
    .rmcellarray =
        [](bool mask_on, float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat, int xstrelm,
           int ystrelm, int xnumelm, int ynumelm, const float*, const MaskByte*, float min, float max,
           int mask_colour, bool log_z, std::int32_t&) {
            return put<K>("rmcellarray", line("rmcellarray", mask_on, x1, y1, x2, y2, xmaxdat, ymaxdat, xstrelm,
                                              ystrelm, xnumelm, ynumelm, min, max, mask_colour, log_z));
        },
    .bytecellarray =
        [](float x1, float y1, float x2, float y2, int column, int row, int xmaxdat, int ymaxdat, int xstrelm,
           int ystrelm, int xnumelm, int ynumelm, const std::uint8_t* bytes, std::int32_t&) {
            // Copies the region row by row from a row-major array of xmaxdat bytes per row, using
            // start elements counted from 1. For example, xmaxdat = 4, xstrelm = 2 and ystrelm = 3
            // make the first byte kept offset (3-1)*4 + (2-1) = 9. Each call replaces the bytes
            // kept from the previous call.
            std::vector<std::uint8_t>& kept = recorders[K].bytes;
            kept.clear();
            for (int y = ystrelm; y < ystrelm + ynumelm; ++y)
                for (int x = xstrelm; x < xstrelm + xnumelm; ++x)
                    kept.push_back(bytes[static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(xmaxdat) +
                                         static_cast<std::size_t>(x - 1)]);
            return put<K>("bytecellarray", line("bytecellarray", x1, y1, x2, y2, column, row, xmaxdat, ymaxdat,
                                                xstrelm, ystrelm, xnumelm, ynumelm));
        },
    .linecolour = [](int v, std::int32_t&) { return put<K>("linecolour", line("linecolour", v)); },
    .linestyle = [](int v, std::int32_t&) { return put<K>("linestyle", line("linestyle", v)); },
    .linewidth = [](float v, std::int32_t&) { return put<K>("linewidth", line("linewidth", v)); },
    .fillcolour = [](int v, std::int32_t&) { return put<K>("fillcolour", line("fillcolour", v)); },
    .markertype = [](int v, std::int32_t&) { return put<K>("markertype", line("markertype", v)); },
    .markercolour = [](int v, std::int32_t&) { return put<K>("markercolour", line("markercolour", v)); },
    .markerscale = [](float v, std::int32_t&) { return put<K>("markerscale", line("markerscale", v)); },
    .markerwidth = [](float v, std::int32_t&) { return put<K>("markerwidth", line("markerwidth", v)); },
    .textfont = [](int v, std::int32_t&) { return put<K>("textfont", line("textfont", v)); },
    .textcolour = [](int v, std::int32_t&) { return put<K>("textcolour", line("textcolour", v)); },
    .textheight = [](float v, std::int32_t&) { return put<K>("textheight", line("textheight", v)); },
    .textangle = [](float v, std::int32_t&) { return put<K>("textangle", line("textangle", v)); },
    .textalignment = [](int h, int v,
                        std::int32_t&) { return put<K>("textalignment", line("textalignment", h, v)); },
    .title = [](std::string_view title) { put<K>("title", line("title", title)); },
    .inq_size =
        [](int& x, int& y) {
            // A fixed size that is neither logged nor able to fail.
            x = 500;
            y = 707;
            return 0;
        },
    .inq_colourmapping =
        [](int& mapping, int& depth) {
            // Fixed answers, reported even when the entry is told to fail.
            mapping = 2;
            depth = 24;
            return put<K>("inq_colourmapping", "inq_colourmapping");
        },
    .event =
        [](int mode, bool prompt_on, std::string_view prompt, bool default_on, int default_length, const float box[4],
           int& event_type, std::string& text, float& x, float& y) {
            // The incoming text is logged before it is overwritten. The outputs are always set,
            // even when the configured return value signals failure.
            const int ret = put<K>("event", line("event", mode, prompt_on, prompt, default_on, default_length, box[0],
                                                  box[1], box[2], box[3], std::string_view(text)));
            event_type = 2;
            text = "recorded";
            x = y = 0.5f;
            return ret;
        },
    .coordinate =
        [](int mode, int& event_type, float& x, float& y) {
            // Like event, this always fills in fixed outputs whatever value it returns.
            const int ret = put<K>("coordinate", line("coordinate", mode));
            event_type = 0;
            x = 0.25f;
            y = 0.5f;
            return ret;
        },
    .rubberband = [](int mode, float x, float y) { put<K>("rubberband", line("rubberband", mode, x, y)); },
    .set_update = [] { return put<K>("set_update", "set_update"); },
    .spyglass =
        [](int mode, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float*,
           const float image[4], const float box[4], int width, int height) {
            return put<K>("spyglass", line("spyglass", mode, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
                                           image[0], image[1], image[2], image[3], box[0], box[1], box[2], box[3],
                                           width, height));
        },
};

} // namespace

// Any recorder number other than 0 selects recorder 1; the functions below map recorder numbers
// the same way.
const TgDriver* tg_record_driver(int recorder) { return recorder == 0 ? &table<0> : &table<1>; }

std::vector<std::string>& tg_record_log(int recorder) { return recorders[recorder == 0 ? 0 : 1].log; }

// Restores an empty log, no failures, unset ranges and no bytes.
void tg_record_reset(int recorder) { recorders[recorder == 0 ? 0 : 1] = Recorder{}; }

const std::vector<std::uint8_t>& tg_record_bytes(int recorder) { return recorders[recorder == 0 ? 0 : 1].bytes; }

// A later call for the same name replaces the earlier value, and a value of 0 makes the entry
// behave as if it succeeds.
void tg_record_fail(int recorder, std::string_view name, int ret)
{
    recorders[recorder == 0 ? 0 : 1].fail[std::string(name)] = ret;
}

// Passing a negative first value makes colourrange leave its outputs untouched again.
void tg_record_ranges(int recorder, int first, int last, int first_image, int last_image)
{
    int* r = recorders[recorder == 0 ? 0 : 1].ranges;
    r[0] = first;
    r[1] = last;
    r[2] = first_image;
    r[3] = last_image;
}
