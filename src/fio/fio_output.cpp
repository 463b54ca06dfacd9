// The output front ends: fio_output (the keyboard format menu, which also
// holds the raw-binary header setting), fio_gui_output with its format menu
// fio_inp_output and the dispatcher fio_gui_out, and the row/column
// question fio_inp_1dout of the 1-D writers. Owns the two output format
// tables and the block the keyboard front end keeps for the run: its
// default format, output file name, header-file flag and TIFF data type.
#include "fio/fio_front.hpp"

#include "fio/fio_front_rows.hpp"
#include "fio/fio_internal.hpp"
#include "fio/formats/fio_binary.hpp"
#include "fio/formats/fio_bsl.hpp"
#include "fio/formats/fio_cdd.hpp"
#include "fio/formats/fio_huffman.hpp"
#include "fio/formats/fio_qalto.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"

#include <iterator>

namespace {

using A = FioOutputAction;

// Adapts the table's single writer signature, which takes the whole FioOutCall, to fio_out_qalto's
// unpacked argument list, so both QALTO rows can use it.
void write_qalto(FioOutCall& c)
{
    fio_out_qalto(c.gui, c.input_file, c.xmaxdat, c.ymaxdat, c.xstrelm, c.ystrelm, c.xendelm, c.yendelm, c.x_axis,
                  c.y_axis, c.data, c.variances, c.title, c.xlabel, c.ylabel, c.zlabel, c.variances_exist,
                  c.x_pixel_size, c.y_pixel_size, c.retstat, c.status);
}

// The keyboard menu, in menu order.
constexpr FioOutputFormat keyboard_table[] = {
    {"3CAM", "3CAM: 1-D powder diffraction format for input to CERIUS", fio_write_3cam, 0, false, false, A::write},
    {"4-BYTE INTEGERS", "4-BYTE INTEGERS: Binary integer*4 output of active data region", fio_write_binary, 4,
     false, false, A::write},
    {"BINARY (UNFORMATTED)", "BINARY (UNFORMATTED): Simple dump of active data region", fio_write_binary, 2, false,
     false, A::write},
    {"BSL FORMAT", "BSL FORMAT: Daresbury SAXS format, based on Hamburg format", fio_write_bsl, 0, false, false,
     A::write},
    {"CBF", "CBF: Crystallographic Binary Format", nullptr, 0, false, false, A::unavailable},
    {"MORVANE", "MORVANE: 1-D row or column output for X/Y graph plotting", fio_write_morvane, 0, true, true, A::write},
    {"COMPRESSED DIFFRACTION DATA", "COMPRESSED DIFFRACTION DATA: Compacted diffraction data", fio_write_cdd, 0, false,
     false, A::write},
    {"DENZO MAR FORMAT", "DENZO MAR FORMAT: Experimental output format for DENZO", fio_write_mar, 0, false, false,
     A::write},
    {"DUMP", "DUMP: (Same as \"BINARY (UNFORMATTED)\"; backwards compatibility)", fio_write_binary, 2, false,
     false, A::write},
    {"QALTO STANDARD FORMAT", "QALTO STANDARD FORMAT: Self describing readable binary", write_qalto, 0, false,
     false, A::write},
    {"GSAS", "GSAS: GSAS powder diffraction format", fio_write_gsas, 0, true, true, A::write},
    {"HEADER FILES", "HEADER FILES: Output ASCII header file with \"BINARY\" file", nullptr, 0, false, false,
     A::header_files_on},
    {"HUFFMAN", "HUFFMAN: TEST ROUTINE FOR TESTING HUFFMAN CODING", fio_write_huffman, 0, false, false, A::write},
    {"\"TEVRA\" FORMAT", "\"TEVRA\" FORMAT: KVZ subset format file", fio_write_tevra, 0, true, false, A::write},
    {"MCA FORMAT", "MCA FORMAT: ASCII 8 columns per line g10.3 data only", fio_write_mca, 0, false, false, A::write},
    {"NO HEADER FILES", "NO HEADER FILES: No ASCII header files with \"BINARY\" files", nullptr, 0, false, false,
     A::header_files_off},
    {"PowderCIF", "PowderCIF: ASCII CIF output using Powder CIF dictionary", fio_write_powdercif, 0, true, true,
     A::write},
    {"SPREAD SHEET", "SPREAD SHEET: ASCII, one line of ADR in one record", fio_write_spread, 0, true, true, A::write},
    {"TIFF INTEGERS", "TIFF INTEGERS: Simple 1 or 2-byte output (no compression)", fio_write_tiff, 0, false, false,
     A::write},
};

// The graphical menu, in menu order.
constexpr FioOutputFormat gui_table[] = {
    {"CANCEL", "CANCEL: Exit without saving data", nullptr, 0, false, false, A::menu_only},
    {"2-D ASCII", "2-D ASCII: Text output of numbers in ROI in ASCII format", fio_write_2dascii, 0, false, false,
     A::write},
    {"BINARY", "BINARY: Simple dump of active data region", fio_write_binary, 2, false, false, A::write},
    {"BSL/OTOKO", "BSL/OTOKO: Daresbury BSL and Hamburg OTOKO SAXS formats", fio_write_bsl, 0, false, false, A::write},
    {"CBF", "CBF: Crystallographic Binary File", nullptr, 0, false, false, A::unavailable},
    {"?", "?: This help text explaining the choices", nullptr, 0, false, false, A::menu_only},
    {"MORVANE", "MORVANE: 1-D row or column output for X/Y graph plotting", fio_write_morvane, 0, false, true,
     A::write},
    {"DENZO MAR", "DENZO MAR: Experimental output format for DENZO", fio_write_mar, 0, false, false, A::write},
    {"QALTO FORMAT", "QALTO FORMAT: Self describing readable binary", write_qalto, 0, false, false, A::write},
    {"HELP", "HELP: Help text on the output choices", nullptr, 0, false, false, A::menu_only},
    {"GSAS", "GSAS: GSAS powder diffraction format", fio_write_gsas, 0, false, true, A::write},
    {"TEVRA", "TEVRA: Limited subset of the KVZ header-plus-binary format", fio_write_tevra, 0, false, false, A::write},
    {"PowderCIF", "PowderCIF: ASCII CIF output using Powder CIF dictionary", fio_write_powdercif, 0, false, true,
     A::write},
    {"SPREAD SHEET", "SPREAD SHEET: ASCII, one line of ROI in one record", fio_write_spread, 0, false, true, A::write},
    {"TIFF 8 BIT", "TIFF 8 BIT: TIFF integer pixel storage with 1 byte per pixel", fio_write_tiff, 8, false, false,
     A::write},
    {"TIFF 16 BIT", "TIFF 16 BIT: TIFF integer pixel storage with 2 bytes per pixel", fio_write_tiff, 16, false, false,
     A::write},
    {"TIFF FLOATS", "TIFF FLOATS: TIFF storing 4-byte IEEE floating point reals", fio_write_tiff, -32, false, false,
     A::write},
};

// Both counts size the item and help arrays built for the menus; the static_assert makes any added
// or removed table row fail to compile until the expected counts are changed with it.
constexpr int KEYBOARD_COUNT = static_cast<int>(std::size(keyboard_table));
constexpr int GUI_COUNT = static_cast<int>(std::size(gui_table));
static_assert(KEYBOARD_COUNT == 19 && GUI_COUNT == 17);

// Kept for the run by the keyboard front end.
struct KeyboardOutputBlock {
    // The default answer of the keyboard format menu; it becomes each accepted answer other than
    // "null".
    std::string file_format = "QALTO STANDARD FORMAT";
    // Only rows with keep_name write the name they end up with back here, making it the next
    // default; other rows work on a copy.
    std::string output_file = "qalto.dat";
    // Set and cleared by the "HEADER FILES" and "NO HEADER FILES" rows, and passed to every
    // keyboard writer.
    bool header_files = true;
    // The data type of rows whose param is 0; a writer's returned data_type is stored back here,
    // so the next such output starts from it.
    int num_bits = 16;
};
// The only instance; fio_output_reset_for_tests restores its defaults.
KeyboardOutputBlock keyboard_block;

// The graphical front end's raw-binary settings, which nothing changes.
constexpr bool GUI_HEADER_FILES = true;

// The row of NAME; case is ignored, as the keyboard menu returns its
// items in upper case ("POWDERCIF").
const FioOutputFormat* find_row(const FioOutputFormat* table, int count, std::string_view name)
{
    // Only NAME goes through io_used; both sides are upper-cased, so "POWDERCIF" matches the row
    // "PowderCIF". The first match wins, and nullptr means no row, on which both callers return
    // without doing anything.
    const std::string used = io_upper(io_used(name));
    for (int i = 0; i < count; ++i)
        if (used == io_upper(table[i].name)) return &table[i];
    return nullptr;
}

// A writer's RETSTAT, as the user is told it.
const char* retstat_text(int retstat)
{
    // RETSTAT 1 gives the open-failure text; every other nonzero value, for example 2, gives the
    // general output-error text.
    return retstat == 1 ? "OUTPUT FILE COULD NOT BE OPENED" : "ERROR OCCURRED DURING FILE OUTPUT";
}

} // namespace

void fio_output_reset_for_tests()
{
    // Assigning a fresh block restores all four defaults at once.
    keyboard_block = KeyboardOutputBlock{};
}

// Hands out the keyboard table, with its row count returned through COUNT.
const FioOutputFormat* fio_output_table(int& count)
{
    count = KEYBOARD_COUNT;
    return keyboard_table;
}

const FioOutputFormat* fio_gui_output_table(int& count)
{
    count = GUI_COUNT;
    return gui_table;
}

// Checks the sizes, asks for a format in the keyboard menu, then either changes a setting or calls
// the row's writer, turning a nonzero RETSTAT into a warning and an error status.
void fio_output(std::string_view input_file, const QtoSizes& sizes, const QtoDataSet& set, bool variances_exist,
                std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUTPUT V0.8 ";
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    if (st_bad(status, pos)) return;
    // A dimension below 1 is an error: ST_FIO + 1 for the x size, ST_FIO + 2 for the y size.
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    KeyboardOutputBlock& k = keyboard_block;
    // Items and help lines are copied in table order, so an answer can be mapped back to its row
    // by name.
    std::string items[KEYBOARD_COUNT], help[KEYBOARD_COUNT];
    for (int i = 0; i < KEYBOARD_COUNT; ++i) {
        items[i] = keyboard_table[i].name;
        help[i] = keyboard_table[i].help;
    }
    static const std::string error[] = {"Enter one of available choices"};
    std::string answer = k.file_format;
    io_menu(true, "FILE FORMAT", KEYBOARD_COUNT, help, 1, error, KEYBOARD_COUNT, KEYBOARD_COUNT, items, answer,
            status);
    if (status != STATUS_GOOD) return;
    // A "null" answer keeps the previous default and matches no row, so the call then ends without
    // output.
    if (answer != "null") k.file_format = answer;

    const FioOutputFormat* row = find_row(keyboard_table, KEYBOARD_COUNT, answer);
    if (row == nullptr) return;
    // Only A::write rows go on to a writer; every other action has its full effect here.
    switch (row->action) {
    case A::unavailable: io_write("WARNING: NOT PRESENTLY AVAILABLE", status); return;
    case A::header_files_on: k.header_files = true; return;
    case A::header_files_off: k.header_files = false; return;
    case A::menu_only: return;
    case A::write: break;
    }
    if (row->writer == nullptr) {
        io_write("WARNING: Not yet implemented", status);
        return;
    }
    // own_name receives the writer's name change when the row does not keep the name, so that
    // change is dropped after the call.
    std::string own_name = k.output_file;
    std::string& file_name = row->keep_name ? k.output_file : own_name;
    int retstat = 0;
    // A nonzero param fixes the data type: "4-BYTE INTEGERS" gives 4, while "TIFF INTEGERS" (param
    // 0) starts from num_bits, which is 16 at the start of a run.
    int data_type = row->param != 0 ? row->param : k.num_bits;
    FioOutCall call = fio_out_call(false, input_file, false, sizes, set, variances_exist, file_name, k.header_files,
                                   row->param, data_type, retstat, status);
    row->writer(call);
    // Applies to every param-0 row, not only TIFF.
    if (row->param == 0) k.num_bits = data_type;
    // The warning is written only while the status is still good, and before fio_writer_status can
    // set an error.
    if (status == STATUS_GOOD && retstat != 0) io_write(std::string("WARNING: ") + retstat_text(retstat), status);
    // In the terminal no file is chosen away: any RETSTAT is a failure.
    fio_writer_status(retstat, false, pos, status);
}

// Asks for a format in the graphical menu and passes it to fio_gui_out with an empty file name
// that is not yet defined.
void fio_gui_output(std::string_view input_file, const QtoSizes& sizes, const QtoDataSet& set, bool variances_exist,
                    std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_GUI_OUTPUT V0.5 ";
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    std::string format;
    fio_inp_output(format, status);
    // CANCEL comes back as STATUS_ESCAPE; resetting it with st_def_system makes a cancelled output
    // return without an error.
    if (status == STATUS_ESCAPE) {
        st_def_system(status);
        return;
    }
    if (status != STATUS_GOOD) return;
    int retstat = 0;
    std::string file_name;
    fio_gui_out(input_file, format, false, sizes, set, variances_exist, file_name, retstat, status);
}

// Keeps asking until a format or CANCEL is chosen, and leaves FORMAT unchanged unless a format is
// chosen.
void fio_inp_output(std::string& format, std::int32_t& status)
{
    if (st_bad(status, "Subroutine FIO_INP_OUTPUT V0.4 ")) return;
    std::string items[GUI_COUNT], help[GUI_COUNT];
    for (int i = 0; i < GUI_COUNT; ++i) {
        items[i] = gui_table[i].name;
        help[i] = gui_table[i].help;
    }
    // The default answer is "CANCEL" again on every pass, so a click off the buttons or nothing to
    // wait on leaves the menu.
    for (;;) {
        std::string answer = "CANCEL";
        // 13 and 10 are the title and item widths, in characters.
        fio_menu_choice("FILE FORMAT", GUI_COUNT, items, help, 13, 10, answer, status);
        if (status != STATUS_GOOD) return;
        // "?" shows the table's one-line help texts and "HELP" shows the longer help; both ask
        // again.
        if (answer == "?") {
            fio_show_text(true, false, GUI_COUNT, help, status);
            continue;
        }
        if (answer == "HELP") {
            fio_inp_outhelp(true, status);
            continue;
        }
        if (answer == "CANCEL") {
            status = STATUS_ESCAPE;
            return;
        }
        format = answer;
        return;
    }
}

// RETSTAT is cleared only after the size checks, so an early error leaves the caller's value as it
// was.
void fio_gui_out(std::string_view input_file, std::string_view format, bool file_defined, const QtoSizes& sizes,
                 const QtoDataSet& set, bool variances_exist, std::string& file_name, int& retstat,
                 std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_GUI_OUT V0.6 ";
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);
    retstat = 0;

    const FioOutputFormat* row = find_row(gui_table, GUI_COUNT, format);
    // CANCEL, "?", HELP and the unavailable CBF row end here silently; the keyboard front end
    // warns about CBF instead.
    if (row == nullptr || row->action != A::write) return;
    if (row->writer == nullptr) {
        io_write("WARNING: Not yet implemented", status);
        return;
    }
    // Only the "TIFF FLOATS" row has param -32.
    if (row->param == -32) {
        io_write("NOTE: Support for floating point image data is not part of \"baseline \"", status);
        io_write("      TIFF\", many programs may input this data incorrectly !", status);
    }
    // The graphical front end keeps no data type of its own: the TIFF rows pass 8, 16 or -32,
    // BINARY passes 2, and every other row passes 0.
    int data_type = row->param;
    // The count of failed saves is taken before the writer runs; if it is unchanged afterwards, no
    // file failed to be made or written.
    const std::int64_t failures = io_save_failures();
    FioOutCall call = fio_out_call(true, input_file, file_defined, sizes, set, variances_exist, file_name,
                                   GUI_HEADER_FILES, row->param, data_type, retstat, status);
    row->writer(call);
    if (retstat != 0) {
        // The warning uses its own status, so a failure while showing it cannot change the
        // caller's status.
        std::int32_t own = STATUS_GOOD;
        gs_warn(fio_graphical(), {retstat_text(retstat)}, own);
    }
    // A cancelled file selection or form also gives RETSTAT 1: only a file
    // that failed to be made or written is a failure here.
    fio_writer_status(retstat, io_save_failures() == failures, pos, status);
}

// Does nothing when the status is already bad, when RETSTAT is 0, or when RETSTAT is 1 and no file
// was chosen; otherwise RETSTAT 1 gives ST_FIO + 1000 and any other value, for example 2, gives
// ST_FIO + 1010.
void fio_writer_status(int retstat, bool chose_none, std::string_view pos, std::int32_t& status)
{
    if (status != STATUS_GOOD || retstat == 0 || (retstat == 1 && chose_none)) return;
    st_error(status, ST_FIO + (retstat == 1 ? 1000 : 1010), pos);
}

// Asks for the output file name and for one row or column of the region: in a form when the window
// is open, else in the terminal.
void fio_inp_1dout(int xstrelm, int ystrelm, int xendelm, int yendelm, std::string& file_name,
                   bool& output_rows, int& row, int& column, std::int32_t& status)
{
    if (st_bad(status, "Subroutine FIO_INP_1DOUT V0.3 ")) return;
    if (fio_graphical()) {
        static const std::string title[] = {"OUTPUT FILE NAME AND", "ROW OR COLUMN TO OUTPUT"};
        static const std::string info[] = {"This size form allows you to specifythe output file name",
                                           "and whether to output a row or a column,",
                                           "and which row or column to output."};
        // The row number is limited to ystrelm..yendelm and the column number to xstrelm..xendelm;
        // the file name is cut to 132 characters.
        GsFormRow rows[] = {
            {.name = "FILE NAME", .type = GS_FORM_OUTPUT_FILE, .prompt = "SELECT FILE TO CONTAIN DATA",
             .description = "Enter name of file to contain data", .range = true, .svalue = file_name.substr(0, 132)},
            {.name = "OUTPUT ROWS", .type = GS_FORM_LOGICAL, .prompt = "OUTPUT ROWS (YES) OR COLUMNS (NO)",
             .description = "Enter \"YES\" to output a row, \"NO\" to output a column", .range = true,
             .lvalue = output_rows},
            {.name = "ROW NUMBER", .type = GS_FORM_INTEGER, .prompt = "NUMBER OF ROW TO OUTPUT",
             .description = "Number of row to output", .range = true, .imin = ystrelm, .imax = yendelm, .ivalue = row},
            {.name = "COLUMN NUMBER", .type = GS_FORM_INTEGER, .prompt = "NUMBER OF COLUMN TO OUTPUT",
             .description = "Number of column to output", .range = true, .imin = xstrelm, .imax = xendelm,
             .ivalue = column},
        };
        // Any nonzero RETSTAT after the form is treated as a cancel and becomes STATUS_ESCAPE,
        // leaving all four outputs unchanged.
        int retstat = -1;
        gs_form(title, info, rows, retstat, status);
        if (status != STATUS_GOOD) return;
        if (retstat != 0) {
            status = STATUS_ESCAPE;
            return;
        }
        // The outputs are copied back only after the form succeeded.
        file_name = rows[0].svalue;
        output_rows = rows[1].lvalue;
        row = rows[2].ivalue;
        column = rows[3].ivalue;
        return;
    }
    // Without the window the four variables are asked in the terminal, in
    // the form's order.
    std::string name = file_name.substr(0, 132);
    // The answers are gathered in local variables, and the status is checked once after all four
    // questions, so the caller's values change only when every question succeeded.
    bool rows = output_rows;
    int r = row, c = column;
    static const std::string name_help[] = {"Enter name of file to contain data"};
    static const std::string rows_help[] = {"Enter \"YES\" to output a row, \"NO\" to output a column"};
    static const std::string row_help[] = {"Number of row to output"};
    static const std::string column_help[] = {"Number of column to output"};
    static const std::string error[] = {"Enter a value within the range"};
    io_inpc(true, "SELECT FILE TO CONTAIN DATA", 1, name_help, 1, error, 11, name, status);
    io_inpl(true, false, true, true, "OUTPUT ROWS (YES) OR COLUMNS (NO)", 1, rows_help, 1, error, rows, status);
    io_inpi(true, ystrelm, yendelm, true, "NUMBER OF ROW TO OUTPUT", 1, row_help, 1, error, r, status);
    io_inpi(true, xstrelm, xendelm, true, "NUMBER OF COLUMN TO OUTPUT", 1, column_help, 1, error, c, status);
    if (status != STATUS_GOOD) return;
    file_name = name;
    output_rows = rows;
    row = r;
    column = c;
}
