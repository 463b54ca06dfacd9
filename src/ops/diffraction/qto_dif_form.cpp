// The control forms of the diffraction operations: the form widget while
// the graphics window is open, else every variable in turn in the terminal,
// with its prompt, help line (and the form's help text), range and value
// as default. CANCEL or an escape leaves every value as it was.
#include "ops/diffraction/qto_dif_internal.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

// The position of each name is the scan-type code held in a field's ivalue, 0 to 3.
const std::string QTO_SCAN_TYPE_NAMES[4] = {"RADIAL", "2-THETA", "Q-SPACE", "D-SPACINGS"};

void qto_dif_form(std::span<QtoFormField> fields, int& retstat, std::int32_t& status)
{
    qto_dif_form(fields, {}, retstat, status);
}

namespace {

// The fields through gs_form; the values are copied back after O.K.
void graphical_form(std::span<QtoFormField> fields, std::span<const std::string> title,
                    std::span<const std::string> help_text, int& retstat, std::int32_t& status)
{
    // The vectors are sized at least 1, so their data pointers are valid even for an empty span,
    // while gs_form is told the true count n.
    const int n = static_cast<int>(fields.size());
    // At least one element each, so that the widget reports a bad count.
    const std::size_t size = fields.size(), room = std::max<std::size_t>(size, 1);
    // Names and prompts have five spare entries, which matches the capacity of n + 5 passed to
    // gs_form.
    std::vector<std::string> names(room + 5), prompts(room + 5), descriptions(room), strings(room);
    std::vector<int> types(room, GS_FORM_REAL), imin(room), imax(room), ivalues(room);
    std::vector<float> rmin(room), rmax(room), rvalues(room);
    // Plain bool arrays are used because std::vector<bool> has no data() that yields a bool
    // pointer.
    std::unique_ptr<bool[]> ranges(new bool[room]()), lvalues(new bool[room]());
    for (std::size_t i = 0; i < size; ++i) {
        const QtoFormField& f = fields[i];
        names[i] = std::string(f.label);
        prompts[i] = std::string(f.prompt);
        descriptions[i] = std::string(f.help);
        // Any field type other than integer, logical or scan type is sent as a real field.
        types[i] = f.type == QTO_FORM_INTEGER   ? GS_FORM_INTEGER
                   : f.type == QTO_FORM_LOGICAL ? GS_FORM_LOGICAL
                   : f.type == QTO_FORM_SCAN_TYPE ? GS_FORM_SCANTYPE
                                                  : GS_FORM_REAL;
        ranges[i] = f.range;
        imin[i] = f.imin;
        imax[i] = f.imax;
        rmin[i] = f.rmin;
        rmax[i] = f.rmax;
        ivalues[i] = f.ivalue;
        lvalues[i] = f.lvalue;
        rvalues[i] = f.rvalue;
    }
    // When the title or help is empty, a one-element array is passed with a declared size of 1 and
    // a count of 0.
    const std::string empty[1];
    const int num_title = static_cast<int>(title.size()), num_info = static_cast<int>(help_text.size());
    gs_form(std::max(num_title, 1), num_title, num_title > 0 ? title.data() : empty, std::max(num_info, 1),
            num_info, num_info > 0 ? help_text.data() : empty, n + 5, n, names.data(), types.data(),
            descriptions.data(), prompts.data(), ranges.get(), imin.data(), imax.data(), rmin.data(), rmax.data(),
            ivalues.data(), lvalues.get(), rvalues.data(), strings.data(), retstat, status);
    if (status != STATUS_GOOD) return;
    // A nonzero widget result (a cancel) becomes retstat -1 with STATUS_ESCAPE, and the fields are
    // left untouched.
    if (retstat != 0) {
        retstat = -1;
        status = STATUS_ESCAPE;
        return;
    }
    // Only the three values are copied back; labels, prompts and ranges are never changed.
    for (std::size_t i = 0; i < size; ++i) {
        QtoFormField& f = fields[i];
        f.ivalue = ivalues[i];
        f.lvalue = lvalues[i];
        f.rvalue = rvalues[i];
    }
}

} // namespace

void qto_dif_form(std::span<QtoFormField> fields, std::span<const std::string> help_text, int& retstat,
                  std::int32_t& status)
{
    qto_dif_form(fields, {}, help_text, retstat, status);
}

void qto_dif_form(std::span<QtoFormField> fields, std::span<const std::string> title,
                  std::span<const std::string> help_text, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_DIF_FORM V0.2 ")) return;
    // retstat stays -1 unless every answer is accepted.
    retstat = -1;
    bool graphical = false;
    gs_inq_window(graphical, status);
    if (graphical) return graphical_form(fields, title, help_text, retstat, status);
    // Answers go into a working copy, so an escape or error partway through leaves every caller
    // field as it was.
    std::vector<QtoFormField> answers(fields.begin(), fields.end());
    for (QtoFormField& f : answers) {
        std::vector<std::string> help{std::string(f.help)};
        // The field's own help line comes first, then a blank separator line, then the form's
        // help; with three help lines, num_help is 5.
        if (!help_text.empty()) {
            help.emplace_back();
            help.insert(help.end(), help_text.begin(), help_text.end());
        }
        const int num_help = static_cast<int>(help.size());
        switch (f.type) {
        case QTO_FORM_INTEGER: {
            const std::string error[] = {"Must be valid integer within given range"};
            io_inpi(f.range, f.imin, f.imax, true, f.prompt, num_help, help.data(), 1, error, f.ivalue, status);
            break;
        }
        case QTO_FORM_LOGICAL: {
            const std::string error[] = {"Enter \"YES\" or \"NO\""};
            io_inpl(false, false, true, true, f.prompt, num_help, help.data(), 1, error, f.lvalue, status);
            break;
        }
        case QTO_FORM_SCAN_TYPE: {
            const std::string error[] = {"Enter one of the scan types"};
            // An ivalue outside 0 to 3 (for example 7 or -1) offers 2-THETA as the default.
            std::string choice = QTO_SCAN_TYPE_NAMES[f.ivalue >= 0 && f.ivalue <= 3 ? f.ivalue : 1];
            io_menu(true, f.prompt, num_help, help.data(), 1, error, 4, 4, QTO_SCAN_TYPE_NAMES, choice, status);
            // The chosen name is mapped back to its code; if no name matches, ivalue keeps its
            // previous value.
            for (int t = 0; t < 4; ++t)
                if (choice == QTO_SCAN_TYPE_NAMES[t]) f.ivalue = t;
            break;
        }
        default: {
            const std::string error[] = {"Must be valid real number within given range"};
            io_inpr(f.range, f.rmin, f.rmax, true, f.prompt, num_help, help.data(), 1, error, f.rvalue, status);
            break;
        }
        }
        // The first failing input ends the loop with the fields unchanged and retstat still -1.
        if (status != STATUS_GOOD) return;
    }
    // The caller's fields are all overwritten together, only after every variable has been
    // answered.
    std::copy(answers.begin(), answers.end(), fields.begin());
    retstat = 0;
}
