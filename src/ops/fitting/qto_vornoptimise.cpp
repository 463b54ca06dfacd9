// The multiple 1-D fit: the model function (qto_funvorn), the row loop of
// OPTIMISE (qto_vornoptimise), which runs outward from the set-up row and
// decides where each row's fit starts, and the fit of one row with its
// results, listing, vectors and report (qto_lsqvorn). Keeps nothing between
// calls; the shape of the model is the global block kelb_qto_lsqvorninc.
#include "ops/fitting/qto_fit1d.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"

#include <algorithm>
#include <cmath>

namespace {

// What one OPTIMISE shares between its rows.
struct Pass {
    // Set once per OPTIMISE in qto_vornoptimise; every row's fit reads these rather than taking
    // them as separate arguments.
    bool gui;
    bool variances_exist;
    bool weighted;
    int xmaxdat, ymaxdat;
    const QtoDataSet& data;
    const MaskByte* mask;
    const QtoVornSettings& settings;
    QtoVornModel& model;
    QtoVornFit& fit;
    QtoDataSet& memory;
    std::string& display_type;
    QtoVectors& vectors;
    // Null unless WEIGHTED; qto_lsqvorn refills elements XSTRELM..XENDELM with the square roots of
    // each row's variances before that row is fitted.
    float* sigma;       // XMAXDAT values, with WEIGHTED
    // Raised by put for an element outside the vectors and by qto_lsqvorn for a listing cut short;
    // qto_vornoptimise then writes one warning after all rows.
    bool dropped = false; // something beyond the vectors or the listing was not stored
};

// For a title "Scan" and row 7 the result is "Scan: Row 7"; an empty title gives ": Row 7". Longer
// results are cut to 132 characters.
std::string row_title(std::string_view title, int row)
{
    std::string t(io_used(title));
    if (!t.empty()) t += ": Row ";
    else t = ": Row ";
    t += std::to_string(row);
    if (t.size() > 132) t.resize(132);
    return t;
}

// The results of one feature from its parameters in display units: the
// area of a peak, and for a Voigtian also its full width at half maximum.
void feature_results(int type, const std::array<float, 5>& p, std::vector<float>& out, std::int32_t& status)
{
    // The square root of 2π, so a Gaussian with p[2] = 2 and p[3] = 3 gives an area of about
    // 15.04.
    constexpr float ROOT_2PI = 2.506628f;
    switch (type) {
    case QTO_1D_GAUSSIAN:
        out.push_back(p[2] * p[3] * ROOT_2PI);
        break;
    case QTO_1D_LORENTZIAN:
        out.push_back(p[2] * p[3] * QTO_PI);
        break;
    case QTO_1D_VOIGTIAN: {
        float area = 0.0f;
        // A Voigtian with one width at zero is reduced to the pure Gaussian or pure Lorentzian
        // case, which also keeps the ratio below from dividing by zero.
        if (p[4] == 0.0f) {
            area = p[2] * p[3] * ROOT_2PI;
        } else if (p[3] == 0.0f) {
            area = p[2] * p[4] * QTO_PI;
        } else {
            double re = 0.0, im = 0.0;
            // The real part of the complex error function on the imaginary axis, at p[4] / (√2 ·
            // p[3]), scales the Gaussian area into the Voigtian area.
            ma_werf(0.0, static_cast<double>(p[4]) / (std::sqrt(2.0) * static_cast<double>(p[3])), re, im, status);
            area = static_cast<float>(static_cast<double>(p[2]) * p[3] * ROOT_2PI / re);
        }
        out.push_back(area);
        // The Gaussian full width at half maximum, 2.354 times p[3], and the Lorentzian one, twice
        // p[4], are combined into one width by a fifth root. With fl = 0 the result is fg, and
        // with fg = 0 it is fl.
        const double fg = 2.354 * static_cast<double>(p[3]), fl = 2.0 * static_cast<double>(p[4]);
        const double s = std::pow(fg, 5) + 2.69269 * std::pow(fg, 4) * fl + 2.42843 * std::pow(fg, 3) * fl * fl +
                         4.47163 * fg * fg * std::pow(fl, 3) + 0.07842 * fg * std::pow(fl, 4) + std::pow(fl, 5);
        // The negative sum is clamped to zero, because a fractional power of a negative number
        // would give NaN.
        out.push_back(static_cast<float>(std::pow(std::max(s, 0.0), 0.2)));
        break;
    }
    default:
        break;
    }
}

// Element ROW of vector V (1-based) := VALUE, when both lie within the
// vectors.
void put(Pass& pass, int v, int row, float value)
{
    QtoVectors& vec = pass.vectors;
    // Vectors hold MAX_VALUES elements each, one after another. An element beyond them is not
    // written, and DROPPED records the loss.
    if (v > vec.max_vectors || row < 1 || row > vec.max_values) {
        pass.dropped = true;
        return;
    }
    // With MAX_VALUES 100, vector 2 and row 3 land at element 102 (0-based).
    vec.values[static_cast<std::size_t>(row - 1) + static_cast<std::size_t>(v - 1) * vec.max_values] = value;
}

// The display step and start of the row's X axis at XSTRELM.
void display_units(const float* xaxis, int xmaxdat, int xstrelm, float& step, float& start)
{
    // For an axis of 10, 10.5, … and XSTRELM 1, START is 10 and STEP is 0.5. At the last element
    // the step looks backwards, and a single-element axis gets step 1.
    start = xaxis[xstrelm - 1];
    if (xstrelm < xmaxdat)
        step = xaxis[xstrelm] - xaxis[xstrelm - 1];
    else if (xstrelm > 1)
        step = xaxis[xstrelm - 1] - xaxis[xstrelm - 2];
    else
        step = 1.0f;
}

// Fits row ROW, its model going into the memory's row; DISPLAY shows it.
void qto_lsqvorn(Pass& pass, int row, bool display, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_LSQVORN V0.15";
    if (st_bad(status, pos)) return;
    const QtoDataSet& d = pass.data;
    QtoFitModel& list = pass.model.list;
    int max_parameters = QTO_MAX_PARAMETERS;
    int npar = list.num_parameters;
    const int xs = d.xstrelm, xe = d.xendelm;
    // Arrays are stored row after row, so with XMAXDAT 512 row 3 begins at element 1024.
    const std::size_t offset = static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(pass.xmaxdat);
    const float* data = d.data + offset;
    const float* variances = d.variances != nullptr ? d.variances + offset : nullptr;
    const MaskByte* mask = pass.mask != nullptr ? pass.mask + offset : nullptr;
    // The fitted model is written into the same row of the memory, which is why qto_vornoptimise
    // sets the memory's region afterwards.
    float* model = pass.memory.data + offset;
    const float* xaxis = d.xaxis;

    float step = 1.0f, start = 0.0f;
    display_units(xaxis, pass.xmaxdat, xs, step, start);
    // The budget of calls is the parameter count times ITSPERPAR, rounded; 6 parameters at 50 give
    // 300. It is clamped so the conversion to int cannot overflow.
    const double calls_wanted = std::round(static_cast<double>(npar) * pass.settings.itsperpar);
    const int max_calls = static_cast<int>(std::clamp(calls_wanted, -1.0e9, 1.0e9));
    if (pass.weighted) {
        for (int i = xs; i <= xe; ++i) {
            // A negative variance ends this row before fitting. The loop over rows goes on as long
            // as STATUS stays good.
            if (variances[i - 1] < 0.0f) {
                io_write("WARNING: Problem with variance values", status);
                return;
            }
            pass.sigma[i - 1] = std::sqrt(variances[i - 1]);
        }
    }
    // qto_funvorn cannot see the Pass, so the flag goes through the global block it reads.
    kelb_qto_lsqvorninc().gui = pass.gui;

    int info = 0, calls = 0;
    float ssq = 0.0f;
    // The two sizes, the info codes and the X axis are passed in this order as the four user
    // arguments, which qto_funvorn casts back in the same order.
    ma_modelfit(pass.settings.info_level, qto_funvorn, mask != nullptr, pass.weighted, true, pass.xmaxdat, 1, data,
                mask, pass.weighted ? pass.sigma : nullptr, xs, 1, xe, 1, 1, max_calls, 1.0e-5f, 100.0f, 5.0e-7f,
                &max_parameters, &npar, list.info.data(), const_cast<float*>(xaxis), npar, list.constraints.data(),
                list.scale_factors.data(), pass.xmaxdat, 1, true, pass.fit.params.data(), model, info, calls, ssq,
                status);
    if (status != STATUS_GOOD) return st_save(pos);
    pass.fit.calls = calls;

    // Only a non-positive INFO is treated as a usable fit. Otherwise no results, listing or vector
    // values are stored for the row.
    if (info <= 0) {
        float* values = pass.fit.params.data();
        // Voigtian widths cannot be negative.
        for (int i = 0; i < npar; ++i) {
            const QtoInfoCode c = qto_info_decode(list.info[static_cast<std::size_t>(i)]);
            // Parameters 3 and 4 of a Voigtian are its widths.
            if (c.type == QTO_1D_VOIGTIAN && (c.number == 3 || c.number == 4) && values[i] < 0.0f) values[i] = 0.0f;
        }
        std::vector<float> results;
        // For each feature, parameters numbered 1..4 are placed at p[number] in display units, and
        // parameter 1 gives the feature's type. feature_results then appends one value for a
        // Gaussian or Lorentzian, two for a Voigtian, and none for any other type.
        for (int k = 1; k <= pass.model.shape.num_features; ++k) {
            std::array<float, 5> p{};
            int type = 0;
            for (int i = 0; i < npar; ++i) {
                const QtoInfoCode c = qto_info_decode(list.info[static_cast<std::size_t>(i)]);
                if (c.feature != k) continue;
                if (c.number == 1) type = c.type;
                if (c.number >= 1 && c.number <= 4)
                    p[static_cast<std::size_t>(c.number)] =
                        qto_vorn_display_value(list.info[static_cast<std::size_t>(i)], values[i], xs, step, start);
            }
            feature_results(type, p, results, status);
        }
        // Results beyond QTO_MAX_RESULTS are neither listed nor stored in vectors.
        const int nres = std::min(static_cast<int>(results.size()), QTO_MAX_RESULTS);
        pass.model.num_results = nres;
        std::vector<std::string>& text = pass.fit.text;
        text = {"FITTED PARAMETERS", " ", "No Quantity    Value"};
        for (int i = 0; i < npar; ++i) {
            const float v = qto_vorn_display_value(list.info[static_cast<std::size_t>(i)], values[i], xs, step, start);
            text.push_back(qto_name10(list.parnames[static_cast<std::size_t>(i)]) + " " + io_fmt_e(v, 12, 5, 1));
            // Vector i+1 holds parameter i, and the results' vectors follow after the NPAR
            // parameter vectors.
            put(pass, i + 1, row, v);
        }
        for (int r = 0; r < nres; ++r) {
            const float v = results[static_cast<std::size_t>(r)];
            pass.fit.results[static_cast<std::size_t>(r)] = v;
            text.push_back(qto_name10(pass.model.resnames[static_cast<std::size_t>(r)]) + " " +
                           io_fmt_e(v, 10, 3, 1));
            put(pass, npar + r + 1, row, v);
        }
        if (text.size() > static_cast<std::size_t>(QTO_1D_MAX_TEXT)) {
            text.resize(QTO_1D_MAX_TEXT);
            pass.dropped = true;
        }
        pass.fit.results_exist = true;
    } else {
        io_write("WARNING: Problem fitting the model to the data", status);
        if (pass.gui) gs_warn(true, {"WARNING: Problem fitting the model to the data"}, status);
    }

    // The report, over the unmasked elements.
    double sum_abs = 0.0, sum_diff = 0.0;
    int n = 0;
    for (int i = xs; i <= xe; ++i) {
        // A nonzero mask byte excludes the element from N and from both sums.
        if (mask != nullptr && mask[i - 1] != 0) continue;
        ++n;
        sum_abs += std::fabs(static_cast<double>(data[i - 1]));
        sum_diff += std::fabs(static_cast<double>(data[i - 1]) - model[i - 1]);
    }
    // RMS is the square root of SSQ over the unmasked count; SSQ 8 over 200 elements gives 0.2.
    // With no unmasked elements it is 0.
    const float rms = n > 0 ? static_cast<float>(std::sqrt(static_cast<double>(ssq) / n)) : 0.0f;
    // R_p is 100 times the sum of |data − model| over the sum of |data|; 5 over 200 gives 2.5%.
    const float rp = sum_abs > 0.0 ? static_cast<float>(100.0 * sum_diff / sum_abs) : 0.0f;
    io_write("INFO: Number of function calls = " + io_fmt_i(calls, 8), status);
    io_write("      Sum of squares = " + io_fmt_g(ssq, 14, 7), status);
    io_write("      RMS mis-fit per data element = " + io_fmt_g(rms, 14, 7), status);
    io_write("      R_p = " + io_fmt_f(rp, 7, 2) + "%", status);

    if (display) {
        // The data set is copied only to show the row's title without changing the caller's data.
        QtoDataSet shown = d;
        shown.title = row_title(d.title, row);
        qto_vorndisplay(pass.gui, pass.variances_exist, {pass.xmaxdat, pass.ymaxdat}, shown, pass.mask,
                        pass.memory.data, row, xs, xe, pass.model, pass.fit, status);
        gs_update(status);
        pass.display_type = "optimise";
    }
}

// Whether row ROW is shown: every DIS_FREQ-th row from START (none for 0).
bool shown(int dis_freq, int distance) { return dis_freq > 0 && distance % dis_freq == 0; }

} // namespace

// The model for ma_modelfit: the sum of all features over XSTRELM..XENDELM, built from the shape
// in kelb_qto_lsqvorninc and the info codes.
void qto_funvorn(bool /*mask_flag*/, int /*xmaxdat*/, int /*ymaxdat*/, const float* /*data*/,
                 const MaskByte* /*mask*/, int xstrelm, int /*ystrelm*/, int xendelm, int /*yendelm*/, void* user1,
                 void* user2, void* user3, void* user4, int /*npar*/, float* params, int xmaxmod, int /*ymaxmod*/,
                 bool /*aligned*/, int& stop, float* model, std::int32_t& status)
{
    const int max_parameters = *static_cast<int*>(user1);
    const int num_parameters = *static_cast<int*>(user2);
    const std::int32_t* info = static_cast<const std::int32_t*>(user3);
    const float* xaxis = static_cast<float*>(user4); // the caller passed the X axis
    const QtoLsqvorninc& shape = kelb_qto_lsqvorninc();
    // Only the fitted region is cleared, because each feature adds into MODEL.
    std::fill(model + (xstrelm - 1), model + xendelm, 0.0f);
    for (int k = 1; k <= shape.num_features && status == STATUS_GOOD; ++k)
        qto_1dfeature(shape, qto_row_grid(xmaxmod, xstrelm, xendelm, xaxis), k, max_parameters, params, info,
                      num_parameters, model, status);
    // The fit is never asked to stop early.
    stop = 0;
}

void qto_vornoptimise(bool gui, bool variances_exist, const QtoSizes& sizes, const QtoDataSet& data,
                      const MaskByte* mask, int start, const QtoVornSettings& settings, QtoVornModel& model,
                      QtoVornFit& fit, QtoDataSet& memory, std::string& display_type, QtoVectors& vectors,
                      std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_VORNOPTIMISE V0.3 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat <= 0) return st_error(status, ST_QTO + 2, pos);
    if (data.xstrelm <= 0 || data.xstrelm > data.xendelm || data.xendelm > xmaxdat)
        return st_error(status, ST_QTO + 5, pos);
    if (data.ystrelm <= 0 || data.ystrelm > data.yendelm || data.yendelm > ymaxdat)
        return st_error(status, ST_QTO + 6, pos);
    if (model.list.num_parameters > QTO_MAX_PARAMETERS) return st_error(status, ST_QTO + 5, pos);
    // The start row is one of the arrays' rows.
    if (start < 1 || start > ymaxdat) return st_error(status, ST_QTO + 6, pos);

    // Weighting needs the setting, the flag and the variance array all at once; otherwise the fits
    // are unweighted and SIGMA stays a one-element block.
    const bool weighted = settings.weighted && variances_exist && data.variances != nullptr;
    IoBlock<float> sigma(weighted ? xmaxdat : 1, status);
    if (status != STATUS_GOOD) return st_save(pos);
    // The global shape must be set before the first fit, since qto_funvorn reads it on every call.
    kelb_qto_lsqvorninc() = model.shape;
    Pass pass{gui, variances_exist, weighted, xmaxdat, ymaxdat, data, mask, settings, model, fit, memory, display_type, vectors,
              weighted ? sigma.data() : nullptr};

    // BASE refers to the model's own parameters, so changing it changes the starting values the
    // caller keeps.
    std::array<float, QTO_MAX_PARAMETERS>& base = model.list.params;
    fit.params = base;
    // Rows run upward from START, then downward. With EVOLUTION each row starts from the previous
    // row's fit, and the fit of the start row becomes BASE. Without EVOLUTION every row starts
    // from BASE.
    for (int row = start; row <= data.yendelm && status == STATUS_GOOD; ++row) {
        qto_lsqvorn(pass, row, shown(settings.dis_freq, row - start), status);
        if (!settings.evolution)
            fit.params = base;
        else if (row == start)
            base = fit.params;
    }
    // The downward rows start again from BASE, that is from the start row's fit under EVOLUTION,
    // and not from the top row's fit.
    fit.params = base;
    for (int row = start - 1; row >= data.ystrelm && status == STATUS_GOOD; --row) {
        qto_lsqvorn(pass, row, shown(settings.dis_freq, start - row), status);
        if (!settings.evolution) fit.params = base;
    }

    // The vectors' titles and defined elements.
    std::int32_t ok = STATUS_GOOD;
    const int npar = model.list.num_parameters;
    const int wanted = npar + model.num_results;
    if (wanted > vectors.max_vectors || data.yendelm > vectors.max_values) pass.dropped = true;
    vectors.num_vectors = std::min(wanted, vectors.max_vectors);
    for (int v = 1; v <= vectors.num_vectors; ++v) {
        const auto i = static_cast<std::size_t>(v - 1);
        // Titles are the parameter names first, then the result names, matching the order in which
        // put stores them.
        vectors.titles[i] = v <= npar ? model.list.parnames[i] : model.resnames[i - static_cast<std::size_t>(npar)];
        // Each vector's defined range only grows to cover the data rows, and its end stays within
        // MAX_VALUES.
        vectors.str[i] = std::min(vectors.str[i], data.ystrelm);
        vectors.end[i] = std::min(std::max(vectors.end[i], data.yendelm), vectors.max_values);
    }
    if (pass.dropped)
        io_write("WARNING: Values beyond " + std::to_string(vectors.max_vectors) + " vectors of " +
                     std::to_string(vectors.max_values) + " rows, or listing lines beyond " +
                     std::to_string(QTO_1D_MAX_TEXT) + ", are not stored",
                 ok);

    // The memory holds the fitted rows.
    std::copy_n(data.xaxis, data.xendelm, memory.xaxis);
    std::copy_n(data.yaxis, data.yendelm, memory.yaxis);
    memory.xstrelm = data.xstrelm;
    memory.ystrelm = data.ystrelm;
    memory.xendelm = data.xendelm;
    memory.yendelm = data.yendelm;
    memory.xnumdat = std::max(memory.xnumdat, data.xendelm);
    memory.ynumdat = std::max(memory.ynumdat, data.yendelm);
}
