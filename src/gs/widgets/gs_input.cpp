// Typed questions of the graphical interface: gs_inps and gs_inpc (a line
// of text with CANCEL, HELP and O.K.), gs_inpi and gs_inpr (numbers asked
// again until accepted) and gs_inpl (a YES/NO menu). Keeps no state: the
// caller's drawn menu, menu layout, drawing transform and recording flag
// are put back before each returns.
#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"
#include "gs/widgets/gs_widgets_internal.hpp"

#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <type_traits>

namespace {

// The two ends of a line question; gs_inps turns cancelled into STATUS_ESCAPE, and ask_number
// treats it the same way through gs_inps.
enum class Outcome { accepted, cancelled };

// The menu layout of the caller, put back on leaving.
struct SavedLayout {
    int fill_order = 0, columns = 1, title_width = 40, item_width = 20;
    // The constructor reads the caller's current layout into the four fields, and restore writes
    // the same four back. This lets ask_line set its own button layout and still leave the
    // caller's as it was.
    explicit SavedLayout(std::int32_t& status) { gs_inq_menulayout(fill_order, columns, title_width, item_width, status); }
    void restore(std::int32_t& status) const
    {
        gs_set_menulayout(fill_order, columns, title_width, item_width, status);
    }
};

// Shows the lines to the user: a text page, or the terminal while a macro
// is replayed (a page would read its own command from the macro, which a
// recording never holds for a rejected answer). The page is not recorded.
// True when a page was drawn.
bool show_lines(int num, const std::string lines[], std::int32_t& status)
{
    // With no lines or a bad status nothing is shown and false is returned, so the caller asks for
    // no redraw.
    if (num < 1 || status != STATUS_GOOD) return false;
    bool replay = false, recording = false;
    io_inq_inmacro(replay, status);
    if (replay) {
        for (int k = 0; k < num; ++k) io_write(lines[k], status);
        return false;
    }
    io_inq_macrorecording(recording, status);
    // Recording is off while the page is up, so its own interaction stays out of the macro. The
    // flag is set back under a separate status, so it returns even if gs_message failed.
    io_set_macrorecording(false, status);
    gs_message(num, num, lines, status);
    std::int32_t own = STATUS_GOOD;
    io_set_macrorecording(recording, own);
    return true;
}

// The graphical line question: draws the widget in the GUI region and
// waits until CANCEL, O.K. or Return; LINE holds the default in and the
// typed line out. REDRAW is set when the caller's display must be drawn
// again.
Outcome ask_line(bool default_flag, std::string_view prompt, int num_help, const std::string help[],
                 std::string& line, bool& redraw, std::int32_t& status)
{
    // Defaults in case the inquiry fails; the width and height below come from these four values.
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_guiregion(x1, y1, x2, y2, status);
    const float w = x2 - x1, h = y2 - y1;

    // The prompt, in two lines when a long one has a blank from position 40.
    const std::string_view p = io_used(prompt);
    const int n = static_cast<int>(p.size());
    std::string first(p), second;
    int basis = n;
    // Only prompts over 50 characters are split, at the first blank from 1-based position 40 up to
    // n-2. Example: n=60 with a blank at 45 gives first = characters 1-44, second = 46-60, basis =
    // max(44, 15) = 44.
    if (n > 50) {
        for (int pos = 40; pos <= n - 2; ++pos)
            if (p[static_cast<std::size_t>(pos - 1)] == ' ') {
                first = std::string(p.substr(0, static_cast<std::size_t>(pos - 1)));
                second = std::string(p.substr(static_cast<std::size_t>(pos)));
                basis = std::max(pos - 1, n - pos);
                break;
            }
    }
    // The character height is the least of three bounds: basis characters across the region width,
    // a quarter of its height, and 0.03. For w=1, h=0.2, basis=44: 1.445/44≈0.033, then 0.05, then
    // 0.03, so 0.03 is used. An empty or inverted region gives hc<=0, and the text is skipped.
    const float hc = std::min({1.7f * 0.85f * w / static_cast<float>(std::max(basis, 1)), 0.25f * h, 0.03f});
    const std::string buttons[3] = {"CANCEL", "HELP", "O.K."};
    const std::string none[1] = {" "};
    // Without a default the question starts empty; with one, the caller's line is cut to its
    // io_used part.
    if (!default_flag) line.clear();
    line = std::string(io_used(line));

    while (status == STATUS_GOOD) {
        // Each pass resets the data window and viewport to the unit square, so the region
        // coordinates are drawn as they stand. gs_inps puts the caller's transform back
        // afterwards.
        tg_datawindow(0.0f, 0.0f, 1.0f, 1.0f, status);
        tg_viewport(0.0f, 0.0f, 1.0f, 1.0f, status);
        gs_linestyle(1, 1.0f, GS_BLACK, status);
        gs_fillstyle(1, GS_WHITE, status);
        gs_rectangle(x1, y1, x2, y2, true, true, status);
        gs_set_menulayout(1, 1, 12, 7, status);
        // The three buttons take the rightmost 15% of the region and are numbered 1 CANCEL, 2
        // HELP, 3 O.K., as tested below.
        gs_menu(1, 0, none, 3, 3, buttons, x1 + 0.85f * w, y1, x2, y2, status);
        if (hc > 0.0f) {
            gs_textstyle(1, GS_BLACK, hc, 1.0f, 0.0f, 1, 1, 1, 0.0f, 1.0f, status);
            if (!first.empty()) tg_text(x1 + 0.02f * w, y2 - 0.0625f * h, first, status);
            if (!second.empty()) tg_text(x1 + 0.02f * w, y2 - 0.375f * h, second, status);
            // This blue style and the yellow fill below stay in effect for tg_inp_event.
            gs_textstyle(1, GS_BLUE, hc, 1.0f, 0.0f, 1, 1, 1, 0.0f, 1.0f, status);
        }
        gs_fillstyle(1, GS_YELLOW, status);
        if (status != STATUS_GOOD) break;

        int event_type = -99, wk = 0;
        float x = 0.0f, y = 0.0f;
        // The typing field spans 2% to 85% of the width and the lowest 31.25% of the height,
        // beside the buttons.
        tg_inp_event(1, 1, true, " ", !line.empty(), x1 + 0.02f * w, y1, x1 + 0.85f * w, y1 + 0.3125f * h,
                     event_type, wk, line, x, y, status);
        if (status != STATUS_GOOD) break;
        line = std::string(io_used(line));
        // Type 2 accepts the line as typed. Type 0 is a click resolved against the button menu.
        // Type 1 only requests a redraw. A type still at -99 means no event came, which is taken
        // as a cancel. Any other type simply redraws and waits again.
        if (event_type == 2) return Outcome::accepted;
        if (event_type == 0) {
            bool inside = false;
            int item = 0;
            gs_cal_menuchoice(x, y, inside, item, status);
            if (item == 1) return Outcome::cancelled;
            if (item == 3) return Outcome::accepted;
            // A help page covers the widget; the next pass draws it again, and the caller's
            // display is marked for redraw.
            if (item == 2 && show_lines(num_help, help, status)) redraw = true;
        } else if (event_type == 1) {
            redraw = true;
        } else if (event_type == -99) {
            return Outcome::cancelled; // no window to type in
        }
    }
    // Reached only when the status has gone bad.
    return Outcome::cancelled;
}

// Integer and real questions.
template <typename T>
void ask_number(bool range_flag, T minimum, T maximum, bool default_flag, std::string_view prompt, int num_help,
                const std::string help[], int num_error, const std::string error[], T& value, std::int32_t& status)
{
    // Integers are asked through gs_inps and reals through gs_inpc; both end in the same line
    // widget.
    constexpr bool integer = std::is_same_v<T, int>;
    auto short_text = [](T v) {
        if constexpr (integer)
            return std::string(io_used(io_itoc(v)));
        else
            return std::string(io_used(io_rtoc(v)));
    };
    auto trimmed = [](const std::string& t) {
        const std::string_view u = io_used(t);
        const std::size_t first = u.find_first_not_of(" \t");
        return first == std::string_view::npos ? std::string() : std::string(u.substr(first));
    };
    std::string full(io_used(prompt));
    // Example: prompt "NUMBER", range 1 to 10 gives "NUMBER (Range: 1 to 10)". The whole prompt is
    // then cut to 100 characters.
    if (range_flag) full += " (Range: " + trimmed(short_text(minimum)) + " to " + trimmed(short_text(maximum)) + ")";
    full = full.substr(0, 100);

    bool show_help = false, pages = false;
    while (status == STATUS_GOOD) {
        // After a rejected answer the help lines are shown before asking again; the first pass
        // shows none.
        if (show_help && show_lines(num_help, help, status)) pages = true;
        show_help = false;
        // The default offered is the current value, so an accepted empty answer leaves value
        // unchanged.
        std::string answer = default_flag ? trimmed(short_text(value)) : std::string();
        int length = 0;
        if constexpr (integer)
            gs_inps(default_flag, full, num_help, help, num_error, error, 2, length, answer, status);
        else
            gs_inpc(default_flag, full, num_help, help, num_error, error, 2, answer, status);
        if (status != STATUS_GOOD) break;

        const std::string text = trimmed(answer);
        bool accepted = false;
        // An empty answer counts only when a default was offered. "?" and "HELP" are rejected so
        // that the help is shown on the next pass.
        if (text.empty()) {
            accepted = default_flag;
        } else if (text == "?" || text == "HELP") {
            accepted = false;
        } else {
            bool ok = false;
            T converted{};
            if constexpr (integer)
                io_tokti(text, ok, converted, status);
            else
                io_toktr(text, ok, converted, status);
            if (status != STATUS_GOOD) break;
            if (!ok) {
                const std::string warning[1] = {integer ? "WARNING: Input value: cannot convert to a integer number"
                                                        : "WARNING: Input value: cannot convert to a real number"};
                if (show_lines(1, warning, status)) pages = true;
                if (show_lines(num_error, error, status)) pages = true;
            } else if (range_flag && (converted < minimum || converted > maximum)) {
                if (show_lines(num_error, error, status)) pages = true;
            } else {
                value = converted;
                accepted = true;
            }
        }
        if (accepted) break;
        // The rejected answer leaves no line in the macro being recorded.
        bool recording = false;
        io_inq_macrorecording(recording, status);
        // gs_inps has already recorded the rejected line; the backspace removes it, so the macro
        // keeps only the accepted answer.
        if (recording) io_record_backspace(status);
        show_help = true;
    }
    std::int32_t own = STATUS_GOOD;
    // A separate status is used so that the redraw is requested even after a failure.
    if (pages) tg_set_update(1, own);
}

} // namespace

void gs_inps(bool default_flag, std::string_view prompt, int num_help, const std::string help[], int num_error,
             const std::string error[], int mode, int& length, std::string& text, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INPS V0.8 ")) return;
    (void)num_error;
    (void)error;
    bool replay = false;
    io_inq_inmacro(replay, status);
    // In replay the terminal question io_inps answers from the macro. The caller's error lines are
    // replaced by a single fixed line.
    if (replay) {
        const std::string macro_error[1] = {"Error in macro input of a character string"};
        io_inps(default_flag, prompt, num_help, help, 1, macro_error, mode, length, text, status);
        return;
    }

    bool recording = false;
    io_inq_macrorecording(recording, status);
    io_set_macrorecording(false, status);
    GsDrawnMenu caller_menu;
    gs_inq_drawn_menu(caller_menu, status);
    const SavedLayout layout(status);
    // If the inquiries failed, only the recording flag needs putting back before returning.
    if (status != STATUS_GOOD) {
        std::int32_t own = STATUS_GOOD;
        io_set_macrorecording(recording, own);
        return;
    }

    // The loop repeats only when io_translate reports a failed assignment.
    while (true) {
        // Each pass starts from TEXT, which still holds the caller's default.
        std::string line = text;
        bool redraw = false;
        const Outcome outcome = ask_line(default_flag, prompt, num_help, help, line, redraw, status);

        // Everything of the caller's is put back, whatever happened.
        std::int32_t own = STATUS_GOOD;
        // Restoration runs under its own status, so it happens even when ask_line failed.
        gs_restore_drawing_transform(own);
        if (redraw) tg_set_update(1, own);
        gs_set_drawn_menu(caller_menu, own);
        layout.restore(own);
        io_set_macrorecording(recording, own);
        if (status != STATUS_GOOD) return;

        gs_log_line("GRAPHICAL PROMPT: " + std::string(io_used(prompt)), status);
        if (outcome == Outcome::cancelled) {
            gs_log_line("GRAPHICAL INPUT: <CANCEL>", status);
            // CANCEL is recorded as a line of two backslashes. It is reported as STATUS_ESCAPE
            // unless an error is already set.
            if (recording) io_record_line("\\\\", status);
            if (status == STATUS_GOOD) status = STATUS_ESCAPE;
            return;
        }
        gs_log_line("GRAPHICAL INPUT: " + line, status);
        if (recording) io_record_line(line, status);
        if (status != STATUS_GOOD) return;
        text = line;
        length = slen(text);
        int retstat = 1;
        // io_translate may rewrite TEXT and LENGTH in place.
        io_translate(length, text, retstat, status);
        if (retstat != IO_ASSIGNMENT_FAILED || status != STATUS_GOOD) return;
        // A failed assignment is no answer: it is taken out of the macro
        // and the question asked again.
        if (recording) io_record_backspace(status);
        // The restoration above turned recording back on; it is switched off again for the
        // repeated question.
        io_set_macrorecording(false, status);
    }
}

void gs_inpc(bool default_flag, std::string_view prompt, int num_help, const std::string help[], int num_error,
             const std::string error[], int mode, std::string& text, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INPC V0.3 ")) return;
    int length = 0;
    // The length that gs_inps returns is discarded.
    gs_inps(default_flag, prompt, num_help, help, num_error, error, mode, length, text, status);
}

void gs_inpi(bool range_flag, int minimum, int maximum, bool default_flag, std::string_view prompt, int num_help,
             const std::string help[], int num_error, const std::string error[], int& value, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INPI V0.5 ")) return;
    ask_number(range_flag, minimum, maximum, default_flag, prompt, num_help, help, num_error, error, value, status);
}

void gs_inpr(bool range_flag, float minimum, float maximum, bool default_flag, std::string_view prompt,
             int num_help, const std::string help[], int num_error, const std::string error[], float& value,
             std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INPR V0.5 ")) return;
    ask_number(range_flag, minimum, maximum, default_flag, prompt, num_help, help, num_error, error, value, status);
}

// The range, default and error arguments are ignored, and VALUE is written only when YES or NO is
// chosen.
void gs_inpl(bool /*range_flag*/, bool /*minimum*/, bool /*maximum*/, bool /*default_flag*/, std::string_view prompt,
             int num_help, const std::string help[], int /*num_error*/, const std::string /*error*/[], bool& value,
             std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INPL V0.4 ")) return;
    GsDrawnMenu caller_menu;
    gs_inq_drawn_menu(caller_menu, status);
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_guiregion(x1, y1, x2, y2, status);
    // Two columns hold the four choices under the prompt, which is used as the menu title.
    gs_set_menulayout(0, 2, 40, 6, status);
    const std::string title[1] = {std::string(io_used(prompt))};
    const std::string items[4] = {"CANCEL", "HELP", "YES", "NO"};
    gs_menu(1, 1, title, 4, 4, items, x1, y1, x2, y2, status);
    int dform = 0, dmenu = 0;
    float text_width = 0.0f;
    gs_inq_doc_control(dform, dmenu, text_width, status);

    bool redraw = false;
    while (status == STATUS_GOOD) {
        bool replay = false;
        io_inq_inmacro(replay, status);
        std::string chosen = "null";
        int return_type = 0;
        float x = 0.0f, y = 0.0f;
        gs_inp_menuchoice(4, 4, items, 1, return_type, chosen, x, y, status);
        if (status != STATUS_GOOD) break;
        // When nothing was chosen and dform is 1, the menu is drawn into the print output if one
        // opens, then drawn on screen again, and the question repeats.
        if (return_type == GS_CHOICE_NOTHING && dform == 1) {
            bool open = false;
            gs_on_print(true, open, status);
            if (open) {
                gs_menu(1, 1, title, 4, 4, items, x1, y1, x2, y2, status);
                gs_off_print(status);
                gs_close_ps(status);
            }
            gs_menu(1, 1, title, 4, 4, items, x1, y1, x2, y2, status);
        } else if (return_type == GS_CHOICE_NOTHING && !replay) {
            status = STATUS_ESCAPE; // no window to choose in
        } else if (return_type == GS_CHOICE_REDRAW) {
            gs_menu(1, 1, title, 4, 4, items, x1, y1, x2, y2, status);
            redraw = true;
        } else if (return_type == GS_CHOICE_ITEM) {
            const std::string choice(io_used(chosen));
            if (choice == "CANCEL") {
                status = STATUS_ESCAPE;
            } else if (choice == "HELP") {
                if (num_help >= 1) {
                    gs_message(num_help, num_help, help, status);
                    redraw = true;
                }
                gs_menu(1, 1, title, 4, 4, items, x1, y1, x2, y2, status);
            } else if (choice == "YES" || choice == "NO") {
                // VALUE becomes true only for YES.
                value = choice == "YES";
                break;
            }
        }
    }
    // The redraw request and the caller's drawn menu are set under a separate status, so they
    // happen even after CANCEL or a failure.
    std::int32_t own = STATUS_GOOD;
    if (redraw) tg_set_update(1, own);
    gs_set_drawn_menu(caller_menu, own);
}
