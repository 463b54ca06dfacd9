// The model file (".mdl", KEY = value text) and the binary parameter file
// of the 2-D fit. Both readers read into a copy of the state, check it and
// only then take it: a refused file changes nothing.
#include "ops/fitting/qto_fitting.hpp"

#include "fio/fio.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

// The file name offered at the save prompt, kept for the program's run: qto_savemodel stores each
// accepted answer here, so the next save offers the same name.
std::string save_name = "qalto.mdl";
// The name offered at the load prompt; qto_loadmodel stores each accepted answer here, even one
// whose file then turns out unreadable.
std::string load_name = "qalto.mdl";

// Characters kept of one model-file line; read_line drops the rest of a longer line.
constexpr std::size_t MAX_LINE = 256;

// The index of a model-file key: two digits, more from 100 on.
std::string index_text(int i)
{
    // Indices 1..99 are formatted to a width of 2 and larger ones with width 0, so the width does
    // not cut an index of three digits.
    return io_fmt_i(i, i < 100 ? 2 : 0);
}

// True when the model's shape and list are within the arrays and finite.
bool model_is_sound(const QtoFitModel& m, const QtoLsqinc& s, const QtoFitSetup& u)
{
    // The parameter count is checked first because the loop below indexes the arrays up to it.
    if (m.num_parameters < 0 || m.num_parameters > QTO_MAX_PARAMETERS) return false;
    if (s.num_features < 0 || s.num_features > QTO_MAX_FEATURES) return false;
    if (s.x_order < 0 || s.x_order > QTO_MAX_CHEBYSHEV_ORDER) return false;
    if (s.y_order < 0 || s.y_order > QTO_MAX_CHEBYSHEV_ORDER) return false;
    // The product is the number of coefficients of the 2-D Chebyshev background, which may not
    // pass 99: orders 9 and 8 give 10 x 9 = 90 and pass, orders 9 and 9 give 100 and are refused.
    if ((s.x_order + 1) * (s.y_order + 1) > 99) return false;
    // The setup's ALPHA, iterations per parameter and halt value are checked along with the
    // domain, so a NaN or infinity read for any of them refuses the whole file.
    for (float v : {s.x_min_poly, s.y_min_poly, s.x_max_poly, s.y_max_poly, u.alpha, u.itsperpar, u.haltval})
        if (!std::isfinite(v)) return false;
    // Only the first num_parameters values and scale factors are checked; entries beyond the count
    // are not used here.
    for (int i = 0; i < m.num_parameters; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!std::isfinite(m.params[k]) || !std::isfinite(m.scale_factors[k])) return false;
    }
    return true;
}

// Reads one line of at most MAX_LINE characters (the rest of a longer line
// is skipped); false at the end of the file.
bool read_line(FioByteReader& in, std::string& line)
{
    line.clear();
    std::string piece;
    bool any = false;
    // Each piece holds at most MAX_LINE + 1 characters and ends with a newline only when it
    // finishes the line, so a long line comes in several pieces, read and discarded until the one
    // that ends it.
    while (in.read_line(piece, MAX_LINE + 1)) {
        any = true;
        const bool ended = piece.back() == '\n';
        if (ended) piece.pop_back();
        // Characters past MAX_LINE are dropped, and the loop goes on reading only to reach the
        // line's end.
        if (line.size() < MAX_LINE) line += piece.substr(0, MAX_LINE - line.size());
        if (ended) return true;
    }
    // True when a last line lacks its newline, so that line is still handed back; false only when
    // nothing at all was read.
    return any;
}

// Drops trailing blanks and carriage returns, so lines written with CR LF endings or padded with
// spaces compare equal to their keywords.
std::string trim_right(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    return s;
}

// The parameter file's name asked (offered "qalto.par") and a leading "~"
// expanded; false when there is no file to use (an escape, which ends
// quietly, or a path that cannot be expanded, which is warned).
bool ask_parameter_file(const std::string& prompt, const std::string& help_line, std::string& path,
                        std::int32_t& status)
{
    const std::string help[] = {help_line};
    const std::string error[] = {"Unacceptable input"};
    std::string name = "qalto.par";
    io_inpc(true, prompt, 1, help, 1, error, 101, name, status);
    // An escape is not an error here: st_def_system resets the status, so the caller just gets
    // false and carries on.
    if (status == STATUS_ESCAPE) {
        st_def_system(status);
        return false;
    }
    if (status != STATUS_GOOD) return false;
    int retstat = 0;
    io_trans_path(name, retstat, path, status);
    if (status != STATUS_GOOD) return false;
    // A nonzero return status means the path could not be expanded; the user is warned, the status
    // stays good and no file is used.
    if (retstat != 0) {
        io_write("WARNING: Problem with file directory path (directory doesn't exist ?)", status);
        return false;
    }
    return true;
}

} // namespace

// ---- Model file -------------------------------------------------------------------

void qto_write_model_file(const std::string& file_name, const QtoFitModel& m, const QtoLsqinc& s,
                          const QtoFitSetup& u, int& retstat, std::int32_t& status)
{
    // The return status stays 1 for every early exit and becomes 0 only after the whole text has
    // been saved.
    retstat = 1;
    if (st_bad(status, "Subroutine QTO_SAVEMODEL V0.2 ")) return;
    std::string text;
    // The whole file is built in memory first and written in one call below.
    auto line = [&](const std::string& l) { text += l + "\n"; };
    line("! QALTO Fit Model Parameter File");
    line(" ");
    line("X_ORDER = " + io_fmt_i(s.x_order, 10));
    line("Y_ORDER = " + io_fmt_i(s.y_order, 10));
    line("X_MIN_POLY = " + io_fmt_g(s.x_min_poly, 12, 5));
    line("Y_MIN_POLY = " + io_fmt_g(s.y_min_poly, 12, 5));
    line("X_MAX_POLY = " + io_fmt_g(s.x_max_poly, 12, 5));
    line("Y_MAX_POLY = " + io_fmt_g(s.y_max_poly, 12, 5));
    line(u.weighted_fit ? "WEIGHTED_FIT = True" : "WEIGHTED_FIT = False");
    line("ALPHA = " + io_fmt_g(u.alpha, 12, 5));
    line("ITERATIONS_PER_PARAMETER = " + io_fmt_g(u.itsperpar, 12, 5));
    line("NUMBER_OF_FUNCTIONS = " + io_fmt_i(s.num_features, 10));
    line("NUMBER_OF_PARAMETERS = " + io_fmt_i(m.num_parameters, 10));
    // The loop stops at QTO_MAX_PARAMETERS even if the count is larger, so it never indexes past
    // the arrays; k is the zero-based slot of the one-based key index n.
    for (int i = 1; i <= std::min(m.num_parameters, QTO_MAX_PARAMETERS); ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        const std::string n = index_text(i);
        line("PARAMETER_NAMES(" + n + ") = " + qto_name10(m.parnames[k]));
        line("MODEL_PARAMETERS_INFO(" + n + ") = " + io_fmt_i(m.info[k], 10));
        line("MODEL_PARAMETERS(" + n + ") = " + io_fmt_g(m.params[k], 12, 5));
        line("PARAMETER_CONSTRAINTS(" + n + ") = " + (m.constraints[k] ? "True" : "False"));
        line("SCALE_FACTORS(" + n + ") = " + io_fmt_g(m.scale_factors[k], 12, 5));
    }
    // Saved whole: a failure keeps the old file.
    int error = 0;
    if (!io_save_whole(file_name, text, error)) {
        io_write("WARNING: Cannot write the model file \"" + file_name + "\"", status);
        return;
    }
    retstat = 0;
}

void qto_savemodel(const QtoFitModel& m, const QtoLsqinc& s, const QtoFitSetup& u, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_SAVEMODEL V0.2 ")) return;
    const std::string help[] = {"Enter Name of file to save model parameters"};
    const std::string error[] = {"Unacceptable input"};
    std::string name = save_name;
    io_inpc(true, "MODEL PARAMETERS FILE NAME", 1, help, 1, error, 101, name, status);
    if (status != STATUS_GOOD) return;
    save_name = name;
    std::string path;
    int retstat = 0;
    io_trans_path(name, retstat, path, status);
    // When the name cannot be expanded it is used exactly as typed instead of giving up.
    if (retstat != 0) path = name;
    qto_write_model_file(path, m, s, u, retstat, status);
    // A model not saved stops a running macro.
    if (status == STATUS_GOOD && retstat != 0) st_error(status, ST_QTO + 1010, "Subroutine QTO_SAVEMODEL V0.2 ");
}

void qto_read_model_file(const std::string& file_name, QtoFitModel& model, QtoLsqinc& shape, QtoFitSetup& setup,
                         int& retstat, std::int32_t& status)
{
    retstat = 1;
    if (st_bad(status, "Subroutine QTO_LOADMODEL V0.2 ")) return;
    FioByteReader in;
    const FioByteReader::Opened opened = in.open(file_name);
    // A path that is not a regular file is reported by fio_input_refused and then also gets the
    // not-found warning below, since it did not open.
    if (opened == FioByteReader::Opened::not_regular) fio_input_refused(file_name, status);
    if (opened != FioByteReader::Opened::yes) {
        io_write("WARNING: File not found", status);
        return;
    }
    std::string line;
    read_line(in, line);
    // The first line must be the header that qto_write_model_file writes; trailing blanks or a
    // carriage return after it are tolerated.
    if (trim_right(line) != "! QALTO Fit Model Parameter File") {
        io_write("WARNING: File is not a QALTO model parameter file", status);
        return;
    }
    // Keys are read into copies, so a file refused at the end leaves the caller's model, shape and
    // setup untouched; parameters the file does not mention keep their current values, so a file
    // giving NUMBER_OF_PARAMETERS = 5 but entries only for 1..3 leaves entries 4 and 5 as they
    // were.
    QtoFitModel m = model;
    QtoLsqinc s = shape;
    QtoFitSetup u = setup;
    bool bad_value = false;
    while (read_line(in, line)) {
        bool success = false;
        std::string keyword, value;
        int index = 0, index2 = 0;
        // A bad status here ends the read with the caller's state unchanged and the return status
        // still 1.
        io_parsekeywordvalue(trim_right(line), success, keyword, index, index2, value, status);
        if (status != STATUS_GOOD) return;
        // Lines that do not parse into a keyword and value are skipped.
        if (!success) continue;
        const std::string v = trim_right(value);
        // A value that does not convert leaves its target alone and sets bad_value, which refuses
        // the whole file after the loop.
        auto integer = [&](int& target) {
            bool ok = false;
            int x = 0;
            io_tokti(v, ok, x, status);
            if (ok) target = x;
            else bad_value = true;
        };
        auto real = [&](float& target) {
            bool ok = false;
            float x = 0.0f;
            io_toktr(v, ok, x, status);
            if (ok) target = x;
            else bad_value = true;
        };
        // Unknown keywords fall through every branch and are ignored.
        if (keyword == "X_ORDER") integer(s.x_order);
        else if (keyword == "Y_ORDER") integer(s.y_order);
        else if (keyword == "NUMBER_OF_FUNCTIONS") integer(s.num_features);
        else if (keyword == "NUMBER_OF_PARAMETERS") integer(m.num_parameters);
        else if (keyword == "X_MIN_POLY") real(s.x_min_poly);
        else if (keyword == "Y_MIN_POLY") real(s.y_min_poly);
        else if (keyword == "X_MAX_POLY") real(s.x_max_poly);
        else if (keyword == "Y_MAX_POLY") real(s.y_max_poly);
        else if (keyword == "ALPHA") real(u.alpha);
        else if (keyword == "ITERATIONS_PER_PARAMETER") real(u.itsperpar);
        else if (keyword == "WEIGHTED_FIT") u.weighted_fit = v == "True";
        else if (index >= 1 && index <= QTO_MAX_PARAMETERS) {
            const auto k = static_cast<std::size_t>(index - 1);
            if (keyword == "MODEL_PARAMETERS") real(m.params[k]);
            else if (keyword == "MODEL_PARAMETERS_INFO") {
                // The code goes through an int so that the integer converter can be used on the
                // array's std::int32_t element.
                int code = m.info[k];
                integer(code);
                m.info[k] = code;
            } else if (keyword == "SCALE_FACTORS") real(m.scale_factors[k]);
            else if (keyword == "PARAMETER_NAMES") m.parnames[k] = v.substr(0, 10);
            else if (keyword == "PARAMETER_CONSTRAINTS") m.constraints[k] = v == "True";
        }
    }
    // A single unconvertible value, or a shape, count or value that fails model_is_sound, refuses
    // the file with a warning and keeps the caller's state.
    if (bad_value || !model_is_sound(m, s, u)) {
        io_write("WARNING: The model file holds values out of range: nothing changed", status);
        return;
    }
    model = m;
    // Only these seven fields of the shape are taken from the file.
    shape.num_features = s.num_features;
    shape.x_order = s.x_order;
    shape.y_order = s.y_order;
    shape.x_min_poly = s.x_min_poly;
    shape.y_min_poly = s.y_min_poly;
    shape.x_max_poly = s.x_max_poly;
    shape.y_max_poly = s.y_max_poly;
    setup = u;
    retstat = 0;
}

void qto_loadmodel(bool& params_exist, QtoFitModel& model, QtoLsqinc& shape, QtoFitSetup& setup,
                   std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_LOADMODEL V0.2 ")) return;
    const std::string help[] = {"Enter Name of file containing geometrical values"};
    const std::string error[] = {"Unacceptable input"};
    std::string name = load_name;
    int length = 0;
    // The prompt reads a whole string into NAME, offering the last name used.
    io_inps(true, "GEOMETRY FILE NAME", 1, help, 1, error, 101, length, name, status);
    if (status != STATUS_GOOD) return;
    load_name = name;
    std::string path;
    int retstat = 0;
    io_trans_path(name, retstat, path, status);
    if (retstat != 0) path = name;
    qto_read_model_file(path, model, shape, setup, retstat, status);
    // params_exist is set only after a file was read and taken; a failed load never clears it.
    if (status == STATUS_GOOD && retstat == 0) params_exist = true;
}

// ---- Parameter file ----------------------------------------------------------------

void qto_write_parameter_file(const std::string& file_name, const QtoSizes& sizes, const QtoDataSet& data,
                              const MaskByte* mask, QtoFitModel& m, const QtoFitResults& results, const QtoLsqinc& s,
                              const QtoFitSetup& u, int& retstat, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_OUT_PARAMETERS V0.5 ";
    retstat = 1;
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xnumdat = data.xnumdat, ynumdat = data.ynumdat;
    const std::vector<std::string>& resnames = results.names;
    const int num_results = results.num_results;
    // Both array sizes must be at least 1, since the mask record is written over an XMAXDAT by
    // YMAXDAT array.
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    const int npar = std::clamp(m.num_parameters, 0, QTO_MAX_PARAMETERS);
    for (int i = 0; i < npar; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // The caller's information codes are rewritten to carry the constraint flags, so the file
        // keeps them and qto_read_parameter_file can recover the flags from the codes.
        m.info[k] = qto_info_constrain(m.info[k], m.constraints[k]);
    }
    fio_record_open(FFF_UNIT, file_name, "WRITE", FFF_RECORD_BYTES, retstat, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        io_write("WARNING: Error in opening file", status);
        // The open's own nonzero code is replaced by 1, the only failure value this routine
        // returns.
        retstat = 1;
        return;
    }
    const int unit = FFF_UNIT;
    int record = 1;
    io_fwrite_string(unit, "$FFF_START", "QALTO Parameter File", record, status);
    io_fwrite_string(unit, "$BIG_ENDIAN", io_big_endian() ? "TRUE" : "FALSE", record, status);
    io_fwrite_string(unit, "header", "QALTO parameter file", record, status);
    // The mask is written only for a data set with at least one element each way, over 1..XNUMDAT
    // by 1..YNUMDAT, each limited to the array size.
    if (xnumdat >= 1 && ynumdat >= 1)
        io_fwrite_l1array(unit, "data_mask", xmaxdat, ymaxdat, 1, 1, std::min(xnumdat, xmaxdat),
                          std::min(ynumdat, ymaxdat), mask, record, status);
    io_fwrite_integer(unit, "total_params", npar, record, status);
    io_fwrite_integer(unit, "number_features", s.num_features, record, status);
    io_fwrite_integer(unit, "number_results", num_results, record, status);
    io_fwrite_integer(unit, "x_order", s.x_order, record, status);
    io_fwrite_integer(unit, "y_order", s.y_order, record, status);
    io_fwrite_real(unit, "x_min_poly", s.x_min_poly, record, status);
    io_fwrite_real(unit, "y_min_poly", s.y_min_poly, record, status);
    io_fwrite_real(unit, "x_max_poly", s.x_max_poly, record, status);
    io_fwrite_real(unit, "y_max_poly", s.y_max_poly, record, status);
    io_fwrite_integer(unit, "apply_weights", u.weighted_fit ? 1 : 0, record, status);
    io_fwrite_real(unit, "accuracy", u.alpha, record, status);
    io_fwrite_real(unit, "iters_per_param", u.itsperpar, record, status);
    io_fwrite_integer(unit, "model_evolve", u.evolve ? 1 : 0, record, status);
    io_fwrite_integer(unit, "display_frequency", u.disfreq, record, status);
    io_fwrite_integer(unit, "fast_display", u.fastdis ? 1 : 0, record, status);
    io_fwrite_integer(unit, "halt_criterion", u.haltcrit, record, status);
    io_fwrite_real(unit, "halt_value", u.haltval, record, status);
    // The four parameter arrays are written only when there are parameters; each record covers
    // elements 1..npar.
    if (npar >= 1) {
        io_fwrite_rarray(unit, "parameter_values", QTO_MAX_PARAMETERS, 1, 1, 1, npar, 1, m.params.data(), record,
                         status);
        io_fwrite_iarray(unit, "parameter_descriptions", QTO_MAX_PARAMETERS, 1, 1, 1, npar, 1, m.info.data(),
                         record, status);
        io_fwrite_rarray(unit, "parameter_scales", QTO_MAX_PARAMETERS, 1, 1, 1, npar, 1, m.scale_factors.data(),
                         record, status);
        io_fwrite_carray(unit, "parameter_names", QTO_MAX_PARAMETERS, 1, npar, m.parnames.data(), record,
                         status);
    }
    // The result count is clamped to the number of names held, so a larger count cannot index past
    // the vector.
    const int nres = std::clamp(num_results, 0, static_cast<int>(resnames.size()));
    if (nres > 0)
        io_fwrite_carray(unit, "result_names", static_cast<int>(resnames.size()), 1, nres, resnames.data(), record,
                         status);
    io_fwrite_string(unit, "$FFF_END", "End of parameter data", record, status);
    // Any failure during the writes discards the file instead of closing it, and the bad status
    // goes back to the caller.
    if (status != STATUS_GOOD) {
        fio_record_discard(unit);
        return;
    }
    int close_retstat = 0;
    fio_record_close(unit, close_retstat);
    // A failed close only warns; the return status stays 1.
    if (close_retstat != 0) {
        io_write("WARNING: Error in writing file", status);
        return;
    }
    retstat = 0;
}

void qto_out_parameters(const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask, QtoFitModel& model,
                        const QtoFitResults& results, const QtoLsqinc& shape, const QtoFitSetup& setup,
                        std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_OUT_PARAMETERS V0.5 ";
    if (st_bad(status, pos)) return;
    if (sizes.xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (sizes.ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    // The codes carry the constraint flags even when no file name is given afterwards.
    for (int i = 0; i < std::clamp(model.num_parameters, 0, QTO_MAX_PARAMETERS); ++i) {
        const auto k = static_cast<std::size_t>(i);
        model.info[k] = qto_info_constrain(model.info[k], model.constraints[k]);
    }
    std::string path;
    if (!ask_parameter_file("OUTPUT FILE NAME", "Name of file to contain output data", path, status)) return;
    int retstat = 0;
    qto_write_parameter_file(path, sizes, data, mask, model, results, shape, setup, retstat, status);
}

void qto_read_parameter_file(const std::string& file_name, const QtoSizes& sizes, QtoDataSet& data, MaskByte* mask,
                             QtoFitModel& model, QtoFitResults& results, QtoLsqinc& shape, QtoFitSetup& setup,
                             int& retstat, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_INP_PARAMETERS V0.7 ";
    retstat = 1;
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    int& xnumdat = data.xnumdat;
    int& ynumdat = data.ynumdat;
    std::vector<std::string>& resnames = results.names;
    int& num_results = results.num_results;
    fio_record_open(FFF_UNIT, file_name, "READ", FFF_RECORD_BYTES, retstat, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        io_write("WARNING: Error in opening file", status);
        retstat = 1;
        return;
    }
    const int unit = FFF_UNIT;
    // A successful open leaves 0 in the return status, so it is set back to 1 until the file's
    // values have been taken.
    retstat = 1;
    // Everything goes into copies first.
    const std::size_t mask_size = static_cast<std::size_t>(xmaxdat) * static_cast<std::size_t>(ymaxdat);
    std::vector<MaskByte> new_mask(mask_size, 0);
    int new_xnum = xnumdat, new_ynum = ynumdat;
    QtoFitModel m = model;
    QtoLsqinc s = shape;
    QtoFitSetup u = setup;
    std::vector<std::string> names = resnames;
    int nres = num_results;
    bool refused = false;
    // Closing after a read ignores its return status.
    auto close = [&]() {
        int r = 0;
        fio_record_close(unit, r);
    };

    int item = 0;
    std::string text;
    fio_fread_string(unit, "$FFF_START", item, 80, text, status);
    if (status != STATUS_GOOD) return close();
    // A positive item code means the start marker was not found, so the file is not of this
    // format.
    if (item > 0) {
        io_write("WARNING: This is not a Flexible File Format (FFF) file and cannot be read", status);
        return close();
    }
    fio_fread_string(unit, "$BIG_ENDIAN", item, 80, text, status);
    // Array bytes are swapped when the file's byte-order flag differs from the machine's: a file
    // marked TRUE read on a little-endian machine gives swap true; without the flag nothing is
    // swapped.
    const bool swap = item <= 0 && (trim_right(text) == "TRUE") != io_big_endian();

    int nx = 0, ny = 0;
    fio_fread_l1array(unit, "data_mask", xmaxdat, ymaxdat, item, nx, ny, new_mask.data(), status);
    // Codes 1 and 2 mean no usable mask, which becomes all zeros; 3 refuses the file; any other
    // code takes the mask with its sizes, limited to the array, and -1 also warns that part of it
    // did not fit.
    if (item == 1 || item == 2) {
        io_write("WARNING: Data mask not found setting mask to zero (no mask)", status);
        std::fill(new_mask.begin(), new_mask.end(), MaskByte{0});
    } else if (item == 3) {
        refused = true;
    } else {
        if (item == -1) io_write("WARNING: Not all of the mask data could be input (too big)", status);
        new_xnum = std::min(nx, xmaxdat);
        new_ynum = std::min(ny, ymaxdat);
    }
    // Return code 0 takes the value, 1 (key absent) keeps the current one, and any other code
    // refuses the file; the result tells whether a value was read.
    auto integer = [&](std::string_view key, int& target) {
        int r = 0, v = 0;
        fio_fread_integer(unit, key, r, v, status);
        if (r == 0) target = v;
        else if (r != 1) refused = true;
        return r == 0;
    };
    auto real = [&](std::string_view key, float& target) {
        int r = 0;
        float v = 0;
        fio_fread_real(unit, key, r, v, status);
        if (r == 0) target = v;
        else if (r != 1) refused = true;
        return r == 0;
    };
    integer("total_params", m.num_parameters);
    integer("number_features", s.num_features);
    integer("number_results", nres);
    integer("x_order", s.x_order);
    integer("y_order", s.y_order);
    // A file whose x_min_poly cannot be read is treated as an old format: it is closed and error
    // 1005 is raised unless the status is already bad, with nothing taken.
    if (!real("x_min_poly", s.x_min_poly)) {
        io_write(" ", status);
        io_write("ERROR: Old parameter file: not compatible with new polynomial fitting", status);
        io_write(" ", status);
        close();
        if (status == STATUS_GOOD) st_error(status, ST_QTO + 1005, pos);
        return;
    }
    real("y_min_poly", s.y_min_poly);
    real("x_max_poly", s.x_max_poly);
    real("y_max_poly", s.y_max_poly);
    // The flag goes through an int so an absent key keeps the current setting.
    int flag = u.weighted_fit ? 1 : 0;
    if (integer("apply_weights", flag)) u.weighted_fit = flag != 0;
    real("accuracy", u.alpha);
    real("iters_per_param", u.itsperpar);
    flag = u.evolve ? 1 : 0;
    if (integer("model_evolve", flag)) u.evolve = flag != 0;
    integer("display_frequency", u.disfreq);
    flag = u.fastdis ? 1 : 0;
    if (integer("fast_display", flag)) u.fastdis = flag != 0;
    integer("halt_criterion", u.haltcrit);
    real("halt_value", u.haltval);

    // The three arrays and the names must agree in their counts.
    int count = -1;
    // Arrays absent from the file are skipped; the first array present fixes the count, and a
    // failed read or a different count refuses the file, so values and descriptions of 5 with
    // scales of 4 refuse it.
    auto agree = [&](int r, int n) {
        if (r == 1) return;
        if (r != 0 || (count >= 0 && n != count)) refused = true;
        count = n;
    };
    int r = 0, n = 0, one = 0;
    fio_fread_rarray(unit, swap, "parameter_values", QTO_MAX_PARAMETERS, 1, r, n, one, m.params.data(), status);
    agree(r, n);
    fio_fread_iarray(unit, swap, "parameter_descriptions", QTO_MAX_PARAMETERS, 1, r, n, one, m.info.data(), status);
    agree(r, n);
    fio_fread_rarray(unit, swap, "parameter_scales", QTO_MAX_PARAMETERS, 1, r, n, one, m.scale_factors.data(),
                     status);
    agree(r, n);
    fio_fread_carray(unit, "parameter_names", QTO_MAX_PARAMETERS, r, n, 10, m.parnames.data(), status);
    agree(r, n);
    // When any of the arrays is present, its count overrides total_params.
    if (count >= 0) m.num_parameters = count;
    // Result names are read only when the count is in range; the vector is grown to
    // QTO_MAX_RESULTS first so the reader can fill it, and absent names set the count to 0.
    if (nres > 0 && nres <= QTO_MAX_RESULTS) {
        names.resize(QTO_MAX_RESULTS);
        fio_fread_carray(unit, "result_names", QTO_MAX_RESULTS, r, n, 10, names.data(), status);
        if (r == 1) nres = 0;
        else if (r != 0 || n != nres) refused = true;
    }
    // A file that became shorter while it was read is damaged as well.
    if (fio_record_shrunk(unit)) refused = true;
    close();
    if (status != STATUS_GOOD) return;
    // Every reason for refusal is checked only after the file is closed, so a refused file changes
    // none of the caller's values.
    if (refused || nres < 0 || nres > QTO_MAX_RESULTS || !model_is_sound(m, s, u)) {
        io_write("WARNING: The parameter file is damaged or holds values out of range: nothing changed", status);
        return;
    }
    for (int i = 0; i < m.num_parameters; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Constraint flags are taken back from the information codes, which
        // qto_write_parameter_file wrote with the flags folded in.
        m.constraints[k] = qto_info_decode(m.info[k]).constrained;
    }
    // The caller's mask must hold XMAXDAT by YMAXDAT elements, since the whole new mask is copied
    // into it.
    std::copy(new_mask.begin(), new_mask.end(), mask);
    xnumdat = new_xnum;
    ynumdat = new_ynum;
    model = m;
    // As with the model file, only these seven shape fields are taken.
    shape.num_features = s.num_features;
    shape.x_order = s.x_order;
    shape.y_order = s.y_order;
    shape.x_min_poly = s.x_min_poly;
    shape.y_min_poly = s.y_min_poly;
    shape.x_max_poly = s.x_max_poly;
    shape.y_max_poly = s.y_max_poly;
    setup = u;
    resnames = names;
    num_results = nres;
    retstat = 0;
}

void qto_inp_parameters(const QtoSizes& sizes, QtoDataSet& data, MaskByte* mask, QtoFitModel& model,
                        QtoFitResults& results, QtoLsqinc& shape, QtoFitSetup& setup, bool& params_exist,
                        std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_INP_PARAMETERS V0.7 ";
    if (st_bad(status, pos)) return;
    if (sizes.xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (sizes.ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    std::string path;
    if (!ask_parameter_file("PARAMETER FILE NAME", "Name of input file containing fit parameters", path, status))
        return;
    int retstat = 0;
    qto_read_parameter_file(path, sizes, data, mask, model, results, shape, setup, retstat, status);
    // params_exist is set only after a parameter file was read and taken.
    if (status == STATUS_GOOD && retstat == 0) params_exist = true;
}
