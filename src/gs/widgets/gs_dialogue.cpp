// The dialogue face of the operations: warnings, messages shown at once,
// help texts in the fixed-width font, one typed question and the reset
// question in the window or the terminal, and forms given as rows (the
// form widget, or each row in turn in the terminal). Keeps no state.
#include "gs/widgets/gs_dialogue.hpp"

#include "gs/gs_page.hpp"
#include "gs/widgets/gs_input.hpp"
#include "gs/widgets/gs_message.hpp"
#include "gs/widgets/gs_prompt.hpp"
#include "gs/widgets/gs_widgets_internal.hpp"
#include "gs/gs_device.hpp"
#include "gs/gs_primitives.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <memory>
#include <vector>

// The scan type names, indexed 0 to 3; the terminal form offers them as a menu and turns the
// chosen name back into its index.
const std::string GS_SCAN_TYPE_NAMES[4] = {"RADIAL", "2-THETA", "Q-SPACE", "D-SPACINGS"};

namespace {

// Copies each view into an owned string, so the widgets get a contiguous array of std::string that
// they can read through data().
std::vector<std::string> lines_of(std::initializer_list<std::string_view> lines)
{
    return std::vector<std::string>(lines.begin(), lines.end());
}

} // namespace

// ---- Messages --------------------------------------------------------------------------

void gs_warn(bool gui, std::string_view terminal, std::initializer_list<std::string_view> box,
             std::int32_t& status)
{
    // In the terminal only TERMINAL is written, and the BOX lines are ignored.
    if (!gui) return io_write(terminal, status);
    const std::vector<std::string> text = lines_of(box);
    // The capacity passed to the widget is never below 1, so an empty BOX arrives as capacity 1
    // with count 0.
    const int n = static_cast<int>(text.size());
    gs_fwarning(std::max(n, 1), n, text.data(), status);
}

void gs_warn(bool gui, std::initializer_list<std::string_view> lines, std::int32_t& status)
{
    // In the window the lines go to the box form with an empty terminal line; in the terminal each
    // line is written separately.
    if (gui) return gs_warn(true, {}, lines, status);
    for (const std::string_view line : lines) io_write(line, status);
}

void gs_say(bool gui, std::string_view terminal, std::initializer_list<std::string_view> box,
            std::int32_t& status)
{
    if (!gui) return io_write(terminal, status);
    const std::vector<std::string> text = lines_of(box);
    const int n = static_cast<int>(text.size());
    // Unlike gs_warn, this box is followed by gs_update, which flushes the drawing so the message
    // shows before the caller goes on.
    gs_fprompt(std::max(n, 1), n, text.data(), status);
    gs_update(status);
}

void gs_show_help(bool gui, std::span<const std::string> lines, std::int32_t& status)
{
    // With a status that is already bad, the call returns before anything is shown or any font is
    // changed.
    if (status != STATUS_GOOD) return;
    const int n = static_cast<int>(lines.size());
    if (!gui) return io_text(n, lines.data(), status);
    // The current message style is read first so that its font can be put back after the text.
    GsMessageStyle style;
    gs_inq_messagestyle(style, status);
    gs_set_message_font(2, status);
    gs_message(std::max(n, 1), n, lines.data(), status);
    // The font is restored under a status of its own, so the restore is attempted even when
    // gs_message failed, and it never overwrites the caller's status.
    std::int32_t own = STATUS_GOOD;
    gs_set_message_font(style.font, own);
}

// ---- Questions -------------------------------------------------------------------------

void gs_ask(bool gui, bool range_flag, float minimum, float maximum, bool default_flag, std::string_view prompt,
            int num_help, const std::string help[], int num_error, const std::string error[], float& value,
            std::int32_t& status)
{
    // The real, integer and logical overloads differ only in the type of VALUE; each passes every
    // argument on unchanged, and GUI chooses the window routine or the terminal routine.
    if (gui)
        gs_inpr(range_flag, minimum, maximum, default_flag, prompt, num_help, help, num_error, error, value, status);
    else
        io_inpr(range_flag, minimum, maximum, default_flag, prompt, num_help, help, num_error, error, value, status);
}

void gs_ask(bool gui, bool range_flag, int minimum, int maximum, bool default_flag, std::string_view prompt,
            int num_help, const std::string help[], int num_error, const std::string error[], int& value,
            std::int32_t& status)
{
    if (gui)
        gs_inpi(range_flag, minimum, maximum, default_flag, prompt, num_help, help, num_error, error, value, status);
    else
        io_inpi(range_flag, minimum, maximum, default_flag, prompt, num_help, help, num_error, error, value, status);
}

void gs_ask(bool gui, bool range_flag, bool minimum, bool maximum, bool default_flag, std::string_view prompt,
            int num_help, const std::string help[], int num_error, const std::string error[], bool& value,
            std::int32_t& status)
{
    if (gui)
        gs_inpl(range_flag, minimum, maximum, default_flag, prompt, num_help, help, num_error, error, value, status);
    else
        io_inpl(range_flag, minimum, maximum, default_flag, prompt, num_help, help, num_error, error, value, status);
}

bool gs_inp_reset(bool gui, std::int32_t& status)
{
    // The question runs under its own status OWN, so it can be asked while STATUS is bad.
    const std::string help[] = {"YES: to reset \"status\" value, other exit program"};
    const std::string error[] = {"Enter YES or NO"};
    // RESET starts true, so accepting the offered default means yes.
    bool reset = true;
    std::int32_t own = STATUS_GOOD;
    if (gui) {
        gs_inpl(false, false, true, true, "Bad \"status\": RESET \"status\" ?", 1, help, 1, error, reset, own);
        // In the window an escape keeps yes and any other failure gives no.
        if (own == STATUS_ESCAPE) reset = true;
        else if (own != STATUS_GOOD) reset = false;
    } else {
        io_inpl(false, false, true, true, "RESET \"status\"", 1, help, 1, error, reset, own);
        // The terminal branch has no escape case: any failure of io_inpl, an escape included,
        // gives false.
        if (own != STATUS_GOOD) reset = false;
    }
    // Only a yes touches STATUS, through st_def_system; a no returns with STATUS unchanged.
    if (reset) st_def_system(status);
    return reset;
}

// ---- Forms -----------------------------------------------------------------------------

void gs_form(std::span<const std::string> title, std::span<const std::string> info, std::span<GsFormRow> rows,
             int& retstat, std::int32_t& status)
{
    // N is the real number of rows given to the widget, while the arrays themselves are sized by
    // ROOM.
    const int n = static_cast<int>(rows.size());
    // At least one element each, so that the widget reports a bad count.
    const std::size_t size = rows.size(), room = std::max<std::size_t>(size, 1);
    // Names and prompts get five slots beyond ROOM, which matches the capacity n + 5 passed to the
    // widget; the other arrays hold ROOM.
    std::vector<std::string> names(room + 5), prompts(room + 5), descriptions(room), strings(room);
    // The single padding element used when ROWS is empty has type GS_FORM_REAL and zero ranges and
    // values.
    std::vector<int> types(room, GS_FORM_REAL), imin(room), imax(room), ivalues(room);
    std::vector<float> rmin(room), rmax(room), rvalues(room);
    // The logical arrays use unique_ptr<bool[]> because std::vector<bool> has no data() that
    // yields bool*; the () value-initialises every flag to false.
    std::unique_ptr<bool[]> ranges(new bool[room]()), lvalues(new bool[room]());
    for (std::size_t i = 0; i < size; ++i) {
        const GsFormRow& r = rows[i];
        names[i] = std::string(r.name);
        prompts[i] = std::string(r.prompt);
        descriptions[i] = std::string(r.description);
        types[i] = r.type;
        ranges[i] = r.range;
        imin[i] = r.imin;
        imax[i] = r.imax;
        rmin[i] = r.rmin;
        rmax[i] = r.rmax;
        ivalues[i] = r.ivalue;
        lvalues[i] = r.lvalue;
        rvalues[i] = r.rvalue;
        strings[i] = r.svalue;
    }
    // A single empty string is passed when TITLE or INFO is empty, together with capacity 1 and
    // count 0.
    const std::string empty[1];
    const int num_title = static_cast<int>(title.size()), num_info = static_cast<int>(info.size());
    gs_form(std::max(num_title, 1), num_title, num_title > 0 ? title.data() : empty, std::max(num_info, 1),
            num_info, num_info > 0 ? info.data() : empty, n + 5, n, names.data(), types.data(), descriptions.data(),
            prompts.data(), ranges.get(), imin.data(), imax.data(), rmin.data(), rmax.data(), ivalues.data(),
            lvalues.get(), rvalues.data(), strings.data(), retstat, status);
    // Values are copied back only after O.K. with a good status; name, type, prompt, description
    // and ranges are never written.
    if (status != STATUS_GOOD || retstat != 0) return;
    for (std::size_t i = 0; i < size; ++i) {
        GsFormRow& r = rows[i];
        r.ivalue = ivalues[i];
        r.lvalue = lvalues[i];
        r.rvalue = rvalues[i];
        r.svalue = strings[i];
    }
}

void gs_inp_form(std::span<const std::string> title, std::span<const std::string> info, std::span<GsFormRow> rows,
                 int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_FORM V0.2 ")) return;
    // RETSTAT is -1 from here on, so every return before the end, whether by escape or by failure,
    // reports no answers.
    retstat = -1;
    bool graphical = false;
    // gs_inq_window chooses between the window and the terminal; the caller passes no flag for
    // this.
    gs_inq_window(graphical, status);
    if (graphical) {
        gs_form(title, info, rows, retstat, status);
        // A CANCEL in the window with a good status becomes a user escape, the same way escapes
        // arrive in the terminal.
        if (status == STATUS_GOOD && retstat != 0) {
            retstat = -1;
            status = STATUS_ESCAPE;
        }
        return;
    }
    // The terminal answers go into a copy, and the rows are written only by the final copy once
    // every row has been answered.
    std::vector<GsFormRow> answers(rows.begin(), rows.end());
    for (GsFormRow& r : answers) {
        // The help is built as the description, then a blank line, then the INFO lines. For
        // example, "Step" with INFO {"a", "b"} gives {"Step", "", "a", "b"}; without INFO the help
        // is the description alone.
        std::vector<std::string> help{std::string(r.description)};
        if (!info.empty()) {
            help.emplace_back();
            help.insert(help.end(), info.begin(), info.end());
        }
        const int num_help = static_cast<int>(help.size());
        switch (r.type) {
        case GS_FORM_INTEGER: {
            const std::string error[] = {"Must be valid integer within given range"};
            // Each question passes true as its default flag, so the row's current value is offered
            // as the answer.
            io_inpi(r.range, r.imin, r.imax, true, r.prompt, num_help, help.data(), 1, error, r.ivalue, status);
            break;
        }
        case GS_FORM_LOGICAL: {
            const std::string error[] = {"Enter \"YES\" or \"NO\""};
            io_inpl(false, false, true, true, r.prompt, num_help, help.data(), 1, error, r.lvalue, status);
            break;
        }
        case GS_FORM_SCANTYPE: {
            const std::string error[] = {"Enter one of the scan types"};
            // A scan type outside 0 to 3 is offered as index 1.
            std::string choice = GS_SCAN_TYPE_NAMES[r.ivalue >= 0 && r.ivalue <= 3 ? r.ivalue : 1];
            io_menu(true, r.prompt, num_help, help.data(), 1, error, 4, 4, GS_SCAN_TYPE_NAMES, choice, status);
            // A choice that matches none of the four names leaves IVALUE as it was.
            for (int t = 0; t < 4; ++t)
                if (choice == GS_SCAN_TYPE_NAMES[t]) r.ivalue = t;
            break;
        }
        case GS_FORM_TEXT: {
            const std::string error[] = {"Enter valid characters"};
            io_inpc(true, r.prompt, num_help, help.data(), 1, error, 1, r.svalue, status);
            break;
        }
        // Any type not matched above, GS_FORM_REAL included, is asked as a real.
        default: {
            const std::string error[] = {"Must be valid real number within given range"};
            io_inpr(r.range, r.rmin, r.rmax, true, r.prompt, num_help, help.data(), 1, error, r.rvalue, status);
            break;
        }
        }
        // The first failure ends the loop; answers already given stay in the copy and are dropped.
        if (status != STATUS_GOOD) return;
    }
    std::copy(answers.begin(), answers.end(), rows.begin());
    retstat = 0;
}
