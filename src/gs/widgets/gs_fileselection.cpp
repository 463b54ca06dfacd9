// File selection: gs_fileselection with its drawing (the selection, its
// two scrolling lists and their visible lines) and gs_subfile, the common
// prefix of Tab completion. Keeps the lists (rebuilt at every call), the
// layout record gs_db_fileselection, and for the whole run the directories
// and first lines the widget was last left in for input and for output,
// the wanted extension, the pattern and the info lines that show them.
#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"
#include "gs/widgets/gs_widgets_internal.hpp"

#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// MAX_FILES and MAX_DIRS are passed to the listing routines as the most names each list may take,
// and FILE_CHARS and DIR_CHARS size the packed buffers.
constexpr int MAX_FILES = 20000;
constexpr int MAX_DIRS = 2000;
constexpr std::size_t FILE_CHARS = 262143;
constexpr std::size_t DIR_CHARS = 65535;
// The capacity of the remembered extension array; only its first slot is ever set, by TYPES.
constexpr int MAX_TYPES = 10;
// Directories are cut to this many characters before they are remembered.
constexpr std::size_t DIRECTORY_WIDTH = 256;

// One packed name list with its selection and order.
struct NameList {
    // All names stored back to back in one string, which starts filled with blanks.
    std::string packed;
    // 1-based offsets: name i occupies the packed positions start[i-1] to start[i]-1, so START
    // needs one more entry than there are names.
    std::vector<int> start;
    // One selection flag per name, all false at first; list_dirs and completion set every flag
    // before matching.
    std::unique_ptr<bool[]> ok;
    // 1-based name indices in display order; only the first SHOWN entries are used.
    std::vector<int> order;
    int count = 0;
    int shown = 0; // the selected names in ORDER, those the list shows
    NameList(std::size_t chars, int max)
        : packed(chars, ' '), start(static_cast<std::size_t>(max) + 1, 1), ok(new bool[static_cast<std::size_t>(max)]()),
          order(static_cast<std::size_t>(max), 0)
    {
    }
    // With packed "abcde" and start {1, 3, 6}, name(1) is "ab" and name(2) is "cde". Offsets that
    // are out of order or past the end give an empty view instead of reading outside PACKED.
    std::string_view name(int i) const
    {
        const int from = start[static_cast<std::size_t>(i - 1)], to = start[static_cast<std::size_t>(i)];
        if (from < 1 || to < from || static_cast<std::size_t>(to - 1) > packed.size()) return {};
        return std::string_view(packed).substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from));
    }
    // K is a 1-based display position, turned into a name index through ORDER.
    std::string_view shown_name(int k) const { return name(order[static_cast<std::size_t>(k - 1)]); }
};

// Both lists are created together and lazily, by the_lists, and gs_fileselection_reset_for_tests
// drops them.
struct Lists {
    NameList files{FILE_CHARS, MAX_FILES};
    NameList dirs{DIR_CHARS, MAX_DIRS};
};

// What survives between calls.
struct Remembered {
    std::string input_directory, output_directory;
    // A remembered directory is offered again only when its flag is set, which happens only after
    // a dialogue that did not fail.
    bool input_defined = false, output_defined = false;
    // The first visible line of the file list, restored at the next call of the same kind.
    int input_line = 1, output_line = 1;
    std::array<std::string, MAX_TYPES> file_types{};
    int num_filetypes = 0;
    std::string pattern;
    // The six lines of the info box beside the menu; entries 4 and 5 (counted from 0) show the
    // extension and the pattern and are replaced by TYPES and FILTER.
    std::array<std::string, 6> info = {"(No file selected)", "Menu commands",   "on required file",
                                       "on file selection",  "<ALL PERMITTED>", "<NO FILTERING>"};
};

std::unique_ptr<Lists> lists;
Remembered kept;
GsDbFileselection layout;

// The order matters: menu item k from gs_cal_menuchoice is sent to command as MENU[k-1].
const std::string MENU[6] = {"CANCEL", "?", "HELP", "INFO", "TYPES", "FILTER"};
const std::string MENU_HELP[6] = {
    "CANCEL: Exit without returning file name",
    "?: This help text",
    "HELP: Information about the required input or output file",
    "INFO: Information concerning use of the file selection utility",
    "TYPES: Specify types of file to input (by file extensions)",
    "FILTER: Specify pattern which file names must match",
};
// A one-blank array, passed when there are no prompt lines and used as the menu title.
const std::string NONE[1] = {" "};

Lists& the_lists()
{
    if (!lists) lists = std::make_unique<Lists>();
    return *lists;
}

// Boxes hold {x1, y1, x2, y2}; the comparisons are strict, so a point on an edge counts as
// outside.
bool inside(const std::array<float, 4>& b, float x, float y) { return x > b[0] && x < b[2] && y > b[1] && y < b[3]; }

// Blanks and tabs are removed from the front of the used part; a text that is all blank gives an
// empty string.
std::string trimmed(std::string_view text)
{
    const std::string_view u = io_used(text);
    const std::size_t first = u.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string() : std::string(u.substr(first));
}

bool has_control(std::string_view text)
{
    // Bytes below 32 and DEL (127) count as control characters; the unsigned cast keeps bytes
    // above 127 from reading as negative and being refused.
    for (const char c : io_used(text))
        if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
    return false;
}

// ---- Drawing -----------------------------------------------------------------------------------

// The visible lines of one list.
void draw_list(const GsSelectionList& l, const NameList& names, std::int32_t& status)
{
    // Nothing is drawn under a bad status, when no names are shown, or when the box has no extent.
    if (status != STATUS_GOOD || names.shown < 1) return;
    const auto& b = l.text_box;
    if (!(b[0] < b[2] && b[1] < b[3])) return;
    gs_linestyle(1, 1.0f, GS_BLACK, status);
    gs_fillstyle(1, GS_YELLOW, status);
    gs_rectangle(b[0], b[1], b[2], b[3], true, true, status);
    // The box is filled before the text height is checked, so a list with no usable size still
    // shows an empty yellow box.
    if (!(l.text_height > 0.0f)) return;
    gs_textstyle(1, GS_BLUE, l.text_height, 1.0f, 0.0f, 1, 1, 1, 0.0f, 1.0f, status);
    tg_clipwindow(b[0], b[1], b[2], b[3], status);
    tg_clip(true, status);
    // The first baseline lies MY below the top of the box, and each later line sits SPACING lower.
    // With first_line 5, lines_per_page 10 and 12 names shown, the lines drawn are 5 to 12.
    float y = b[3] - layout.my;
    const int last = std::min(l.first_line + l.lines_per_page - 1, names.shown);
    for (int k = l.first_line; k <= last && status == STATUS_GOOD; ++k) {
        const std::string_view name = names.shown_name(k);
        // A name no longer than first_char - 1 leaves its line blank; a longer name is shown from
        // its 1-based character first_char.
        if (static_cast<int>(name.size()) >= l.first_char)
            tg_text(b[0] + layout.mx, y, name.substr(static_cast<std::size_t>(l.first_char - 1)), status);
        y -= l.spacing;
    }
    // Clipping is switched off under a status of its own, so it is undone even after the text
    // drawing failed.
    std::int32_t own = STATUS_GOOD;
    tg_clip(false, own);
}

// Lays out one list in its region with its scroll bars and draws it.
void draw_slist(GsSelectionList& l, const NameList& names, std::string_view empty_text, std::int32_t& status)
{
    const auto r = l.region;
    // The bars, text box and page size are reset at every layout, so a list that has lost its bars
    // or names does not keep the old ones.
    l.vbar_shown = l.hbar_shown = false;
    l.text_box = r;
    l.lines_per_page = 0;
    if (!(r[0] < r[2] && r[1] < r[3])) return;
    // An empty list shows EMPTY_TEXT as a prompt over the whole region, and lines_per_page stays
    // 0.
    if (names.shown < 1) {
        const std::string text[1] = {std::string(empty_text)};
        gs_prompt(0, 1, 1, text, r[0], r[1], r[2], r[3], status);
        return;
    }
    int longest = 0;
    for (int k = 1; k <= names.shown; ++k) longest = std::max(longest, static_cast<int>(names.shown_name(k).size()));
    l.longest = longest;
    // A horizontal bar appears when the longest name exceeds max_across; it takes the bottom
    // fifteenth of the region, and the text box starts above it.
    if (longest > layout.max_across) {
        l.hbar_shown = true;
        l.hbar = {r[0], r[1], r[2], r[1] + (r[3] - r[1]) / 15.0f};
        l.text_box[1] = l.hbar[3] + layout.my;
    }
    const int n = std::clamp(longest, layout.min_across, layout.max_across);
    auto fit = [&](float spacing) {
        // N clamps the longest name into min_across to max_across. For example, width 0.3 with a
        // 40-character name and max 25 gives height 1.7 × 0.3 / 25 = 0.0204 and spacing 1.1 ×
        // 0.0204 ≈ 0.0224, so a box 0.5 high holds 22 lines.
        l.text_height = 1.7f * (l.text_box[2] - l.text_box[0]) / static_cast<float>(n);
        l.spacing = spacing * l.text_height;
        l.lines_per_page = l.spacing > 0.0f ? static_cast<int>((l.text_box[3] - l.text_box[1]) / l.spacing) : 0;
    };
    fit(1.1f);
    // When the names do not all fit, a vertical bar takes the right fifteenth of the region. The
    // narrower box also lowers the text height, so the fit is done again with spacing 1.2.
    if (l.lines_per_page < names.shown) {
        l.vbar_shown = true;
        l.vbar = {r[2] - (r[2] - r[0]) / 15.0f, l.text_box[1], r[2], l.text_box[3]};
        l.text_box[2] = l.vbar[0] - layout.mx;
        if (l.hbar_shown) l.hbar[2] = l.vbar[0] - layout.mx;
        fit(1.2f);
    }
    // first_line is clamped into 1 to SHOWN, so a remembered line from a longer list still shows
    // names.
    l.first_line = std::clamp(l.first_line, 1, std::max(names.shown, 1));
    draw_list(l, names, status);
    gs_linestyle(1, 1.0f, GS_BLACK, status);
    // A bar is drawn only when its rectangle has positive extent.
    if (l.vbar_shown && l.vbar[1] < l.vbar[3]) gs_scrollbar(l.vbar[0], l.vbar[1], l.vbar[2], l.vbar[3], true, status);
    if (l.hbar_shown && l.hbar[0] < l.hbar[2]) gs_scrollbar(l.hbar[0], l.hbar[1], l.hbar[2], l.hbar[3], false, status);
}

void draw_button(const std::array<float, 4>& b, float bevel, std::string_view text, std::int32_t& status)
{
    if (!(b[0] < b[2] && b[1] < b[3])) return;
    gs_linestyle(1, 1.0f, GS_BLACK, status);
    gs_fillstyle(1, GS_YELLOW, status);
    if (layout.button_text_height > 0.0f)
        gs_textstyle(1, GS_BLUE, layout.button_text_height, 1.0f, 0.0f, 1, 2, 3, 0.0f, 1.0f, status);
    gs_stringbutton(b[0], b[1], b[2], b[3], bevel, text, status);
}

// The whole widget in the rectangle, laid out into the record.
void draw_selection(float x1, float y1, float x2, float y2, int num_prompt, const std::string prompt[],
                    const std::string& directory, std::int32_t& status)
{
    if (status != STATUS_GOOD) return;
    Lists& ls = the_lists();
    // Margins are 1/250 of the width and height. The lists run from 15% above the bottom up to
    // 17.5% below the top; for a unit square, bottom is 0.15 and top is 0.825.
    const float w = x2 - x1, h = y2 - y1, mx = w / 250.0f, my = h / 250.0f;
    const float top = y2 - 0.175f * h, bottom = y1 + 0.15f * h;
    // Every rectangle is stored in LAYOUT, which clicks, scrolling and highlighting read later and
    // which gs_inq_db_fileselection returns.
    GsDbFileselection& g = layout;
    g.mx = mx;
    g.my = my;
    g.prompt = {x1 + mx, y2 - 0.125f * h + my, x2 - mx, y2 - my};
    g.directory_line = {x1 + mx, top + my, x2 - mx, y2 - 0.125f * h};
    g.files.region = {x1 + 0.5f * w + mx / 2.0f, bottom, x2 - mx, top};
    // UP DIR and UPDATE share the top twelfth of the left column, UP DIR taking its first quarter
    // of the width.
    g.up_dir = {x1 + mx, top - (top - bottom) / 12.0f, x1 + 0.25f * w - mx / 2.0f, top};
    g.update = {g.up_dir[2] + mx, g.up_dir[1], x2 - 0.5f * w - mx / 2.0f, top};
    // The directory list runs from below the buttons down to bottom + (top - bottom) / 2.7,
    // leaving the space under it for the menu and the info box.
    g.dirs.region = {x1 + mx, bottom + (top - bottom) / 2.7f, x2 - 0.5f * w - mx / 2.0f, g.up_dir[1] - my};
    const float dir_width = g.dirs.region[2] - g.dirs.region[0];
    g.menu = {x1 + mx, bottom, x1 + mx + 0.25f * dir_width, g.dirs.region[1] - my};
    g.info = {g.menu[2] + mx, bottom, g.dirs.region[2], g.menu[3]};
    g.entry = {x1 + mx, y1 + my, x2 - mx, bottom - my};
    const float bw = g.up_dir[2] - g.up_dir[0], bh = g.up_dir[3] - g.up_dir[1];
    // The bevel and the button text height come from the UP DIR button, so both buttons share
    // them.
    g.bevel = std::min(bh / 12.0f, bw / 12.0f);
    g.button_text_height = std::min((bw - g.bevel) * 1.75f / 18.0f, (bh - g.bevel) * 0.8f);
    // The layout is computed before this check, so the record is filled even for an empty
    // rectangle, although nothing is drawn.
    if (!(w > 0.0f) || !(h > 0.0f)) return;

    gs_linestyle(1, 2.0f, GS_BLUE, status);
    gs_fillstyle(1, GS_BLUE, status);
    gs_rectangle(x1, y1, x2, y2, true, true, status);
    const auto& p = g.prompt;
    gs_prompt(0, std::max(num_prompt, 1), num_prompt, num_prompt > 0 ? prompt : NONE, p[0], p[1], p[2], p[3], status);
    const std::string dir_line[1] = {"DIRECTORY: " + directory};
    const auto& d = g.directory_line;
    gs_prompt(0, 1, 1, dir_line, d[0], d[1], d[2], d[3], status);
    draw_slist(g.files, ls.files, "NO SELECTED FILES", status);
    draw_button(g.up_dir, g.bevel, "UP DIR", status);
    draw_button(g.update, g.bevel, "UPDATE", status);
    draw_slist(g.dirs, ls.dirs, "NO SUB-DIRECTORIES", status);
    // The menu and the info lines are drawn only when the menu box has positive size.
    if (g.menu[0] < g.menu[2] && g.menu[1] < g.menu[3]) {
        gs_menu(1, 0, NONE, 6, 6, MENU, g.menu[0], g.menu[1], g.menu[2], g.menu[3], status);
        gs_prompt(0, 6, 6, kept.info.data(), g.info[0], g.info[1], g.info[2], g.info[3], status);
    }
    gs_linestyle(1, 1.0f, GS_BLACK, status);
    gs_fillstyle(1, GS_YELLOW, status);
    gs_rectangle(g.entry[0], g.entry[1], g.entry[2], g.entry[3], true, true, status);
    gs_update(status);
}

// ---- The dialogue -------------------------------------------------------------------------------

enum class End { open, chosen, cancelled, failed };

// The state of one gs_fileselection call: END stays open until a name is chosen, the dialogue is
// cancelled or a listing fails, and the event loop runs while it is open.
struct Dialogue {
    int mode = 0;
    bool confirm = false;
    int num_prompt = 0;
    // Borrowed from the caller and read only during the call.
    const std::string* prompt = nullptr;
    int num_info = 0;
    const std::string* info = nullptr;
    float area[4] = {};
    std::string directory;
    std::string entry;
    std::string file_name;
    End end = End::open;
    // Together with entry_after_tab, marks a second Tab on an unchanged entry, which narrows the
    // file list instead of matching again.
    bool previous_tab = false;
    std::string entry_after_tab;

    void draw(std::int32_t& status)
    {
        // The menu layout is set before every drawing; the caller's layout, saved at the start, is
        // put back when the dialogue ends.
        gs_set_menulayout(1, 1, 12, 6, status);
        draw_selection(area[0], area[1], area[2], area[3], num_prompt, prompt, directory, status);
    }

    // The file list of the directory; false (the dialogue failed) when it
    // cannot be made.
    bool list_files(std::int32_t& status)
    {
        NameList& f = the_lists().files;
        int retstat = 0;
        // The remembered extensions and pattern filter the listing; io_listfiles fills the count,
        // flags, shown count, order, offsets and packed names.
        io_listfiles(directory, MAX_FILES, MAX_TYPES, kept.num_filetypes, kept.file_types.data(), kept.pattern,
                     retstat, f.count, f.ok.get(), f.shown, f.order.data(), f.start.data(), f.packed, status);
        if (status != STATUS_GOOD) return false;
        if (retstat == 0) return true;
        // A failed listing empties the list so nothing is shown. The clamp maps any code outside 1
        // to 3 onto the nearest message, so code 5 gives the third.
        f.count = f.shown = 0;
        static const std::string problems[3] = {"Problem opening directory", "Too many files in directory to store names",
                                                "Not enough space to store all file names"};
        gs_warn(true, {problems[std::clamp(retstat, 1, 3) - 1]}, status);
        end = End::failed;
        return false;
    }

    // The sub-directories, all selected, in order. A directory that cannot
    // be listed is left for the one above it, level by level.
    bool list_dirs(std::int32_t& status)
    {
        NameList& d = the_lists().dirs;
        int retstat = 0;
        for (;;) {
            // Code 1 means this directory could not be listed: the loop climbs one level and tries
            // again.
            io_directory(false, directory, MAX_DIRS, retstat, d.count, d.start.data(), d.packed, status);
            if (status != STATUS_GOOD) return false;
            if (retstat != 1) break;
            io_write("WARNING: Problem obtaining list of directories", status);
            io_write("         Bad directory name:", status);
            io_write(directory, status);
            // The top of the tree cannot be climbed from: the listing fails.
            const std::string before = directory;
            int up = 0;
            io_up_directory(directory, up, status);
            if (status != STATUS_GOOD) return false;
            // The climb stops when it fails, or gives an empty or unchanged directory; the
            // directory asked for is then restored and the dialogue fails.
            if (up != 0 || directory.empty() || directory == before) {
                directory = before;
                d.count = d.shown = 0;
                end = End::failed;
                return false;
            }
            io_write("NOTE: Automatically climbing one directory level", status);
        }
        // Any other nonzero code fails the dialogue: 2 is reported as too many directories, 3 as
        // names too long, and anything else as an internal change problem.
        if (retstat != 0) {
            d.count = d.shown = 0;
            io_write("WARNING: Problem obtaining list of directories", status);
            if (retstat == 2) {
                io_write("         Too many directories", status);
            } else if (retstat == 3) {
                io_write("         List of names too long", status);
            } else {
                io_write("         Internal directory change problem", status);
            }
            end = End::failed;
            return false;
        }
        // Every sub-directory is selected, and the display order is built only when there is at
        // least one.
        for (int i = 0; i < d.count; ++i) d.ok[static_cast<std::size_t>(i)] = true;
        d.shown = d.count;
        if (d.count >= 1) io_filesorder(MAX_DIRS, d.count, d.start.data(), d.packed, d.shown, d.ok.get(), d.order.data(), status);
        return status == STATUS_GOOD;
    }

    // Both lists made again from their first lines, and the widget drawn.
    bool rebuild(std::int32_t& status)
    {
        // Directories are listed first, so that a directory reached by climbing is the one whose
        // files are listed; both lists scroll back to their first line.
        if (!list_dirs(status)) return false;
        layout.dirs.first_line = layout.dirs.first_char = 1;
        // False here, so the widget is drawn once, after both lists are made.
        if (!rebuild_files(status, false)) return false;
        draw(status);
        return status == STATUS_GOOD;
    }
    bool rebuild_files(std::int32_t& status, bool and_draw)
    {
        if (!list_files(status)) return false;
        layout.files.first_line = layout.files.first_char = 1;
        if (and_draw) draw(status);
        return status == STATUS_GOOD;
    }

    // DIRECTORY joined with NAME.
    std::string joined(std::string_view name) const
    {
        // A directory shorter than 2 characters, or one ending in '/', is joined directly: "/"
        // with "etc" gives "/etc", while "/home" with "a" gives "/home/a".
        if (directory.size() < 2 || directory.back() == '/') return directory + std::string(name);
        return directory + "/" + std::string(name);
    }

    // The number of files of the directory, whatever the extension and
    // pattern, that match TEXT; the list's flags are left as they were.
    int matching_files(const std::string& text, std::int32_t& status)
    {
        NameList& f = the_lists().files;
        if (f.count < 1) return 0;
        // The flags are saved and put back, so the displayed selection is unchanged; N counts
        // matches over every file of the listing.
        std::vector<char> flags(f.ok.get(), f.ok.get() + f.count);
        for (int i = 0; i < f.count; ++i) f.ok[static_cast<std::size_t>(i)] = true;
        int n = 0;
        io_filesmatch(MAX_FILES, f.count, f.start.data(), f.packed, text, f.ok.get(), n, status);
        for (int i = 0; i < f.count; ++i) f.ok[static_cast<std::size_t>(i)] = flags[static_cast<std::size_t>(i)] != 0;
        return n;
    }

    // Highlights row R of a list's text box (a name clicked).
    void highlight(const GsSelectionList& l, int row, std::string_view name, std::int32_t& status)
    {
        const auto& b = l.text_box;
        // Row 0 is the top line; the band runs from TOP down one SPACING, but not below the box.
        const float top = b[3] - layout.my - static_cast<float>(row) * l.spacing;
        gs_fillstyle(1, GS_WHITE, status);
        gs_linestyle(1, 1.0f, GS_WHITE, status);
        gs_rectangle(b[0], std::max(top - l.spacing, b[1]), b[2], top, false, true, status);
        if (l.spacing > 0.0f) {
            // spacing / 1.2 equals the list's text height when the vertical bar is shown, because
            // spacing is 1.2 times the height there.
            gs_textstyle(1, GS_BLACK, l.spacing / 1.2f, 1.0f, 0.0f, 1, 1, 1, 0.0f, 1.0f, status);
            tg_text(b[0] + layout.mx, top, name, status);
        }
        gs_update(status);
    }

    void descend(std::string_view name, std::int32_t& status)
    {
        // The new directory is listed and drawn; a listing failure sets END to failed.
        directory = joined(name);
        rebuild(status);
    }

    // The position clicked in a list's text box, 0 when none.
    static int clicked_row(const GsSelectionList& l, float y, int& row)
    {
        if (!(l.spacing > 0.0f)) return 0;
        // Truncation gives the 0-based row. With top - my = 0.8, y = 0.75 and spacing 0.02, row is
        // 2, and with first_line 5 the position is 7.
        row = static_cast<int>((l.text_box[3] - layout.my - y) / l.spacing);
        return row + l.first_line;
    }

    // A click on a list's scroll bars (COUNT names shown): the zone of the
    // bar, counted in sixths from its low end, moves the list. True when
    // the click was on a bar.
    static bool scroll(GsSelectionList& l, int count, float x, float y)
    {
        if (l.vbar_shown && inside(l.vbar, x, y)) {
            // Zones run in sixths from the bar's low end: 0 gives the last page, 1 a page down, 2
            // a line down, 3 a line up, 4 a page up and 5 the top. With n 50, p 10 and f 1, zone 1
            // gives min(9, 41) = 9.
            const int z = std::clamp(static_cast<int>(6.0f * (y - l.vbar[1]) / (l.vbar[3] - l.vbar[1])), 0, 5);
            const int f = l.first_line, p = l.lines_per_page, n = count;
            int nf = 1;
            switch (z) {
            case 0: nf = n - p + 1; break;
            case 1: nf = std::min(f + p - 2, n - p + 1); break;
            case 2: nf = std::min(f + 1, n - p + 1); break;
            case 3: nf = std::max(f - 1, 1); break;
            case 4: nf = std::max(f - p + 2, 1); break;
            default: nf = 1; break;
            }
            l.first_line = std::max(nf, 1);
            // Paging and jumps return to the first character, while single-line steps keep the
            // horizontal offset.
            if (z == 0 || z == 1 || z == 4 || z == 5) l.first_char = 1;
            return true;
        }
        if (l.hbar_shown && inside(l.hbar, x, y)) {
            const int z = std::clamp(static_cast<int>(6.0f * (x - l.hbar[0]) / (l.hbar[2] - l.hbar[0])), 0, 5);
            // LAST is longest - 10, so scrolling right stops with ten characters still in view.
            // With longest 40 and first_char 28, zone 4 gives min(38, 30) = 30.
            const int o = l.first_char, last = l.longest - 10;
            int no = 1;
            switch (z) {
            case 0: no = 1; break;
            case 1: no = std::max(o - 10, 1); break;
            case 2: no = std::max(o - 1, 1); break;
            case 3: no = std::min(o + 1, last); break;
            case 4: no = std::min(o + 10, last); break;
            default: no = std::max(last, 1); break;
            }
            l.first_char = std::max(no, 1);
            return true;
        }
        return false;
    }

    // A chosen name: refused, confirmed and joined with the directory.
    void finish(const std::string& name, std::int32_t& status)
    {
        // Names starting with '/' or '~', and "..", are used as given rather than joined with the
        // directory.
        const bool absolute = !name.empty() && (name[0] == '/' || name[0] == '~');
        const std::string full = absolute || name == ".." ? name : joined(name);
        if (has_control(full)) {
            // A macro line must never be split into several answers.
            gs_warn(true, {" !!! FILE NAMES MAY NOT HOLD CONTROL CHARACTERS !!!"}, status);
            // The entry is cleared and the widget redrawn, and the dialogue stays open.
            entry.clear();
            draw(status);
            return;
        }
        if (mode == GS_SELECT_EXISTING) {
            // Only an existing regular file is an input file.
            int rs = 0;
            std::string path;
            io_trans_path(full, rs, path, status);
            std::error_code error;
            // The translated path is used when io_trans_path gives RS 0, and otherwise the name as
            // given; an error from the status query is reported as a missing file.
            const auto kind = std::filesystem::status(rs == 0 ? path : full, error).type();
            if (kind != std::filesystem::file_type::regular) {
                gs_warn(true,
                        {kind == std::filesystem::file_type::not_found || error ? " !!! FILE DOES NOT EXIST !!!"
                                                                                : " !!! NOT A REGULAR FILE !!!"},
                        status);
                entry.clear();
                // After a refusal the files are listed again and drawn, and the dialogue stays
                // open.
                rebuild_files(status, true);
                return;
            }
        }
        if (confirm) {
            // The question shows the name as chosen, not the joined path, and is cut to 256
            // characters.
            std::string question = "File Selection O.K. ? :   " + name;
            if (question.size() > 256) question.resize(256);
            const std::string help[1] = {"Enter \"YES\" if the choice is O.K."};
            const std::string error[1] = {"Click on \"YES\" or \"NO\""};
            bool yes = true;
            gs_inpl(false, false, true, true, question, 1, help, 1, error, yes, status);
            // An escape in the confirmation counts as NO and resets the status; NO redraws and
            // keeps the dialogue open.
            if (status == STATUS_ESCAPE) {
                st_def_system(status);
                yes = false;
            }
            if (status != STATUS_GOOD) return;
            if (!yes) {
                draw(status);
                return;
            }
        }
        // The full path is kept, and END chosen stops the event loop.
        file_name = full;
        end = End::chosen;
    }

    // Return (TAB false) or Tab with a non-empty entry.
    void typed(bool tab, std::int32_t& status)
    {
        const std::string before = directory;
        int code = 0;
        bool is_file = false;
        // io_changedir can change DIRECTORY and rewrite ENTRY; CODE and IS_FILE describe what it
        // found. Code 1 is reported as a missing file or wrong path, and code 2 as bad syntax.
        io_changedir(directory, entry, code, is_file, status);
        if (status != STATUS_GOOD) return;
        entry = std::string(io_used(entry));
        // A new directory is listed and drawn before anything else.
        if (directory != before && !rebuild(status)) return;
        // A missing file is reported only on Return, and not in the output or new modes, where a
        // missing name is what is wanted.
        if (!tab && code == 1 && mode != GS_SELECT_OUTPUT && mode != GS_SELECT_NEW)
            gs_warn(true, {" !!! FILE DOES NOT EXIST, OR WRONG PATH !!!"}, status);
        if (!tab && code == 2) gs_warn(true, {" BAD FILE PATH SYNTAX"}, status);
        if (status != STATUS_GOOD) return;

        const bool moved_into_directory = code == 0 && !is_file;
        // A Tab that did not land in a directory completes the entry; completion can end the
        // dialogue when descending into a directory fails.
        if (tab && !moved_into_directory) {
            complete(status);
            if (status != STATUS_GOOD || end != End::open) return;
        }
        if (moved_into_directory) {
            if (directory == before) rebuild(status); // "." lists the directory again
        } else if ((code == 0 && is_file) || (code == 1 && (mode == GS_SELECT_OUTPUT || mode == GS_SELECT_NEW))) {
            bool accepted = true;
            // GS_SELECT_EXISTING needs at least one matching file in the whole directory,
            // GS_SELECT_NEW needs none, and other modes accept any name.
            if (mode == GS_SELECT_EXISTING) accepted = matching_files(entry, status) >= 1;
            if (mode == GS_SELECT_NEW) accepted = matching_files(entry, status) == 0;
            if (status != STATUS_GOOD) return;
            if (accepted) {
                finish(entry, status);
            } else {
                gs_warn(true,
                        {mode == GS_SELECT_EXISTING ? " !!! FILE DOES NOT EXIST !!!"
                                                    : " !!! FILE MUST NOT ALREADY EXIST !!!"},
                        status);
                entry.clear();
                rebuild_files(status, true);
            }
        }
    }

    void complete(std::int32_t& status)
    {
        Lists& ls = the_lists();
        NameList& f = ls.files;
        NameList& d = ls.dirs;
        if (previous_tab && entry == entry_after_tab) {
            // A second Tab shows only the names the first one matched.
            int n = 0;
            // The flags left by the previous match are counted, and the file list is narrowed to
            // those names and scrolled to its top.
            for (int i = 0; i < f.count; ++i) n += f.ok[static_cast<std::size_t>(i)] ? 1 : 0;
            f.shown = n;
            if (n >= 1) io_filesorder(MAX_FILES, f.count, f.start.data(), f.packed, n, f.ok.get(), f.order.data(), status);
            layout.files.first_line = layout.files.first_char = 1;
            draw(status);
        } else {
            // An entry "da" gives the pattern "da*".
            const std::string pattern = trimmed(entry) + "*";
            int nf = 0, nd = 0;
            // Every flag is set before matching, so each Tab matches the full lists and not an
            // earlier narrowing.
            for (int i = 0; i < f.count; ++i) f.ok[static_cast<std::size_t>(i)] = true;
            for (int i = 0; i < d.count; ++i) d.ok[static_cast<std::size_t>(i)] = true;
            if (f.count >= 1) io_filesmatch(MAX_FILES, f.count, f.start.data(), f.packed, pattern, f.ok.get(), nf, status);
            if (d.count >= 1) io_filesmatch(MAX_DIRS, d.count, d.start.data(), d.packed, pattern, d.ok.get(), nd, status);
            if (status != STATUS_GOOD) return;
            // A single match fills the entry when it is a file; when it is a directory, the entry
            // is emptied and the dialogue descends into it.
            if (nf + nd == 1) {
                const NameList& l = nf == 1 ? f : d;
                std::string name;
                for (int i = 1; i <= l.count; ++i)
                    if (l.ok[static_cast<std::size_t>(i - 1)]) name = std::string(l.name(i));
                if (nf == 1) {
                    entry = name;
                } else {
                    entry.clear();
                    descend(name, status);
                }
            } else {
                // With several matches the entry becomes their common prefix, so "da" with data1
                // and data2 gives "data". With no match, gs_subfile returns early and the entry
                // stays as typed.
                gs_subfile(MAX_FILES, f.count, f.start.data(), f.packed, f.ok.get(), nf, MAX_DIRS, d.count,
                           d.start.data(), d.packed, d.ok.get(), nd, entry, status);
                entry = std::string(io_used(entry));
            }
        }
        // Saved so that the next Tab can tell whether the entry is unchanged.
        entry_after_tab = entry;
    }

    void clicked(float x, float y, std::int32_t& status)
    {
        Lists& ls = the_lists();
        bool in_menu = false;
        int item = 0;
        gs_cal_menuchoice(x, y, in_menu, item, status);
        // The menu is tested first, then the two buttons, then the list text boxes, then the
        // scroll bars.
        if (item >= 1 && item <= 6) return command(MENU[item - 1], status);
        if (inside(layout.up_dir, x, y)) return command("UP", status);
        if (inside(layout.update, x, y)) return command("UPDATE", status);
        int row = 0;
        // The text boxes are shrunk to leave room for the bars, so a click on a bar reaches the
        // scroll tests below.
        if (ls.dirs.shown >= 1 && inside(layout.dirs.text_box, x, y)) {
            const int k = clicked_row(layout.dirs, y, row);
            // A click below the last name gives a position past SHOWN and is ignored.
            if (k >= 1 && k <= ls.dirs.shown) {
                const std::string name(ls.dirs.shown_name(k));
                // The name is highlighted before descending, so the click shows until the list is
                // drawn again.
                highlight(layout.dirs, row, name, status);
                descend(name, status);
            }
            return;
        }
        if (ls.files.shown >= 1 && inside(layout.files.text_box, x, y)) {
            const int k = clicked_row(layout.files, y, row);
            if (k >= 1 && k <= ls.files.shown) {
                const std::string name(ls.files.shown_name(k));
                highlight(layout.files, row, name, status);
                finish(name, status);
            }
            return;
        }
        if (scroll(layout.files, ls.files.shown, x, y)) {
            draw_slist(layout.files, ls.files, "NO SELECTED FILES", status);
            gs_update(status);
            return;
        }
        if (scroll(layout.dirs, ls.dirs.shown, x, y)) {
            draw_slist(layout.dirs, ls.dirs, "NO SUB-DIRECTORIES", status);
            gs_update(status);
            return;
        }
        int dform = 0, dmenu = 0;
        float width = 0.0f;
        gs_inq_doc_control(dform, dmenu, width, status);
        // A click on nothing else prints the widget when gs_inq_doc_control reports DFORM 1.
        if (dform == 1) print(status);
    }

    // The widget printed as a documentation aid.
    void print(std::int32_t& status)
    {
        bool open = false;
        // The widget and the entry box with its label are drawn to the print output only when
        // gs_on_print opened it; the widget is drawn again either way.
        gs_on_print(true, open, status);
        if (status == STATUS_GOOD && open) {
            draw(status);
            const auto& e = layout.entry;
            const float eh = e[3] - e[1];
            gs_fillstyle(1, GS_YELLOW, status);
            gs_rectangle(e[0], e[1], e[2], e[3], true, true, status);
            if (eh > 0.0f) {
                gs_textstyle(1, GS_BLUE, eh / 9.0f, 1.0f, 0.0f, 1, 1, 3, 0.0f, 1.0f, status);
                tg_text(e[0] + (e[2] - e[0]) / 50.0f, e[1] + 5.0f * eh / 9.0f, "File Name (Optional)", status);
            }
            gs_off_print(status);
            gs_close_ps(status);
        }
        draw(status);
    }

    void command(const std::string& c, std::int32_t& status)
    {
        if (c == "CANCEL") {
            // Ends the dialogue with no name.
            end = End::cancelled;
        } else if (c == "?") {
            gs_message(6, 6, MENU_HELP, status);
            draw(status);
        } else if (c == "UP") {
            // The button is drawn with a negative bevel, then a positive one, each flushed, before
            // the climb.
            draw_button(layout.up_dir, -layout.bevel, "UP DIR", status);
            gs_update(status);
            draw_button(layout.up_dir, layout.bevel, "UP DIR", status);
            gs_update(status);
            int retstat = 0;
            io_up_directory(directory, retstat, status);
            // Code 1 means the directory is already the root; it is kept and the widget redrawn.
            if (retstat == 1) {
                gs_warn(true, {"WARNING: You can't go above the \"root\" directory"}, status);
                draw(status);
            } else {
                rebuild(status);
            }
        } else if (c == "UPDATE") {
            draw_button(layout.update, -layout.bevel, "UPDATE", status);
            gs_update(status);
            rebuild(status);
        } else if (c == "HELP") {
            if (num_info >= 1) gs_message(num_info, num_info, info, status);
            draw(status);
        } else if (c == "INFO") {
            gs_helpfileselect(true, status);
            draw(status);
        } else if (c == "TYPES") {
            const std::string help[1] = {"Enter file extension (no .)"};
            const std::string error[1] = {"Enter valid characters"};
            // The current first extension is offered as the default.
            std::string answer = kept.file_types[0];
            gs_inpc(true, "ENTER FILE EXTENSION TYPE TO SELECT", 1, help, 1, error, 1, answer, status);
            // An escape resets the status and returns to the widget with nothing changed.
            if (status == STATUS_ESCAPE) {
                st_def_system(status);
                return draw(status);
            }
            if (status != STATUS_GOOD) return;
            // Up to 20 characters are kept, and an empty answer turns filtering off; only the file
            // list is rebuilt, and the directory list stays as it was.
            const std::string type = trimmed(answer).substr(0, 20);
            kept.file_types[0] = type;
            kept.num_filetypes = type.empty() ? 0 : 1;
            kept.info[4] = type.empty() ? "<ALL PERMITTED>" : "." + type;
            rebuild_files(status, true);
        } else if (c == "FILTER") {
            const std::string help[1] = {"Enter pattern, using asterisks as wild-cards"};
            const std::string error[1] = {"Enter valid characters"};
            std::string answer = kept.pattern;
            gs_inpc(true, "ENTER FILE NAME PATTERN TO MATCH", 1, help, 1, error, 1, answer, status);
            if (status == STATUS_ESCAPE) {
                st_def_system(status);
                return draw(status);
            }
            if (status != STATUS_GOOD) return;
            // Up to 80 characters are kept, and an empty answer turns filtering off.
            kept.pattern = trimmed(answer).substr(0, 80);
            kept.info[5] = kept.pattern.empty() ? "<NO FILTERING>" : kept.pattern;
            rebuild_files(status, true);
        }
    }

    // One window event.
    void event(std::int32_t& status)
    {
        const auto& e = layout.entry;
        // The entry text is a fifth of the entry box high.
        gs_textstyle(1, GS_BLUE, (e[3] - e[1]) / 5.0f, 1.0f, 0.0f, 1, 1, 1, 0.0f, 1.0f, status);
        gs_fillstyle(1, GS_YELLOW, status);
        int type = -99, wk = 0;
        float x = 0.0f, y = 0.0f;
        // The current entry is offered for editing.
        std::string line = entry;
        tg_inp_event(1, 1, true, "File Name (Optional)", true, e[0], e[1], e[2], e[3], type, wk, line, x, y, status);
        if (status != STATUS_GOOD) return;
        const bool tab_before = previous_tab;
        // Cleared first, so any event other than Tab breaks a Tab pair; for typed entries it is
        // put back so that complete can read it.
        previous_tab = false;
        // Type 0 is a click at X, Y; type 1 keeps the edited line and redraws; types 2 and 3 are
        // typed entries, 3 being Tab.
        if (type == 0) {
            entry = line;
            clicked(x, y, status);
        } else if (type == 1) {
            entry = line;
            draw(status);
        } else if (type == 2 || type == 3) {
            entry = std::string(io_used(line));
            // A blank entry is ignored, and previous_tab stays false.
            if (trimmed(entry).empty()) return;
            previous_tab = tab_before; // read by the completion
            typed(type == 3, status);
            previous_tab = type == 3;
        } else {
            end = End::cancelled; // no window to wait on
        }
    }
};

// Under macro replay: the name is the answer to "FILE NAME".
void replayed(int& retstat, std::string& file_name, std::int32_t& status)
{
    // The recording state is read so it can be switched off around the question and put back
    // afterwards.
    bool recording = false;
    io_inq_macrorecording(recording, status);
    const std::string help[1] = {"Enter file name"};
    const std::string error[1] = {"Enter valid text"};
    while (status == STATUS_GOOD) {
        std::string name = " ";
        int length = 0;
        // With recording off, the question records nothing itself; the answer, or the cancel
        // marker, is recorded below instead.
        io_set_macrorecording(false, status);
        io_inps(true, "FILE NAME", 1, help, 1, error, 1, length, name, status);
        std::int32_t own = STATUS_GOOD;
        // Put back under a status of its own, so it is restored even after the question failed.
        io_set_macrorecording(recording, own);
        // An escape gives RETSTAT 1 and records the same cancel marker as a CANCEL in the window.
        if (status == STATUS_ESCAPE) {
            st_def_system(status);
            retstat = 1;
            if (recording) io_record_line("\\\\", status);
            return;
        }
        if (status == STATUS_NO_ANSWER) {
            // An assignment is no answer: ask again while the macro goes on.
            bool still = false;
            std::int32_t check = STATUS_GOOD;
            io_inq_inmacro(still, check);
            // When the macro has ended, the status stays STATUS_NO_ANSWER, and gs_fileselection
            // then hands over to the window.
            if (!still) return;
            st_def_system(status);
            continue;
        }
        if (status != STATUS_GOOD) return;
        // A name with control characters is refused, and the question is asked again.
        if (has_control(name)) {
            io_write("WARNING: A file name may not hold control characters; it is refused", status);
            continue;
        }
        file_name = std::string(io_used(name));
        retstat = 0;
        // The recorded line is the name without its leading blanks.
        if (recording) io_record_line(trimmed(file_name), status);
        return;
    }
}

} // namespace

void gs_fileselection_reset_for_tests()
{
    // Drops the lists, the remembered directories and filters, and the layout, so the next call
    // starts fresh.
    lists.reset();
    kept = Remembered{};
    layout = GsDbFileselection{};
}

void gs_inq_db_fileselection(GsDbFileselection& record, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_DB_FILESELECTION V0.1 ")) return;
    // The layout of the last drawing, or default values before any drawing.
    record = layout;
}

void gs_inq_fileselection_state(std::string& input_directory, std::string& output_directory, std::string& extension,
                                std::string& pattern, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_FILESELECTION_STATE V0.1 ")) return;
    // Undefined directories come back empty; the extension is the first remembered type, or empty
    // when none is set.
    input_directory = kept.input_defined ? kept.input_directory : std::string();
    output_directory = kept.output_defined ? kept.output_directory : std::string();
    extension = kept.num_filetypes > 0 ? kept.file_types[0] : std::string();
    pattern = kept.pattern;
}

void gs_subfile(int file_max, int file_count, const int file_start[], const std::string& files, const bool files_ok[],
                int files_selected, int dir_max, int dir_count, const int dir_start[], const std::string& directories,
                const bool dirs_ok[], int dirs_selected, std::string& entry, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SUBFILE V0.2 ";
    if (st_bad(status, pos)) return;
    // A FILE_MAX below 2 is an error.
    if (file_max < 2) return st_error(status, ST_GS + 5, pos);
    // With nothing selected, ENTRY is left untouched.
    if (files_selected + dirs_selected < 1) return;
    bool first = true;
    std::string prefix;
    auto take = [&](int max, int count, const int start[], const std::string& packed, const bool ok[]) {
        // The loop is bounded by both COUNT and MAX, and names with inconsistent offsets are
        // skipped.
        for (int i = 1; i <= std::min(count, max); ++i) {
            if (!ok[i - 1]) continue;
            const int from = start[i - 1], to = start[i];
            if (from < 1 || to < from || static_cast<std::size_t>(to - 1) > packed.size()) continue;
            const std::string_view name = std::string_view(packed).substr(static_cast<std::size_t>(from - 1),
                                                                          static_cast<std::size_t>(to - from));
            // The first selected name seeds the prefix, and each later name cuts it to their
            // shared start. For example, "data1", "data2" and "dat" give "dat".
            if (first) {
                prefix = std::string(name);
                first = false;
                continue;
            }
            std::size_t n = 0;
            while (n < prefix.size() && n < name.size() && prefix[n] == name[n]) ++n;
            prefix.resize(n);
        }
    };
    take(file_max, file_count, file_start, files, files_ok);
    take(dir_max, dir_count, dir_start, directories, dirs_ok);
    // ENTRY is replaced by the prefix; when no selected name had valid offsets, it becomes empty.
    entry = prefix;
}

void gs_fileselection(int max_prompt, int num_prompt, const std::string prompt[], int max_info, int num_info,
                      const std::string info[], int selection_mode, bool confirm_choice, int& retstat,
                      std::string& file_name, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_FILESELECTION V0.9 ";
    // No name unless one is chosen.
    retstat = 1;
    if (st_bad(status, pos)) return;
    // Capacities below 1 and counts outside 0 to their capacity are errors.
    if (max_prompt < 1 || max_info < 1) return st_error(status, ST_GS + 1, pos);
    if (num_prompt < 0 || num_prompt > max_prompt || num_info < 0 || num_info > max_info)
        return st_error(status, ST_GS + 5, pos);

    bool replay = false;
    // Under macro replay the name is read from the macro, and FILE_NAME changes only on success;
    // only STATUS_NO_ANSWER, an ended macro, goes on to the window.
    io_inq_inmacro(replay, status);
    if (replay) {
        std::string name = file_name;
        replayed(retstat, name, status);
        if (status == STATUS_GOOD && retstat == 0) file_name = name;
        if (status != STATUS_NO_ANSWER) return;
        // The macro has ended: the window takes over.
        st_def_system(status);
        io_write("INFO: Control returned to graphics window ", status);
    }

    // Start: the nested questions record nothing; page coordinates.
    bool recording = false;
    // The recording state is restored at the end under a status of its own.
    io_inq_macrorecording(recording, status);
    io_set_macrorecording(false, status);
    // The caller's data window, viewport, dddr and dgpp rectangles, drawn menu and menu layout are
    // saved here and put back at the end, whatever ended the dialogue.
    float dddr[4] = {}, dgpp[4] = {};
    gs_inq_dddr(dddr[0], dddr[1], dddr[2], dddr[3], status);
    gs_inq_dgpp(dgpp[0], dgpp[1], dgpp[2], dgpp[3], status);
    GsDrawnMenu caller_menu;
    gs_inq_drawn_menu(caller_menu, status);
    int fill = 0, columns = 1, title_width = 40, item_width = 20;
    gs_inq_menulayout(fill, columns, title_width, item_width, status);
    // The dialogue draws in page coordinates from 0 to 1.
    tg_datawindow(0.0f, 0.0f, 1.0f, 1.0f, status);
    tg_viewport(0.0f, 0.0f, 1.0f, 1.0f, status);
    gs_set_dddr(0.0f, 0.0f, 1.0f, 1.0f, status);
    gs_set_dgpp(0.0f, 0.0f, 1.0f, 1.0f, status);

    Dialogue d;
    d.mode = selection_mode;
    d.confirm = confirm_choice;
    d.num_prompt = num_prompt;
    d.prompt = prompt;
    d.num_info = num_info;
    d.info = info;
    // The widget occupies the message area.
    gs_inq_message(d.area[0], d.area[1], d.area[2], d.area[3], status);
    const bool input = selection_mode == GS_SELECT_EXISTING || selection_mode == GS_SELECT_INPUT;
    // The directory list starts at its top, and the file list at the remembered line for its kind,
    // which is clamped when drawn.
    layout.dirs.first_line = layout.dirs.first_char = layout.files.first_char = 1;
    layout.files.first_line = input ? kept.input_line : kept.output_line;
    // Lists are sized for 20 to 25 characters across.
    layout.min_across = 20;
    layout.max_across = 25;

    const std::string name(io_used(file_name));
    d.entry = name;
    if (status == STATUS_GOOD && !name.empty() && name[0] == '/') {
        io_dirpath(name, d.directory, status);
        io_nodirpath(name, d.entry, status);
        // A trailing slash is removed unless the directory is a single character.
        if (d.directory.size() > 1 && d.directory.back() == '/') d.directory.pop_back();
    } else if (status == STATUS_GOOD) {
        int rs = 0;
        io_getcwd(rs, d.directory, status);
        // Without a working directory the dialogue fails before anything is drawn.
        if (rs != 0) {
            io_write("WARNING: Can't find out current directory", status);
            d.end = End::failed;
        }
        // A remembered directory replaces the working directory when one is kept for this mode.
        if (selection_mode == GS_SELECT_EXISTING && kept.input_defined) d.directory = kept.input_directory;
        if (selection_mode >= GS_SELECT_INPUT && selection_mode <= GS_SELECT_NEW && kept.output_defined)
            d.directory = kept.output_directory;
    }
    // The directories first: a directory that is gone is climbed from
    // before its files are listed.
    if (status == STATUS_GOOD && d.end == End::open && d.list_dirs(status) && d.list_files(status)) d.draw(status);

    // Events are read until END leaves open or the status goes bad.
    while (d.end == End::open && status == STATUS_GOOD) {
        d.event(status);
        // A bad status is reported by st_out, and the loop condition then ends the dialogue.
        if (status != STATUS_GOOD) {
            std::int32_t own = STATUS_GOOD;
            io_write("WARNING: Problem in file selection widget, bad internal error status", own);
            st_out(status);
        }
    }

    // The end of the dialogue, whatever ended it.
    tg_datawindow(dddr[0], dddr[1], dddr[2], dddr[3], status);
    tg_viewport(dgpp[0], dgpp[1], dgpp[2], dgpp[3], status);
    gs_set_dddr(dddr[0], dddr[1], dddr[2], dddr[3], status);
    gs_set_dgpp(dgpp[0], dgpp[1], dgpp[2], dgpp[3], status);
    gs_set_drawn_menu(caller_menu, status);
    gs_set_menulayout(fill, columns, title_width, item_width, status);
    std::int32_t own = STATUS_GOOD;
    io_set_macrorecording(recording, own);
    // FAILED also covers a loop left by a bad status while END was still open.
    const bool failed = d.end == End::failed || d.end == End::open;
    // RETSTAT is 0 for a chosen name, 2 for a failed listing, and 1 otherwise.
    if (d.end == End::chosen) {
        file_name = d.file_name;
        retstat = 0;
    } else if (d.end == End::failed) {
        retstat = 2;
    } else {
        retstat = 1;
    }
    // Under a bad status nothing is recorded, logged or remembered.
    if (status != STATUS_GOOD) return;
    if (!failed) {
        // A cancel is recorded as the cancel marker, and a name without its leading blanks.
        if (recording) io_record_line(d.end == End::cancelled ? std::string("\\\\") : trimmed(file_name), status);
        gs_log_line("GUI: FILE SELECTION", status);
        gs_log_line(d.end == End::cancelled ? std::string("<CANCEL>") : "FILE = " + file_name, status);
    }
    // Cut to DIRECTORY_WIDTH characters before it is remembered.
    const std::string directory = d.directory.substr(0, DIRECTORY_WIDTH);
    if (selection_mode == GS_SELECT_EXISTING) {
        // A directory that could not be listed is not offered again.
        kept.input_directory = directory;
        // After a failure the directory is not offered again, and the first line goes back to 1.
        kept.input_defined = !failed;
        kept.input_line = failed ? 1 : layout.files.first_line;
    } else if (selection_mode >= GS_SELECT_INPUT && selection_mode <= GS_SELECT_NEW) {
        kept.output_directory = directory;
        kept.output_defined = !failed;
        kept.output_line = failed ? 1 : layout.files.first_line;
    }
}
