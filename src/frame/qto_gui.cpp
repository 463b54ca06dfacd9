// The graphical top menu: "QALTO: SCIENTIFIC INTERFACES". It opens the
// scientific interfaces, the keyboard interface and the macros and log-file
// menu, confirms the end of the session, and explains a bad status that an
// interface returns with the offer to reset it. Keeps the menu table (whose
// last item becomes "EXIT MENU" once the menu is entered from the keyboard
// interface) and whether any interface has been entered yet.
#include "frame/qto_gui.hpp"
#include "frame/qto_gui_interfaces.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <array>

namespace {

using Interface = void (*)(QtoRun& run, std::int32_t& status);

struct TopMenuState {
    std::array<std::string, QTO_GUI_NUM_ITEMS> items = {
        "?", "HELP", "2-D FITTING", "FILE SERIES", "IMAGE PROCESSING (GENERAL)", "KEYBOARD INTERFACE",
        "MACROS / LOG FILE", "VORN (MULTIPLE 1-D FITTING)", "ON-LINE CRYSTALLOGRAPHY", "POWDER DIFFRACTION (2-D)",
        "RECIPROCAL SPACE MAPPING", "SAXS / GISAXS", "SET-UP", "TEST", "EXIT QALTO"};
    std::array<std::string, QTO_GUI_NUM_ITEMS> help = {
        "?: This help text, describing the menu choices",
        "HELP: Help text on this graphical menu",
        "2-D FITTING: Versatile fitting of 2-D functions to data",
        "FILE SERIES: Operations on a whole series of files",
        "IMAGE PROCESSING (GENERAL): Image I/O, display and manipulation",
        "KEYBOARD INTERFACE: Classic QALTO command line interface",
        "MACROS / LOG FILE: Create and run macros, and create log files",
        "VORN (MULTIPLE 1-D FITTING): The functionality of VORN program",
        "ON-LINE CRYSTALLOGRAPHY: Live input, display, and statistics",
        "POWDER DIFFRACTION (2-D): Tilt determination and integration",
        "RECIPROCAL SPACE MAPPING: Transform series of diff. images",
        "SAXS / GISAXS: Small Angle X-ray Scattering / Grazing Incidence",
        "SET-UP: Control of general QALTO set-up options",
        "TEST: Testing and simulation interface",
        "EXIT QALTO: Finish QALTO session (au revoir)"};
    bool first = true; // no interface entered yet this run
};

TopMenuState state;

// The scientific interfaces by item. A null entry is an interface that is
// not part of this build: the item says so and changes nothing.
struct InterfaceRow {
    const char* item;
    Interface run;
    bool weak_peaks_first; // the first interface of the run: weak-peak scaling
};

constexpr InterfaceRow interface_rows[] = {
    {"2-D FITTING", nullptr, false},
    {"FILE SERIES", nullptr, false},
    {"IMAGE PROCESSING (GENERAL)", qto_gui_ip, false},
    {"POWDER DIFFRACTION (2-D)", qto_gui_pd, false},
    {"RECIPROCAL SPACE MAPPING", nullptr, false},
    {"SAXS / GISAXS", qto_gui_saxs, false},
    {"SET-UP", nullptr, false},
    {"TEST", nullptr, false},
    {"VORN (MULTIPLE 1-D FITTING)", nullptr, false},
    {"ON-LINE CRYSTALLOGRAPHY", nullptr, true},
};

struct Rect {
    float x1 = 0.0f, y1 = 0.0f, x2 = 1.0f, y2 = 1.0f;
};

template <std::size_t N>
void prompt_box(int style, const std::array<std::string, N>& lines, const Rect& r, std::int32_t& status)
{
    gs_prompt(style, static_cast<int>(N), static_cast<int>(N), lines.data(), r.x1, r.y1, r.x2, r.y2, status);
}

void draw_top_menu(const Rect& message, std::int32_t& status)
{
    const float middle = 0.5f * (message.y1 + message.y2);
    const std::array<std::string, 9> welcome = {"", "WELCOME TO QALTO GUI", "", "SELECT SCIENTIFIC INTERFACE", "",
                                                "FROM GIVEN CHOICES", "", "(OR CLICK ON \"HELP\" FOR INFORMATION)",
                                                ""};
    prompt_box(1, welcome, {message.x1, middle, message.x2, message.y2}, status);
    gs_set_menulayout(1, 1, 20, 30, status);
    const std::string title[1] = {"QALTO: SCIENTIFIC INTERFACES"};
    gs_menu(1, 1, title, QTO_GUI_NUM_ITEMS, QTO_GUI_NUM_ITEMS, state.items.data(), message.x1, message.y1,
            message.x2, middle, status);
    gs_update(status);
}

// "EXIT QALTO" / "EXIT MENU": true when the menu is left.
bool confirm_exit(bool main_interface, const Rect& message, std::int32_t& status)
{
    if (!main_interface) {
        const std::array<std::string, 7> lines = {"", "", "CONTROL RETURNED TO", "", "KEYBOARD MENU", "", ""};
        prompt_box(0, lines, message, status);
        gs_update(status);
        return true;
    }
    const std::string bangs(43, '!');
    const std::array<std::string, 7> lines = {bangs, "!!! REQUEST TO EXIT QALTO !!!",
                                              "!!!  ARE YOU REALLY SURE  !!!", bangs, "", "", ""};
    prompt_box(0, lines, {message.x1, message.y1, message.x2, 0.5f * (message.y1 + message.y2)}, status);
    const std::string help[1] = {"Enter \"YES\" to finish QALTO session"};
    const std::string error[1] = {"Click on \"YES\" or \"NO\""};
    // No answer (an empty line of a macro) keeps the session.
    bool yes = false;
    gs_inpl(false, false, true, false, "CONFIRM EXIT", 1, help, 1, error, yes, status);
    return status == STATUS_GOOD && yes;
}

// "KEYBOARD INTERFACE": the note on the memory, then the keyboard loop.
void keyboard_interface(std::string_view version, QtoRun& run, const Rect& gui_region, const Rect& message,
                        std::int32_t& status)
{
    const std::array<std::string, 15> note = {"",
                                              "NOTE: WITHIN THE KEYBOARD MENU MANY",
                                              "OPERATIONS PRODUCE OUTPUT IN THE MEMORY",
                                              "AND \"EXCHANGE\" MUST BE USED TO RECOVER",
                                              "THE RESULT. (THIS IS DONE AUTOMATICALLY",
                                              "WITHIN THE \"GRAPHICAL USER INTERFACE\").",
                                              "\"EXCHANGE\" IS USUALLY THE DEFAULT",
                                              "COMMAND AFTER SUCH OPERATIONS. HOWEVER",
                                              "\"SIMPLE\" COMMANDS PRODUCE OUTPUT IN THE",
                                              "CURRENT DATA ARRAY. \"PLOT\" OR \"IMAGE\"",
                                              "IS OFTEN THE DEFAULT COMMAND.  THE",
                                              "TABLES AT THE END OF THE REFERENCE MANUAL",
                                              "DESCRIBE THE OUTPUT OF ALL COMMANDS AND",
                                              "SHOULD BE USED WHEN THIS NOT CLEAR.",
                                              ""};
    Rect r{message.x1, gui_region.y2, message.x2, message.y2};
    if (r.y1 >= r.y2) r = message;
    prompt_box(0, note, r, status);
    const std::string transferred[1] = {"CONTROL TRANSFERRED TO TERMINAL WINDOW"};
    gs_fprompt(1, 1, transferred, status);
    gs_update(status);
    qto_keyboard(version, true, run, status);
}

} // namespace

void qto_gui_menu_items(std::string items[QTO_GUI_NUM_ITEMS], std::string help[QTO_GUI_NUM_ITEMS])
{
    for (std::size_t i = 0; i < QTO_GUI_NUM_ITEMS; ++i) {
        items[i] = state.items[i];
        help[i] = state.help[i];
    }
}

void qto_gui_state_reset_for_tests()
{
    state = TopMenuState{};
}

void qto_gui(std::string_view version, bool main_interface, QtoRun& run, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_GUI V0.24 ";
    if (st_bad(status, pos)) return;
    const QtoComArrays& com = qto_com_arrays();
    if (com.xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (com.ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);

    // The last item says where it leads: back to the keyboard interface
    // when the menu was entered from there, else out of the session. An
    // outer menu gets its own item back when an inner one returns.
    const std::string outer_item = state.items.back(), outer_help = state.help.back();
    if (main_interface) {
        state.items.back() = "EXIT QALTO";
        state.help.back() = "EXIT QALTO: Finish QALTO session (au revoir)";
    } else {
        state.items.back() = "EXIT MENU";
        state.help.back() = "EXIT MENU: Return to keyboard menu";
    }
    Rect gui_region, message;
    gs_inq_guiregion(gui_region.x1, gui_region.y1, gui_region.x2, gui_region.y2, status);
    gs_inq_message(message.x1, message.y1, message.x2, message.y2, status);

    constexpr int input_type = 2;
    bool redraw = true;
    bool going = true;
    while (going) {
        if (redraw) draw_top_menu(message, status);
        redraw = true;
        std::string choice = "null";
        int return_type = 0;
        float x = 0.0f, y = 0.0f;
        gs_inp_menuchoice(QTO_GUI_NUM_ITEMS, QTO_GUI_NUM_ITEMS, state.items.data(), input_type, return_type, choice,
                          x, y, status);

        if (status != STATUS_GOOD || return_type == GS_CHOICE_REDRAW) {
            // Nothing more this cycle.
        } else if (return_type == GS_CHOICE_NOTHING && choice != "null") {
            // The window could not be waited on: asking again would never end.
            io_write("WARNING: No input from the graphics window: the graphical menu is left", status);
            going = false;
        } else if (choice == "null") {
            // No choice (a replayed macro ended at the menu): the menu stands.
            redraw = false;
        } else if (choice == "EXIT QALTO" || choice == "EXIT MENU") {
            if (confirm_exit(main_interface, message, status)) going = false;
        } else if (choice == "?") {
            gs_message(QTO_GUI_NUM_ITEMS, QTO_GUI_NUM_ITEMS, state.help.data(), status);
        } else if (choice == "HELP") {
            qto_guihelp(true, status);
        } else if (choice == "KEYBOARD INTERFACE") {
            keyboard_interface(version, run, gui_region, message, status);
            state.first = false;
        } else if (choice == "MACROS / LOG FILE") {
            qto_gui_macros(status);
        } else {
            for (const InterfaceRow& row : interface_rows) {
                if (choice != row.item) continue;
                if (row.run == nullptr) {
                    qto_gui_warning("NOT YET IMPLEMENTED", status);
                    break;
                }
                if (row.weak_peaks_first && state.first) gs_set_imagescale(4, 0.0f, 1.0f, status);
                row.run(run, status);
                state.first = false;
                break;
            }
        }

        if (status == STATUS_ESCAPE) st_def_system(status);
        st_out(status);
        if (status != STATUS_GOOD && !gs_inp_reset(true, status)) going = false;
    }
    state.items.back() = outer_item;
    state.help.back() = outer_help;
}
