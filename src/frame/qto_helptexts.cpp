// The help texts of the menus: the top menu and each scientific interface,
// the history of important changes and the main help of the keyboard
// interface. Each is a fixed table of lines of one width
// (qto_helptexts_data.cpp), shown in the window's message box in the
// fixed-width font or paged in the terminal.
#include "frame/qto_gui.hpp"
#include "frame/qto_helptexts_data.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"

namespace {

template <std::size_t N>
std::vector<std::string> padded(const char* const (&text)[N], std::size_t width)
{
    std::vector<std::string> lines(text, text + N);
    for (std::string& line : lines)
        if (line.size() < width) line.resize(width, ' ');
    return lines;
}

// The lines of each text, padded to its width.
#define QTO_HELP_TEXT(routine, table, width)                                                                      \
    std::vector<std::string> routine##_lines() { return padded(table, width); }

QTO_HELP_TEXT(guihelp, qto_text_guihelp, 46)
QTO_HELP_TEXT(fithelp, qto_text_2dfithelp, 50)
QTO_HELP_TEXT(fshelp, qto_text_fshelp, 52)
QTO_HELP_TEXT(iphelp, qto_text_iphelp, 49)
QTO_HELP_TEXT(macroshelp, qto_text_macroshelp, 47)
QTO_HELP_TEXT(vornhelp, qto_text_vornhelp, 46)
QTO_HELP_TEXT(pdhelp, qto_text_pdhelp, 50)
QTO_HELP_TEXT(reciprocalhelp, qto_text_reciprocalhelp, 48)
QTO_HELP_TEXT(saxshelp, qto_text_saxshelp, 48)
QTO_HELP_TEXT(vechelp, qto_text_vechelp, 43)
QTO_HELP_TEXT(xtalhelp, qto_text_xtalhelp, 48)
QTO_HELP_TEXT(changes, qto_text_changes, 82)
QTO_HELP_TEXT(help, qto_text_help, 79)

#undef QTO_HELP_TEXT

} // namespace

void qto_show_help(bool gui, const std::vector<std::string>& lines, std::int32_t& status)
{
    if (status != STATUS_GOOD) return;
    const int n = static_cast<int>(lines.size());
    if (!gui) {
        io_text(n, lines.data(), status);
        return;
    }
    int font = 1;
    tg_inq_textfont(font, status);
    tg_textfont(2, status);
    gs_message(n, n, lines.data(), status);
    std::int32_t own = STATUS_GOOD;
    tg_textfont(font, own);
}

// One routine per text: nothing under a bad status (and no position kept).
#define QTO_HELP_ROUTINE(routine, lines)                                                                          \
    void routine(bool gui, std::int32_t& status) { qto_show_help(gui, lines(), status); }

QTO_HELP_ROUTINE(qto_guihelp, guihelp_lines)
QTO_HELP_ROUTINE(qto_gui_2dfithelp, fithelp_lines)
QTO_HELP_ROUTINE(qto_gui_fshelp, fshelp_lines)
QTO_HELP_ROUTINE(qto_gui_iphelp, iphelp_lines)
QTO_HELP_ROUTINE(qto_gui_macroshelp, macroshelp_lines)
QTO_HELP_ROUTINE(qto_gui_vornhelp, vornhelp_lines)
QTO_HELP_ROUTINE(qto_gui_pdhelp, pdhelp_lines)
QTO_HELP_ROUTINE(qto_gui_reciprocalhelp, reciprocalhelp_lines)
QTO_HELP_ROUTINE(qto_gui_saxshelp, saxshelp_lines)
QTO_HELP_ROUTINE(qto_gui_vechelp, vechelp_lines)
QTO_HELP_ROUTINE(qto_gui_xtalhelp, xtalhelp_lines)
QTO_HELP_ROUTINE(qto_changes, changes_lines)
QTO_HELP_ROUTINE(qto_help, help_lines)

#undef QTO_HELP_ROUTINE

std::span<const QtoHelpTable> qto_help_tables()
{
    static const QtoHelpTable tables[] = {
        {"qto_guihelp", qto_guihelp, 46, guihelp_lines},
        {"qto_gui_2dfithelp", qto_gui_2dfithelp, 50, fithelp_lines},
        {"qto_gui_fshelp", qto_gui_fshelp, 52, fshelp_lines},
        {"qto_gui_iphelp", qto_gui_iphelp, 49, iphelp_lines},
        {"qto_gui_macroshelp", qto_gui_macroshelp, 47, macroshelp_lines},
        {"qto_gui_vornhelp", qto_gui_vornhelp, 46, vornhelp_lines},
        {"qto_gui_pdhelp", qto_gui_pdhelp, 50, pdhelp_lines},
        {"qto_gui_reciprocalhelp", qto_gui_reciprocalhelp, 48, reciprocalhelp_lines},
        {"qto_gui_saxshelp", qto_gui_saxshelp, 48, saxshelp_lines},
        {"qto_gui_vechelp", qto_gui_vechelp, 43, vechelp_lines},
        {"qto_gui_xtalhelp", qto_gui_xtalhelp, 48, xtalhelp_lines},
        {"qto_changes", qto_changes, 82, changes_lines},
        {"qto_help", qto_help, 79, help_lines},
    };
    return tables;
}
