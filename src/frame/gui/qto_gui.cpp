// The graphical top menu: "QALTO: SCIENTIFIC INTERFACES". It opens the
// scientific interfaces, the keyboard interface and the macros and log-file
// menu, confirms the end of the session, and explains a bad status that an
// interface returns with the offer to reset it: a menu of the menu engine
// with its own drawing. Keeps the menu's rows (whose last item is "EXIT
// MENU" while the menu runs entered from the keyboard interface) and
// whether any interface has been entered yet.
#include "frame/gui/qto_gui.hpp"
#include "frame/gui/qto_gui_interfaces.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <array>

namespace {

constexpr QtoRedraw BOTH = QtoRedraw::both;

void enter_ip(QtoCall& c);
void enter_pd(QtoCall& c);
void enter_saxs(QtoCall& c);
void keyboard_interface(QtoCall& c);
void macros(QtoCall& c) { qto_gui_macros(c.status); }
void confirm_exit(QtoCall& c);

// The scientific interfaces are rows like any other: one without a
// handler is not part of this build and says so. The last row says where
// it leads: back to the keyboard interface when the menu was entered from
// there ("EXIT MENU"), else out of the session ("EXIT QALTO").
constexpr std::array<QtoMenuRow, QTO_GUI_NUM_ITEMS> top_rows = {{
    {"?", "?: This help text, describing the menu choices", NEED_NOTHING, BOTH, qto_menu_list},
    {"HELP", "HELP: Help text on this graphical menu", NEED_NOTHING, BOTH, qto_menu_help},
    {"2-D FITTING", "2-D FITTING: Versatile fitting of 2-D functions to data", NEED_NOTHING, BOTH, nullptr},
    {"FILE SERIES", "FILE SERIES: Operations on a whole series of files", NEED_NOTHING, BOTH, nullptr},
    {"IMAGE PROCESSING (GENERAL)", "IMAGE PROCESSING (GENERAL): Image I/O, display and manipulation", NEED_NOTHING,
     BOTH, enter_ip},
    {"KEYBOARD INTERFACE", "KEYBOARD INTERFACE: Classic QALTO command line interface", NEED_NOTHING, BOTH,
     keyboard_interface},
    {"MACROS / LOG FILE", "MACROS / LOG FILE: Create and run macros, and create log files", NEED_NOTHING, BOTH,
     macros},
    {"VORN (MULTIPLE 1-D FITTING)", "VORN (MULTIPLE 1-D FITTING): The functionality of VORN program", NEED_NOTHING,
     BOTH, nullptr},
    // The first interface of the run switches the image scaling to weak
    // peaks (gs_set_imagescale(4, 0.0, 1.0)) before it runs.
    {"ON-LINE CRYSTALLOGRAPHY", "ON-LINE CRYSTALLOGRAPHY: Live input, display, and statistics", NEED_NOTHING, BOTH,
     nullptr},
    {"POWDER DIFFRACTION (2-D)", "POWDER DIFFRACTION (2-D): Tilt determination and integration", NEED_NOTHING, BOTH,
     enter_pd},
    {"RECIPROCAL SPACE MAPPING", "RECIPROCAL SPACE MAPPING: Transform series of diff. images", NEED_NOTHING, BOTH,
     nullptr},
    {"SAXS / GISAXS", "SAXS / GISAXS: Small Angle X-ray Scattering / Grazing Incidence", NEED_NOTHING, BOTH,
     enter_saxs},
    {"SET-UP", "SET-UP: Control of general QALTO set-up options", NEED_NOTHING, BOTH, nullptr},
    {"TEST", "TEST: Testing and simulation interface", NEED_NOTHING, BOTH, nullptr},
    {"EXIT QALTO", "EXIT QALTO: Finish QALTO session (au revoir)", NEED_NOTHING, BOTH, confirm_exit},
}};
const QtoMenuEntry scientific_interfaces_entry{"SCIENTIFIC INTERFACES", top_rows};

constexpr const char* EXIT_QALTO = "EXIT QALTO";
constexpr const char* EXIT_QALTO_HELP = "EXIT QALTO: Finish QALTO session (au revoir)";
constexpr const char* EXIT_MENU = "EXIT MENU";
constexpr const char* EXIT_MENU_HELP = "EXIT MENU: Return to keyboard menu";

struct TopMenuState {
    std::array<QtoMenuRow, QTO_GUI_NUM_ITEMS> rows = top_rows;
    bool first = true; // no interface entered yet this run
};

TopMenuState state;

struct Rect {
    float x1 = 0.0f, y1 = 0.0f, x2 = 1.0f, y2 = 1.0f;
};

// What one visit of the top menu keeps: where it was entered from, the
// version text for the keyboard interface, and the regions it draws in.
struct TopMenuVisit {
    std::string_view version;
    bool main_interface;
    Rect gui_region, message;
};

template <std::size_t N>
void prompt_box(int style, const std::array<std::string, N>& lines, const Rect& r, std::int32_t& status)
{
    gs_prompt(style, static_cast<int>(N), static_cast<int>(N), lines.data(), r.x1, r.y1, r.x2, r.y2, status);
}

// The welcome box in the upper half of the message region and the menu in
// its lower half.
void draw_top_menu(QtoCall& c)
{
    if (c.redraw == QtoRedraw::none) return;
    const Rect& message = c.state<TopMenuVisit>().message;
    const float middle = 0.5f * (message.y1 + message.y2);
    const std::array<std::string, 9> welcome = {"", "WELCOME TO QALTO GUI", "", "SELECT SCIENTIFIC INTERFACE", "",
                                                "FROM GIVEN CHOICES", "", "(OR CLICK ON \"HELP\" FOR INFORMATION)",
                                                ""};
    prompt_box(1, welcome, {message.x1, middle, message.x2, message.y2}, c.status);
    gs_set_menulayout(1, 1, 20, 30, c.status);
    const std::string title[1] = {c.title};
    std::array<std::string, QTO_GUI_NUM_ITEMS> items;
    for (std::size_t i = 0; i < items.size(); ++i) items[i] = state.rows[i].name;
    gs_menu(1, 1, title, QTO_GUI_NUM_ITEMS, QTO_GUI_NUM_ITEMS, items.data(), message.x1, message.y1, message.x2,
            middle, c.status);
    gs_update(c.status);
}

// An interface of the top menu; afterwards no interface is the first.
void enter(QtoCall& c, void (*interface)(QtoRun&, std::int32_t&))
{
    interface(c.run, c.status);
    state.first = false;
}
void enter_ip(QtoCall& c) { enter(c, qto_gui_ip); }
void enter_pd(QtoCall& c) { enter(c, qto_gui_pd); }
void enter_saxs(QtoCall& c) { enter(c, qto_gui_saxs); }

// "EXIT QALTO" / "EXIT MENU": the menu is left when confirmed.
void confirm_exit(QtoCall& c)
{
    const TopMenuVisit& v = c.state<TopMenuVisit>();
    const Rect& message = v.message;
    if (!v.main_interface) {
        const std::array<std::string, 7> lines = {"", "", "CONTROL RETURNED TO", "", "KEYBOARD MENU", "", ""};
        prompt_box(0, lines, message, c.status);
        gs_update(c.status);
        c.redraw = QtoRedraw::none;
        return c.leave();
    }
    const std::string bangs(43, '!');
    const std::array<std::string, 7> lines = {bangs, "!!! REQUEST TO EXIT QALTO !!!",
                                              "!!!  ARE YOU REALLY SURE  !!!", bangs, "", "", ""};
    prompt_box(0, lines, {message.x1, message.y1, message.x2, 0.5f * (message.y1 + message.y2)}, c.status);
    const std::string help[1] = {"Enter \"YES\" to finish QALTO session"};
    const std::string error[1] = {"Click on \"YES\" or \"NO\""};
    // No answer (an empty line of a macro) keeps the session.
    bool yes = false;
    gs_inpl(false, false, true, false, "CONFIRM EXIT", 1, help, 1, error, yes, c.status);
    if (c.status != STATUS_GOOD || !yes) return;
    c.redraw = QtoRedraw::none;
    c.leave();
}

// "KEYBOARD INTERFACE": the note on the memory, then the keyboard loop.
void keyboard_interface(QtoCall& c)
{
    const TopMenuVisit& v = c.state<TopMenuVisit>();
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
    Rect r{v.message.x1, v.gui_region.y2, v.message.x2, v.message.y2};
    if (r.y1 >= r.y2) r = v.message;
    prompt_box(0, note, r, c.status);
    const std::string transferred[1] = {"CONTROL TRANSFERRED TO TERMINAL WINDOW"};
    gs_fprompt(1, 1, transferred, c.status);
    gs_update(c.status);
    qto_keyboard(v.version, true, c.run, c.status);
    state.first = false;
}

} // namespace

void qto_gui_menu_items(std::string items[QTO_GUI_NUM_ITEMS], std::string help[QTO_GUI_NUM_ITEMS])
{
    for (std::size_t i = 0; i < QTO_GUI_NUM_ITEMS; ++i) {
        items[i] = state.rows[i].name;
        help[i] = state.rows[i].help;
    }
}

std::span<const QtoMenuRow> qto_gui_rows()
{
    return state.rows;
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

    // An outer menu gets its own last item back when an inner one returns.
    QtoMenuRow& last = state.rows.back();
    const QtoMenuRow outer = last;
    last.name = main_interface ? EXIT_QALTO : EXIT_MENU;
    last.help = main_interface ? EXIT_QALTO_HELP : EXIT_MENU_HELP;

    TopMenuVisit visit{version, main_interface, {}, {}};
    gs_inq_guiregion(visit.gui_region.x1, visit.gui_region.y1, visit.gui_region.x2, visit.gui_region.y2, status);
    gs_inq_message(visit.message.x1, visit.message.y1, visit.message.x2, visit.message.y2, status);

    QtoMenu menu;
    menu.title = "QALTO: SCIENTIFIC INTERFACES";
    menu.rows = state.rows;
    menu.help = qto_guihelp;
    menu.presenter = QtoPresenter::window;
    menu.ask_reset = true;
    menu.present = draw_top_menu;
    std::string display_type;
    QtoCall c = qto_call(run, display_type, true, status);
    c.own = &visit;
    qto_menu_run(menu, c);
    last = outer;
}
