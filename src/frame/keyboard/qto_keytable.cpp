// The keyboard menu: the 135 commands in menu order, each with its help
// line, what it needs before it can run, the command it suggests next and
// its handler (null while its operation is not built), and how the menu
// asks ("Main menu: ENTER COMMAND") and treats a bad status.
#include "frame/keyboard/qto_keycommands.hpp"
#include "frame/keyboard/qto_displaycommands.hpp"
#include "frame/gui/qto_gui.hpp"

namespace {

// Next-command markers: the command just run again, or the display command.
constexpr const char* SAME = QTO_NEXT_SAME;
// qto_next_is_same and qto_next_is_display compare a row's next text with these markers by
// content. A row therefore repeats itself or suggests the display command only when its next field
// holds exactly a marker's text.
constexpr const char* DISPLAY = QTO_NEXT_DISPLAY;

// There is one row per command: name, help line, needs, next command and handler. Needs are bit
// flags joined with |, and the engine tests them in a fixed order. For example, ADD with data but
// no memory fails NEED_MEMORY, which qto_keysub turns into QTO_RC_NO_MEMORY_DATA. Each next text
// is either a marker or the exact name of a row here, such as "GEOMETRY (EXPERIMENT)" or
// "Z-SCALE", so renaming a row means renaming every next that names it. Alias rows such as REBIN
// and RE-BIN, or EXIT and QUIT, share one handler.
constexpr QtoMenuRow table[QTO_NUM_COMMANDS] = {
    {"?", "?: List of available commands and functions",
     NEED_NOTHING, "HELP", qto_menu_list},
    {"ADD", "ADD: Add memory to current data (ROI)",
     NEED_DATA | NEED_MEMORY | NEED_ROI_IN_MEMORY, "FIT", qto_key_add},
    {"ANNOTATION LABEL", "ANNOTATION LABEL: Define or remove annotation labels for graphics",
     NEED_NOTHING, DISPLAY, qto_key_annotation_label},
    {"ASPECT RATIO", "ASPECT RATIO: Control automatic aspect ratio display or not",
     NEED_NOTHING, DISPLAY, qto_key_aspect_ratio},
    {"AUTOCORRELATION", "AUTOCORRELATION: Autocorrelation function of ROI, output in memory",
     NEED_DATA | NEED_MEMORY_ARRAYS, "EXCHANGE", qto_key_autocorrelation},
    {"AXES SCALES", "AXES SCALES: Define start value and increment of X and Y axes",
     NEED_DATA, DISPLAY, qto_key_axes_scales},
    {"BANNER", "BANNER: Draw the start-up banner page", NEED_NOTHING, "MESSAGE", qto_key_banner},
    {"BLOCK COPY", "BLOCK COPY: Copy a block between current data and an internal memory",
     NEED_DATA, SAME, qto_key_block_copy},
    {"BLUR", "BLUR: Box-car smoothing of ROI, output in memory (same as \"SMOOTH\")",
     NEED_DATA | NEED_MEMORY_ARRAYS, "EXCHANGE", qto_key_blur},
    {"BRAGGS' EQUATION", "BRAGGS' EQUATION: Variety of uses of Braggs equation",
     NEED_NOTHING, "GEOMETRY (EXPERIMENT)", qto_key_bragg},
    {"CADD", "CADD: Add a constant to the ROI of the current data",
     NEED_DATA, "CMULTIPLY", qto_key_cadd},
    {"CALCULATOR", "CALCULATOR: Reverse Polish notation calculator",
     NEED_NOTHING, "CALIBRATION", qto_key_calculator},
    {"CALIBRATION", "CALIBRATION: Detector calibration and correction sub-menu",
     NEED_DATA, "EXCHANGE", qto_key_calibration},
    {"CDIVIDE", "CDIVIDE: Divide the ROI of the current data by a constant",
     NEED_DATA, DISPLAY, qto_key_cdivide},
    {"CHANGES", "CHANGES: List of important changes to the program", NEED_NOTHING, SAME, qto_key_changes},
    {"CLEAR DATA", "CLEAR DATA: Set the ROI of the current data to zero",
     NEED_DATA, "SYMMETRIC FUNCTION", qto_key_clear_data},
    {"CLOSE LOG", "CLOSE LOG: Close the log file", NEED_NOTHING, "EXIT", qto_key_close_log},
    {"CMULTIPLY", "CMULTIPLY: Multiply the ROI of the current data by a constant",
     NEED_DATA, "CADD", qto_key_cmultiply},
    {"COLOUR TABLE", "COLOUR TABLE: Choose the colour table for image display",
     NEED_NOTHING, DISPLAY, qto_key_colour_table},
    {"CONCATENATION", "CONCATENATION: Join two texts into a string variable",
     NEED_NOTHING, "DEFINE VARIABLE", qto_key_concatenation},
    {"CONTOUR PLOT", "CONTOUR PLOT: Contour plot of the ROI of the current data",
     NEED_DATA, "PRINT GRAPHICS", qto_key_contour_plot},
    {"CREATE DATA", "CREATE DATA: Create a region of zero data of a given size",
     NEED_NOTHING, "GAUSSIAN", qto_key_create_data},
    {"CURVE STYLES", "CURVE STYLES: Set line, marker and error-bar styles of curves",
     NEED_NOTHING, DISPLAY, qto_key_curve_styles},
    {"DEDUCE FILE SEQUENCE",
     "DEDUCE FILE SEQUENCE: Deduce a file series from its first and last names",
     NEED_NOTHING, "CONCATENATION", qto_key_deduce_file_sequence},
    {"DEFINE VARIABLE", "DEFINE VARIABLE: Define a variable and its value",
     NEED_NOTHING, "MACRO", qto_key_define_variable},
    {"DIFFRACTION PATTERN", "DIFFRACTION PATTERN: Predict and draw a fibre diffraction pattern",
     NEED_NOTHING, "PRINT GRAPHICS", qto_key_diffraction_pattern},
    {"DIMENSIONS", "DIMENSIONS: Change the sizes of the program arrays (data is lost)",
     NEED_NOTHING, "INPUT DATA", qto_key_dimensions},
    {"DISPLAY LIMITS", "DISPLAY LIMITS: Set maximum number of displayable pixels",
     NEED_NOTHING, DISPLAY, qto_key_display_limits},
    {"DIVIDE", "DIVIDE: Divide current data by the memory (ROI)",
     NEED_DATA | NEED_MEMORY | NEED_ROI_IN_MEMORY, "FIT", qto_key_divide},
    {"DRAW CAKE", "DRAW CAKE: Draw the outline of the defined cake region",
     NEED_NOTHING, SAME, qto_key_draw_cake},
    {"END GRAPHICS FILE", "END GRAPHICS FILE: Close the PostScript output file",
     NEED_NOTHING, "PRINT GRAPHICS", qto_key_end_graphics_file},
    {"ENTROPY", "ENTROPY: Entropy and compression figures of the ROI",
     NEED_DATA, "INPUT DATA", qto_key_entropy},
    {"EXCHANGE", "EXCHANGE: Swap current data and memory",
     NEED_DATA | NEED_MEMORY_ARRAYS, DISPLAY, qto_key_exchange},
    {"EXIT", "EXIT: Leave the program (same as \"QUIT\")", NEED_NOTHING, SAME, qto_key_exit},
    {"EXTEND", "EXTEND: Enlarge the defined region of the current data",
     NEED_NOTHING, DISPLAY, qto_key_extend},
    {"FAST IMAGE", "FAST IMAGE: Removed command (PostScript printing is now fast)",
     NEED_NOTHING, SAME, qto_key_fast_image},
    {"FILTER", "FILTER: Filter the current data", NEED_NOTHING, SAME, qto_key_filter},
    {"FIT", "FIT: 2-D model fitting sub-menu", NEED_DATA | NEED_MEMORY_ARRAYS, "EXCHANGE", qto_key_fit},
    {"FLIP", "FLIP: Reflect the ROI left-right or top-bottom in place",
     NEED_DATA, DISPLAY, qto_key_flip},
    {"FONT", "FONT: Choose the text font of graphics (same as \"SET FONT\")",
     NEED_NOTHING, DISPLAY, qto_key_font},
    {"FUJI LINEARISATION", "FUJI LINEARISATION: Linearise image plate scanner data (ROI)",
     NEED_DATA, DISPLAY, qto_key_fuji_linearisation},
    {"FULL REGION", "FULL REGION: Set the ROI to the whole defined data",
     NEED_DATA, "OUTPUT DATA", qto_key_full_region},
    {"GAUSSIAN", "GAUSSIAN: Add a 2-D Gaussian function to the ROI", NEED_DATA, DISPLAY, qto_key_gaussian},
    {"GEOMETRY (EXPERIMENT)", "GEOMETRY (EXPERIMENT): Define the experimental geometry",
     NEED_DATA, "DIFFRACTION PATTERN", qto_key_geometry},
    {"GRID", "GRID: Draw a grid over graphs and images, or remove it",
     NEED_NOTHING, DISPLAY, qto_key_grid},
    {"GUI", "GUI: Go to the graphical user interface", NEED_GRAPHICS, "EXIT", qto_key_gui},
    {"HELP", "HELP: Help text on the program and its use", NEED_NOTHING, SAME, qto_menu_help},
    {"HISTOGRAM", "HISTOGRAM: Histogram of ROI values, output in memory",
     NEED_DATA | NEED_MEMORY_ARRAYS, "EXCHANGE", qto_key_histogram},
    {"I2C", "I2C: Convert an integer into a text variable",
     NEED_NOTHING, "CONCATENATION", qto_key_i2c},
    {"IMAGE", "IMAGE: Interactive control of image display",
     NEED_DATA | NEED_GRAPHICS, "EXIT", qto_key_image},
    {"INFORMATION", "INFORMATION: Sizes of arrays, defined data and memory, ROI",
     NEED_NOTHING, "DIMENSIONS", qto_key_information},
    {"INPUT DATA", "INPUT DATA: Input data from a file", NEED_NOTHING, DISPLAY,
     qto_key_input_data},
    {"INTERNAL MEMORY", "INTERNAL MEMORY: Save or recover the ROI in internal memories",
     NEED_NOTHING, DISPLAY, qto_key_internal_memory},
    {"LINEARISE FILM", "LINEARISE FILM: Convert film optical densities to intensities",
     NEED_DATA, DISPLAY, qto_key_linearise_film},
    {"LIST VARIABLES", "LIST VARIABLES: List the defined variables and their values",
     NEED_NOTHING, "DEFINE VARIABLE", qto_key_list_variables},
    {"LOAD GEOMETRY", "LOAD GEOMETRY: Input experimental geometry from a file",
     NEED_NOTHING, SAME, qto_key_load_geometry},
    {"LOGARITHM", "LOGARITHM: Base-10 logarithm of the ROI", NEED_DATA, DISPLAY, qto_key_logarithm},
    {"MACRO", "MACRO: Run a macro file (same as \"RUN MACRO\")",
     NEED_NOTHING, DISPLAY, qto_key_run_macro},
    {"MEDIAN FILTER", "MEDIAN FILTER: Median filter of the ROI, output in memory",
     NEED_DATA | NEED_MEMORY_ARRAYS, "EXCHANGE", qto_key_median_filter},
    {"MESSAGE", "MESSAGE: Output a message to the user (for macros)",
     NEED_NOTHING, "SLEEP", qto_key_message},
    {"MOVE/ROTATE", "MOVE/ROTATE: Rotate and translate the ROI, output in memory",
     NEED_DATA | NEED_MEMORY_ARRAYS, "EXCHANGE", qto_key_move_rotate},
    {"MULTIPLY", "MULTIPLY: Multiply current data by the memory (ROI)",
     NEED_DATA | NEED_MEMORY | NEED_ROI_IN_MEMORY, "FIT", qto_key_multiply},
    {"NORMALISE", "NORMALISE: Divide the ROI by its maximum value",
     NEED_DATA, "OUTPUT DATA", qto_key_normalise},
    {"OFFSET/SCALE", "OFFSET/SCALE: Find the scale and offset between data and memory",
     NEED_DATA | NEED_MEMORY, "CMULTIPLY", qto_key_offset_scale},
    {"OPEN LOG", "OPEN LOG: Open a log file of the session",
     NEED_NOTHING, "INPUT DATA", qto_key_open_log},
    {"OUTPUT DATA", "OUTPUT DATA: Output the ROI of the current data to a file",
     NEED_DATA, "INPUT DATA", qto_key_output_data},
    {"PAGE POSITION", "PAGE POSITION: Position of graphs on the page",
     NEED_NOTHING, DISPLAY, qto_key_page_position},
    {"PAUSE", "PAUSE: Wait for <RETURN> (same as \"WAIT\")", NEED_NOTHING, DISPLAY, qto_key_pause},
    {"PEEP", "PEEP: Look at pixel coordinates and value", NEED_DATA | NEED_GRAPHICS, DISPLAY, qto_key_peep},
    {"PIXEL REGION", "PIXEL REGION: Change region of interest using pixel limits",
     NEED_DATA, DISPLAY, qto_key_pixel_region},
    {"PLOT DATA", "PLOT DATA: Plot the ROI of the current data",
     NEED_DATA | NEED_GRAPHICS, "Z-SCALE", qto_key_plot_data},
    {"POISSONIAN NOISE", "POISSONIAN NOISE: Replace ROI values by Poisson deviates",
     NEED_DATA, DISPLAY, qto_key_poissonian_noise},
    {"POLARISATION EFFECT", "POLARISATION EFFECT: Apply the polarisation factor to the ROI",
     NEED_DATA, DISPLAY, qto_key_polarisation_effect},
    {"POSTSCRIPT OPTIONS", "POSTSCRIPT OPTIONS: Controls options affecting PostScript",
     NEED_NOTHING, "PRINT GRAPHICS", qto_key_postscript_options},
    {"POWER SPECTRUM", "POWER SPECTRUM: Power spectrum of the ROI, output in memory",
     NEED_DATA | NEED_MEMORY_ARRAYS, "EXCHANGE", qto_key_power_spectrum},
    {"PREDICTOR", "PREDICTOR: Compression predictor residual of the ROI, output in memory",
     NEED_DATA | NEED_MEMORY_ARRAYS, "EXCHANGE", qto_key_predictor},
    {"PRINT GRAPHICS", "PRINT GRAPHICS: Output graphics to a file for printing",
     NEED_NOTHING, "EXIT", qto_key_print_graphics},
    {"PUBLICATION QUALITY", "PUBLICATION QUALITY: Set graphics styles for publication",
     NEED_NOTHING, DISPLAY, qto_key_publication_quality},
    {"QUESTION", "QUESTION: Ask the user a question (for macros)",
     NEED_NOTHING, SAME, qto_key_question},
    {"QUIT", "QUIT: Leave the program (same as \"EXIT\")", NEED_NOTHING, SAME, qto_key_exit},
    {"RAISE TO A POWER", "RAISE TO A POWER: Raise the ROI values to a power",
     NEED_DATA, DISPLAY, qto_key_raise_to_a_power},
    {"REBIN", "REBIN: Rebin data, output in memory (same as \"RE-BIN\")",
     NEED_DATA | NEED_MEMORY_ARRAYS, "EXCHANGE", qto_key_rebin},
    {"RE-BIN", "RE-BIN: Rebin data, output in memory (same as \"REBIN\")",
     NEED_DATA | NEED_MEMORY_ARRAYS, "EXCHANGE", qto_key_rebin},
    {"RECALL", "RECALL: Copy the memory into the current data", NEED_MEMORY, "FIT", qto_key_recall},
    {"REFLECT", "REFLECT: Reflect the ROI about a line, output in memory",
     NEED_DATA | NEED_MEMORY_ARRAYS, "EXCHANGE", qto_key_reflect},
    {"REGION", "REGION: Define the ROI in data coordinates", NEED_DATA, DISPLAY, qto_key_region},
    {"RING (ADD POWDER RING)", "RING (ADD POWDER RING): Add a powder ring to the ROI",
     NEED_DATA, DISPLAY, qto_key_ring},
    {"ROI", "ROI: Define the ROI in pixels (same as \"PIXEL REGION\")",
     NEED_DATA, DISPLAY, qto_key_pixel_region},
    // The colour table lives in the window: without graphics there is none to rotate.
    {"ROTATE LUT", "ROTATE LUT: Interactive rotation of the colour table", NEED_GRAPHICS, SAME, qto_key_rotate_lut},
    {"RUN MACRO", "RUN MACRO: Run a macro file (same as \"MACRO\")",
     NEED_NOTHING, DISPLAY, qto_key_run_macro},
    {"SAVE GEOMETRY", "SAVE GEOMETRY: Output experimental geometry to a file",
     NEED_NOTHING, SAME, qto_key_save_geometry},
    {"SELECT PIXEL OPERATION", "SELECT PIXEL OPERATION: Change pixels above or below a value",
     NEED_DATA, DISPLAY, qto_key_select_pixel_operation},
    {"SEQUENCE", "SEQUENCE: Run a macro over a sequence of files",
     NEED_NOTHING, "EXIT", qto_key_sequence},
    {"SET ANNOTATION STYLE", "SET ANNOTATION STYLE: Style of annotation labels",
     NEED_NOTHING, DISPLAY, qto_key_set_annotation_style},
    {"SET ARROW STYLE", "SET ARROW STYLE: Style of arrows", NEED_NOTHING, DISPLAY, qto_key_set_arrow_style},
    {"SET AXES STYLE", "SET AXES STYLE: Style of graph axes", NEED_NOTHING, DISPLAY, qto_key_set_axes_style},
    {"SET BACKGROUND STYLE", "SET BACKGROUND STYLE: Background colours of graphs",
     NEED_NOTHING, DISPLAY, qto_key_set_background_style},
    {"SET COLOURS", "SET COLOURS: Colours of graph items", NEED_NOTHING, DISPLAY, qto_key_set_colours},
    {"SET CURVE STYLES", "SET CURVE STYLES: Line, marker and error-bar styles of curves",
     NEED_NOTHING, DISPLAY, qto_key_curve_styles},
    {"SET ENUMERATION STYLE", "SET ENUMERATION STYLE: Style of the numbers on axes",
     NEED_NOTHING, DISPLAY, qto_key_set_enumeration_style},
    {"SET FONT", "SET FONT: Choose the text font of graphics (same as \"FONT\")",
     NEED_NOTHING, DISPLAY, qto_key_font},
    {"SET GRID STYLE", "SET GRID STYLE: Style of grid lines", NEED_NOTHING, DISPLAY, qto_key_set_grid_style},
    {"SET LAYOUT STYLE", "SET LAYOUT STYLE: Layout of graphs on the page",
     NEED_NOTHING, DISPLAY, qto_key_set_layout_style},
    {"SET PIXEL VALUE", "SET PIXEL VALUE: Set the value of one element of the data",
     NEED_NOTHING, DISPLAY, qto_key_set_pixel_value},
    {"SET TICK POSITIONS", "SET TICK POSITIONS: Positions of tick marks on axes",
     NEED_NOTHING, DISPLAY, qto_key_set_tick_positions},
    {"SET TITLE STYLE", "SET TITLE STYLE: Style of graph titles", NEED_NOTHING, DISPLAY, qto_key_set_title_style},
    {"SET X-LABEL STYLE", "SET X-LABEL STYLE: Style of X-axis labels",
     NEED_NOTHING, DISPLAY, qto_key_set_x_label_style},
    {"SET Y-LABEL STYLE", "SET Y-LABEL STYLE: Style of Y-axis labels",
     NEED_NOTHING, DISPLAY, qto_key_set_y_label_style},
    {"SLEEP", "SLEEP: Wait a number of seconds (for macros)",
     NEED_NOTHING, "MESSAGE", qto_key_sleep},
    {"SMOOTH", "SMOOTH: Box-car smoothing of ROI, output in memory (same as \"BLUR\")",
     NEED_DATA | NEED_MEMORY_ARRAYS, "EXCHANGE", qto_key_blur},
    {"SPATIAL FILTERING", "SPATIAL FILTERING: Low-pass or high-pass filter, output in memory",
     NEED_DATA | NEED_MEMORY_ARRAYS, "EXCHANGE", qto_key_spatial_filtering},
    {"START MACRO", "START MACRO: Start recording answers into a macro file",
     NEED_NOTHING, "INPUT DATA", qto_key_start_macro},
    {"STATISTICS", "STATISTICS: Statistics of the ROI of the current data",
     NEED_DATA, "CLOSE LOG", qto_key_statistics},
    {"STOP MACRO", "STOP MACRO: Stop recording the macro file",
     NEED_NOTHING, "SEQUENCE", qto_key_stop_macro},
    {"STORE", "STORE: Copy the current data into the memory",
     NEED_DATA | NEED_MEMORY_ARRAYS, "INPUT DATA", qto_key_store},
    {"SUBTRACT", "SUBTRACT: Subtract memory from current data (ROI)",
     NEED_DATA | NEED_MEMORY | NEED_ROI_IN_MEMORY, DISPLAY, qto_key_subtract},
    {"SURFACE INTERPOLATION",
     "SURFACE INTERPOLATION: Spline surface through clicked points, output in memory",
     NEED_DATA | NEED_MEMORY_ARRAYS, "EXCHANGE", qto_key_surface_interpolation},
    {"SYMBOL", "SYMBOL: Same as \"VARIABLE\"", NEED_NOTHING, "MACRO", qto_key_define_variable},
    {"SYMMETRIC FUNCTION", "SYMMETRIC FUNCTION: Add a circularly symmetric function from memory",
     NEED_DATA | NEED_MEMORY, DISPLAY, qto_key_symmetric_function},
    {"TITLE", "TITLE: Enter a new title for the current data",
     NEED_NOTHING, DISPLAY, qto_key_title},
    {"THRESHOLD", "THRESHOLD: Clamp the ROI values between a minimum and a maximum",
     NEED_DATA, DISPLAY, qto_key_threshold},
    {"TRANSPOSE", "TRANSPOSE: Transpose the ROI, output in memory",
     NEED_DATA | NEED_MEMORY_ARRAYS, "EXCHANGE", qto_key_transpose},
    {"UN-DEFINE VARIABLE", "UN-DEFINE VARIABLE: Remove a variable",
     NEED_NOTHING, "MACRO", qto_key_undefine_variable},
    {"UNIT CELL PARAMETERS", "UNIT CELL PARAMETERS: Convert a unit cell to reciprocal space",
     NEED_NOTHING, SAME, qto_key_unit_cell_parameters},
    {"VARIABLE", "VARIABLE: Define a variable and its value",
     NEED_NOTHING, "MACRO", qto_key_define_variable},
    {"VARIANCES DEFINITION", "VARIANCES DEFINITION: Estimate variances from the data values",
     NEED_DATA | NEED_VARIANCES, "OUTPUT DATA", qto_key_variances_definition},
    {"V2C", "V2C: Variance to current and vice versa (special command)",
     NEED_DATA | NEED_VARIANCES, DISPLAY, qto_key_v2c},
    {"WAIT", "WAIT: Wait for <RETURN> (same as \"PAUSE\")", NEED_NOTHING, DISPLAY, qto_key_pause},
    {"WEIGHTED AVERAGE", "WEIGHTED AVERAGE: Variance-weighted average of data and memory",
     NEED_DATA | NEED_MEMORY | NEED_VARIANCES, "OUTPUT DATA", qto_key_weighted_average},
    {"X-AXIS LABEL", "X-AXIS LABEL: Enter a new X-axis label",
     NEED_NOTHING, DISPLAY, qto_key_x_label},
    {"Y-AXIS LABEL", "Y-AXIS LABEL: Enter a new Y-axis label",
     NEED_NOTHING, DISPLAY, qto_key_y_label},
    {"Z-AXIS LABEL", "Z-AXIS LABEL: Enter a new Z-axis (intensity) label",
     NEED_NOTHING, DISPLAY, qto_key_z_label},
    {"Z-SCALE", "Z-SCALE: Image scaling mode, automatic, minimum/ maximum", NEED_NOTHING, DISPLAY, qto_key_zscale},
    {"1-D INTERPOLATION", "1-D INTERPOLATION: Multiply the ROI by a factor rising linearly in X",
     NEED_DATA, DISPLAY, qto_key_1d_interpolation},
    {"3-D SURFACE PLOT", "3-D SURFACE PLOT: Graphics view of region of interest",
     NEED_DATA, "PRINT GRAPHICS", qto_key_3d_surface_plot},
};
const QtoMenuEntry keyboard_entry{"KEYBOARD", table};

// These two lines are given to the menu as its error text. The second points at the "?" row, the
// table's first, whose handler lists the commands.
const std::string ERRORS[] = {"Please enter one of the available menu choices", "Enter ? for list of menu choices"};

// A command whose needs do not hold: the warning lines and the command
// they suggest; every need but the variance arrays also ends a running
// macro or file sequence.
void refuse(QtoCall& c, QtoNeeds need)
{
    // The warning and the suggested command come first. Only after that may the macro be ended, so
    // the suggestion is made even when a running macro or sequence stops here.
    qto_menu_refuse(c, need);
    // Worked case: VARIANCES DEFINITION run from a macro while no variance arrays exist is refused
    // with NEED_VARIANCES. The warning appears but the macro is not ended here. ADD refused for
    // NEED_MEMORY also ends the macro.
    if (need != NEED_VARIANCES) qto_menu_end_macro();
}

// This builds the menu description. qto_keyboard_menu calls it once and keeps the result, so every
// later command reads these same settings.
QtoMenu make_menu()
{
    QtoMenu m;
    // This is the prompt under which each command is asked for.
    m.title = "Main menu: ENTER COMMAND";
    // This points at the table itself, not a copy. The table has static storage in this file, so
    // the pointer stays valid for the whole run.
    m.rows = table;
    // The menu's own help text is qto_help, the same text the HELP row presents.
    m.help = qto_help;
    // This menu asks its questions in the terminal.
    m.presenter = QtoPresenter::terminal;
    m.escape_resets = false;
    m.ask_reset = true;
    // A bad status after a command ends a running macro, just as refuse does for every need but
    // the variance arrays.
    m.bad_ends_macro = true;
    // start, escape_next and sequence_next each name a row of the table exactly (INPUT DATA, EXIT,
    // SEQUENCE), the same rule the rows' next texts keep.
    m.start = "INPUT DATA";
    m.errors = ERRORS;
    m.escape_next = "EXIT";
    // SEQUENCE is also the next command of STOP MACRO in the table.
    m.sequence_next = "SEQUENCE";
    m.poll = true;
    // This is called with the call and the failed need whenever a command's needs do not hold.
    m.refuse = refuse;
    return m;
}

} // namespace

// The static local is built on the first call. The language runs that initializer once, even when
// several threads arrive together. Every later call returns the same object, so references kept by
// qto_keysub and qto_find_command stay valid.
const QtoMenu& qto_keyboard_menu()
{
    static const QtoMenu menu = make_menu();
    return menu;
}

// This returns the first of the table's QTO_NUM_COMMANDS rows. The pointer carries no length, so
// callers bound their loops by that count. The rows are constant and callers can only read them.
const QtoMenuRow* qto_command_table()
{
    return table;
}

// Lookup goes through qto_keyboard_menu, so the first search also builds the menu. How a name
// matches is left to qto_menu_find.
const QtoMenuRow* qto_find_command(std::string_view name)
{
    return qto_menu_find(qto_keyboard_menu(), name);
}

// For example, the BLOCK COPY and CHANGES rows give true, and ADD, whose next is "FIT", gives
// false.
bool qto_next_is_same(const QtoMenuRow& command)
{
    // next.command is a const char*, and wrapping it in string_view makes == compare characters
    // rather than addresses.
    return std::string_view(command.next.command) == SAME;
}

// For example, ANNOTATION LABEL and CDIVIDE give true, while BLOCK COPY, whose next is SAME, gives
// false.
bool qto_next_is_display(const QtoMenuRow& command)
{
    return std::string_view(command.next.command) == DISPLAY;
}
