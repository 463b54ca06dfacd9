// The help texts of the menus: the top menu and each scientific interface,
// the history of important changes and the main help of the keyboard
// interface. Each is a fixed table of lines of one width
// (qto_helptexts_data.cpp), shown in the window's message box in the
// fixed-width font or paged in the terminal.
#include "frame/gui/qto_gui.hpp"
#include "frame/qto_helptexts_data.hpp"
#include "frame/keyboard/qto_keyboard.hpp"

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

// Words of TEXT filled into lines of at most WIDTH characters, the first
// line starting with FIRST, the others with REST.
std::vector<std::string> wrap(std::string_view text, std::size_t width, const std::string& first,
                              const std::string& rest)
{
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        start = end + 1;
        if (word.empty()) continue;
        const std::string& indent = lines.empty() ? first : rest;
        if (line.empty())
            line = indent + std::string(word);
        else if (line.size() + 1 + word.size() <= width)
            line += " " + std::string(word);
        else {
            lines.push_back(line);
            line = rest + std::string(word);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The part of the main help that explains each command, made from the
// command table so that it says what the dispatcher does: the command's
// explanation, what it needs, what is offered after it and the shortest
// form that selects it.
std::vector<std::string> command_sections(std::size_t width)
{
    constexpr std::pair<QtoNeeds, const char*> need_texts[] = {
        {NEED_GRAPHICS, "the graphics window"},
        {NEED_DATA, "current data"},
        {NEED_MEMORY, "data stored in the memory"},
        {NEED_ROI_IN_MEMORY, "the ROI inside the memory's defined region"},
        {NEED_MEMORY_ARRAYS, "the memory arrays"},
        {NEED_VARIANCES, "the variance arrays"},
    };
    const QtoMenuRow* table = qto_command_table();
    std::vector<std::string> lines;
    for (int i = 0; i < QTO_NUM_COMMANDS; ++i) {
        const QtoMenuRow& c = table[i];
        const std::string_view name = c.name;
        lines.push_back("\"" + std::string(name) + "\"");
        std::string_view explanation = c.help;
        if (const std::size_t colon = explanation.find(": "); colon != std::string_view::npos)
            explanation.remove_prefix(colon + 2);
        for (std::string& l : wrap(explanation, width, "    ", "    ")) lines.push_back(std::move(l));

        std::string needs;
        for (const auto& [need, text] : need_texts) {
            if ((c.needs & need) == 0) continue;
            if (!needs.empty()) needs += "; ";
            needs += text;
        }
        if (needs.empty()) needs = "nothing";
        for (std::string& l : wrap("Needs: " + needs + ".", width, "    ", "           "))
            lines.push_back(std::move(l));

        std::string next;
        if (qto_next_is_same(c))
            next = "the same command again";
        else if (qto_next_is_display(c))
            next = "the display command (\"IMAGE\" or \"PLOT DATA\")";
        else
            next = "\"" + std::string(c.next.command) + "\"";
        lines.push_back("    Next command offered: " + next);

        std::size_t k = 1;
        for (; k < name.size(); ++k) {
            int matches = 0;
            for (int j = 0; j < QTO_NUM_COMMANDS; ++j)
                if (std::string_view(table[j].name).starts_with(name.substr(0, k))) ++matches;
            if (matches == 1) break;
        }
        lines.push_back("    Shortest form: \"" + std::string(name.substr(0, k)) + "\"");
        lines.emplace_back();
    }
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

std::vector<std::string> help_lines()
{
    constexpr std::size_t width = 79;
    std::vector<std::string> lines = padded(qto_text_help_intro, width);
    for (std::string& l : command_sections(width)) {
        l.resize(width, ' ');
        lines.push_back(std::move(l));
    }
    for (std::string& l : padded(qto_text_help_end, width)) lines.push_back(std::move(l));
    return lines;
}

#undef QTO_HELP_TEXT

} // namespace

// One routine per text: nothing under a bad status (and no position kept).
#define QTO_HELP_ROUTINE(routine, lines)                                                                          \
    void routine(bool gui, std::int32_t& status) { gs_show_help(gui, lines(), status); }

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
