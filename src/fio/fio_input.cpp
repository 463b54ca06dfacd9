// The input front ends: fio_input (the keyboard format menu), fio_gui_input
// (a chosen, named or series file whose format is recognised), their
// common ending in the internal database and fio_override_geometry.
// Owns the two input format tables and the blocks the front ends keep
// for the run: the keyboard default format, its first-call flag and the
// flag that the TEVRA information text was shown; the format last
// recognised and the flag that a series may be stepped; the three
// override flags; the image size the last reader found in its file.
#include "fio/fio_front.hpp"

#include "fio/fio_front_rows.hpp"
#include "fio/fio_internal.hpp"
#include "fio/formats/fio_adsc_fuji.hpp"
#include "fio/formats/fio_binary.hpp"
#include "fio/formats/fio_bruker.hpp"
#include "fio/formats/fio_bsl.hpp"
#include "fio/formats/fio_ccd.hpp"
#include "fio/formats/fio_cdd.hpp"
#include "fio/formats/fio_huffman.hpp"
#include "fio/formats/fio_mar.hpp"
#include "fio/formats/fio_qalto.hpp"
#include "fio/formats/fio_tevra.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

using A = FioInputAction;
// The overload meaning none known. Rows carrying it record this value even when their reader set
// another, because the front ends replace the reader's value with any row value other than READER.
constexpr float NONE = 1.7e38f;
// Sentinel for the row's overload: the value the reader wrote through the call record is the one
// recorded.
constexpr float READER = FIO_OVERLOAD_FROM_READER;

constexpr const char* TEVRA_HELP = "TEVRA: Simplified subset of the KVZ header-plus-binary format";

// The keyboard menu, in menu order.
constexpr FioInputFormat keyboard_table[] = {
    {"?", "?: List of available formats and commands", nullptr, NONE, 0, false, nullptr, A::list},
    {"1-D ASCII FREE FORMAT", "1-D ASCII FREE FORMAT: Flexible input of 1-D text data", fio_read_freeformat, NONE, 1,
     false, nullptr, A::read},
    {"2-D ASCII FREE FORMAT", "2-D ASCII FREE FORMAT: Flexible input of 2-D text data", fio_read_2dascii, NONE, 0,
     false, nullptr, A::read},
    {"ADSC DETECTOR FORMAT", "ADSC DETECTOR FORMAT: Keyword-value header and binary data", fio_full_reader<fio_in_adsc>, READER, 0,
     false, nullptr, A::read},
    {"BINARY (UNFORMATTED)", "BINARY (UNFORMATTED): Flexible interactive input of data", fio_read_binary, READER,
     0, false, nullptr, A::read},
    {"BRUKER FORMAT", "BRUKER FORMAT: Bruker Area Detector Frame Data format", fio_full_reader<fio_in_bruker>, READER, 0, false,
     nullptr, A::read},
    {"BSL FORMAT", "BSL FORMAT: Daresbury SAXS format, based on Hamburg format", fio_read_bsl, READER, 0, false,
     nullptr, A::read},
    {"MORVANE FORMAT", "MORVANE FORMAT: Simple ASCII X/Y column format data", fio_read_morvane, NONE, 2, false, nullptr,
     A::read},
    {"COMPRESSED DIFFRACTION DATA", "COMPRESSED DIFFRACTION DATA: Compacted diffraction data", fio_read_cdd, 65534.5f,
     0, false, nullptr, A::read},
    {"DIP-2000 (MAC SCIENCE)", "DIP-2000 (MAC SCIENCE): 2500*2500 Integer*2 special format", fio_read_dip2000, 131071.5f,
     0, false, nullptr, A::read},
    {"NARV DATA FORMAT", "NARV DATA FORMAT: NARV binary, self describing format", fio_full_reader<fio_in_tevra>,
     READER, 0, true, nullptr, A::read},
    {"QALTO STANDARD FORMAT", "QALTO STANDARD FORMAT: Self describing readable binary",
     fio_full_reader<fio_in_qalto>, READER, 0, false, nullptr, A::read},
    {"FUJI BAS-2000", "FUJI BAS-2000: Fuji image plate scanners (also BAS-1500)", fio_read_bas2000, NONE, 0, false,
     nullptr, A::read},
    {"GAS 2-D DETECTOR (NARV)", "GAS 2-D DETECTOR (NARV): Raw format used on the beam-lines", fio_read_gas2d, NONE, 0,
     false, nullptr, A::read},
    {"HAMAMATSU PHOTONICS", "HAMAMATSU PHOTONICS: C4880 CCD detector format", fio_read_hamamatsu, 65534.5f, 0, false,
     nullptr, A::read},
    {"HELP", "HELP: Information on the usage of the various formats", nullptr, NONE, 0, false, nullptr, A::help},
    {"HUFFMAN", "HUFFMAN: TEST ROUTINE FOR TESTING HUFFMAN CODING", fio_read_huffman, 65534.5f, 0, false, nullptr,
     A::read},
    {"IMAGEQUANT", "IMAGEQUANT: IMAGEQUANT TIFF based format (Molecular Dynamics)", fio_read_imagequant, 99999.5f, 0,
     false, nullptr, A::read},
    {"TEVRA", TEVRA_HELP, fio_full_reader<fio_in_tevra>, READER, 0, true, nullptr, A::read},
    {"MAR RESEARCH FORMAT", "MAR RESEARCH FORMAT: \"image\" format for on-line IP systems", fio_read_mar,
     131071.5f, 0, false, "NOTE: USING NEW INPUT CODE", A::read},
    {"MAR-PCK FORMAT", "MAR-PCK FORMAT: Compressed old Mar format", fio_read_mar_packed, 131071.5f, 0, false,
     nullptr, A::read},
    {"NEW MAR CODE", "NEW MAR CODE: Same as \"MAR RESEARCH FORMAT\"", fio_read_mar, 131071.5f, 0, false, nullptr,
     A::read},
    {"PDS FORMAT", "PDS FORMAT: \"Powder Diffraction Standard\" format file", fio_read_pds, NONE, 2, false, nullptr,
     A::read},
    {"PHOTOMETRICS CCD FORMAT", "PHOTOMETRICS CCD FORMAT: X-ray Image intensifier system", fio_read_photometrics, 16382.5f, 0,
     false, nullptr, A::read},
    {"PMC FORMAT", "PMC FORMAT: PhotoMetrics Compressed XRII/CCD data", nullptr, NONE, 0, false, nullptr,
     A::removed},
    {"PRINCETON CCD FORMAT", "PRINCETON CCD FORMAT: X-ray Image intensifier system", fio_read_princeton, 65534.5f, 0, false,
     nullptr, A::read},
    {"RIGAKU R-AXIS", "RIGAKU R-AXIS: Riguka image plate scanner format", fio_full_reader<fio_in_raxis>, NONE, 0, false, nullptr,
     A::read},
    {"TIFF", "TIFF: Limited TIFF input (compressed data not supported)", fio_read_tiff, NONE, 0, false, nullptr,
     A::read},
    {"UNKNOWN", "UNKNOWN: Try to deduce format (not on compressed image data)", fio_read_unknown, NONE, 0, false,
     nullptr, A::read},
    {"USER INTENSITIES", "USER INTENSITIES: Keyboard input of data values", fio_read_user, NONE, 0, false, nullptr,
     A::read},
    {"PELM FORMAT", "PELM FORMAT: Simple byte format", fio_read_pelm, 254.5f, 0, false, nullptr, A::read},
};

// The graphical format names (what recognition gives).
constexpr FioInputFormat gui_table[] = {
    {"2-D ASCII", nullptr, fio_read_2dascii, NONE, 0, false, nullptr, A::read},
    {"GAS 2-D DETECTOR (NARV)", nullptr, fio_read_gas2d, NONE, 0, false, nullptr, A::read},
    {"IMAGEQUANT", nullptr, fio_read_imagequant, 99999.5f, 0, false, nullptr, A::read},
    {"BINARY", nullptr, fio_read_binary, READER, 0, false, nullptr, A::read},
    {"ADSC", nullptr, fio_full_reader<fio_in_adsc>, READER, 0, false, nullptr, A::read},
    {"BRUKER", nullptr, fio_full_reader<fio_in_bruker>, READER, 0, false, nullptr, A::read},
    {"BSL/OTOKO", nullptr, fio_read_bsl, READER, 0, false, nullptr, A::read},
    {"MORVANE", nullptr, fio_read_morvane, NONE, 2, false, nullptr, A::read},
    {"QALTO STANDARD FORMAT", nullptr, fio_full_reader<fio_in_qalto>, READER, 0, false, nullptr, A::read},
    {"FUJI BAS-2000", nullptr, fio_read_bas2000, NONE, 0, false, nullptr, A::read},
    {"HAMAMATSU PHOTONICS", nullptr, fio_read_hamamatsu, 65534.5f, 0, false, nullptr, A::read},
    {"TEVRA", nullptr, fio_full_reader<fio_in_tevra>, READER, 0, false, nullptr, A::read},
    {"MAR FORMAT", nullptr, fio_read_mar, 131071.5f, 0, false, nullptr, A::read},
    {"MAR-PCK", nullptr, fio_read_mar_packed, 131071.5f, 0, false, nullptr, A::read},
    {"PHOTOMETRICS CCD FORMAT", nullptr, fio_read_photometrics, 16383.5f, 0, false, nullptr, A::read},
    {"PRINCETON CCD FORMAT", nullptr, fio_read_princeton, 65534.5f, 0, false, nullptr, A::read},
    {"RIGAKU R-AXIS", nullptr, fio_full_reader<fio_in_raxis>, NONE, 0, false, nullptr, A::read},
    {"TIFF", nullptr, fio_read_tiff, 65334.5f, 0, false, nullptr, A::read},
};

// Counts derived from the tables; they size the keyboard menu arrays and bound every find_row
// search.
constexpr int KEYBOARD_COUNT = static_cast<int>(std::size(keyboard_table));
constexpr int GUI_COUNT = static_cast<int>(std::size(gui_table));
// Ties the tables to the row counts the header documents; adding a row means changing both this
// check and the header.
static_assert(KEYBOARD_COUNT == 31 && GUI_COUNT == 18);

// Kept for the run by the keyboard front end.
struct KeyboardInputBlock {
    // The keyboard menu default. It is set from the array width on the first call, then to each
    // accepted answer.
    std::string file_format;
    // Cleared after the first call has chosen the default.
    bool first = true;
    bool output_warning = false; // the TEVRA information text was shown
};
// Kept for the run by the graphical front end.
struct GuiInputBlock {
    std::string file_format;   // the format last recognised
    bool file_defined = false; // a file was read: a series may be stepped
};
// Kept for the run by fio_override_geometry.
struct OverrideBlock {
    // The database's override flags, filled in by fio_override_geometry on each call.
    bool wavelength = false, distance = false, pixel_sizes = false;
};

// The size of the image in the file the last reader read, where the
// reader reads a chosen region of it (set by the reader, cleared by the
// front ends before each reader is called).
struct InputImageBlock {
    // Set by fio_set_input_image, and reset by both front ends just before each reader call. It is
    // therefore true only when the last reader recorded a size.
    bool known = false;
    int width = 0, height = 0;
};

// State for the whole run, shared by the functions of this file; fio_input_reset_for_tests returns
// all four blocks to their initial values.
KeyboardInputBlock keyboard_block;
GuiInputBlock gui_block;
OverrideBlock override_block;
InputImageBlock input_image;

// The banner framing the warnings that end a macro or a sequence.
const std::string warning_line =
    "WARNING---WARNING---WARNING---WARNING---WARNING---WARNING---WARNING--WARNING";

// The default format of the first keyboard input, by the array width.
std::string first_default(int xmaxdat, int ymaxdat)
{
    // Chooses the default by the X array size; for example, 1024 gives "PHOTOMETRICS CCD FORMAT".
    // Each name returned must match a keyboard row name exactly, since it becomes the menu's
    // default answer.
    switch (xmaxdat) {
    case 512: return "GAS 2-D DETECTOR (NARV)";
    case 1024: return "PHOTOMETRICS CCD FORMAT";
    case 1152:
    case 2304: return "IMAGEQUANT";
    case 1200:
    case 2000: return "NEW MAR CODE";
    case 1242: return "PRINCETON CCD FORMAT";
    case 2048: return "FUJI BAS-2000";
    case 3000: return "RIGAKU R-AXIS";
    // Any other width: an array of a single row (YMAXDAT 1) defaults to 1-D text, anything else to
    // QALTO; for example, 800 by 1 gives "1-D ASCII FREE FORMAT".
    default: return ymaxdat == 1 ? "1-D ASCII FREE FORMAT" : "QALTO STANDARD FORMAT";
    }
}

// Looks up a row by name: the io_used part of NAME must equal a row name exactly, case included.
// The first equal row is returned, or null when none is equal.
const FioInputFormat* find_row(const FioInputFormat* table, int count, std::string_view name)
{
    const std::string_view used = io_used(name);
    for (int i = 0; i < count; ++i)
        if (used == table[i].name) return &table[i];
    return nullptr;
}

void write_tevra_text(std::int32_t& status)
{
    // The information text is written once per run; the blank line after it is written on every
    // TEVRA or NARV input.
    if (!keyboard_block.output_warning) {
        static const char* const text[] = {
            " ",
            "INFO: The NARV data format (of which \"TEVRA\" is a simplified subset) has",
            "      been loosely and inconsistently defined: the header keywords, their",
            "      order, the data types and the byte order have been written in",
            "      different ways by different programs and at different times, and",
            "      files that claim to be of the format do not always agree with one",
            "      another. Only a subset of the format is read here: a header of",
            "      keyword and value pairs between curly brackets, giving the image",
            "      sizes, the data type and the byte order, followed by the binary",
            "      image data. Files written by this program are always of that",
            "      subset. Files from other sources may or may not be; if one cannot",
            "      be read, its header is probably outside the subset.",
            "      In particular all header information must be",
            "      found before the image data, and data compression is not supported.",
            " ",
            "INFO: imgCIF/CBF is a format developed with support of the IUCr,",
            "      to try to end this sort of problem.",
        };
        for (const char* line : text) io_write(line, status);
        keyboard_block.output_warning = true;
    }
    io_write(" ", status);
}

// Ends a running input macro and a running sequence after a failed input.
void end_macro_and_sequence(std::int32_t& status)
{
    // An open replay stream means an input macro is running. It is closed under its own status, so
    // a bad caller STATUS cannot stop the close.
    if (io_stream_isopen(IO_UNIT_REPLAY)) {
        io_write(warning_line, status);
        io_write(" ", status);
        io_write("WARNING: File input failed during a macro. Macro automatically terminated.", status);
        io_write(" ", status);
        io_write(warning_line, status);
        std::int32_t own = STATUS_GOOD;
        io_close_inmacro(own);
    }
    bool sequence = false;
    // The sequence inquiry also runs under its own status, so a sequence is ended whatever the
    // caller's STATUS is.
    std::int32_t own = STATUS_GOOD;
    io_inq_sequence_mode(sequence, own);
    if (sequence) {
        io_write(warning_line, status);
        io_write(" ", status);
        io_write("WARNING: File input failed during a sequence. Sequence terminated.", status);
        io_write(" ", status);
        io_write(warning_line, status);
        io_set_sequence_mode(false, own);
    }
}

// The common ending after a good read: overrides, then the database keys
// (a full database is ignored).
void common_ending(std::string_view format, float overload, float& x_pixel_size, float& y_pixel_size,
                   std::int32_t& status)
{
    // The overrides come first, so the pixel sizes stored in the database are the overridden ones.
    fio_override_geometry(x_pixel_size, y_pixel_size, status);
    int retstat = 0;
    // RETSTAT is not inspected: a full database loses these keys silently.
    io_set_rkeyvalue("#OVERLOAD_VALUE", overload, retstat, status);
    const std::string_view name = io_used(format);
    io_set_keyvalue("#INPUT_FORMAT", static_cast<int>(name.size()), name, retstat, status);
    io_set_rkeyvalue("X_PIXEL_SIZE", x_pixel_size, retstat, status);
    io_set_rkeyvalue("Y_PIXEL_SIZE", y_pixel_size, retstat, status);
}

// The one-row formats: the extent is one row (with the row's axis value
// and an empty Y label for the X/Y formats).
void one_row(const FioInputFormat& row, int& ynumdat, float* y_axis, std::string& ylabel)
{
    // Row kind 0 (an image) keeps the reader's extent, axis and label. Kind 1 sets one row only.
    // Kind 2 also sets the Y axis to 0.5 and blanks the Y label.
    if (row.one_row == 0) return;
    ynumdat = 1;
    if (row.one_row == 2) {
        y_axis[0] = 0.5f;
        ylabel = " ";
    }
}

} // namespace

// Restores every run-long block, so the next keyboard input picks its default from the array width
// again.
void fio_input_reset_for_tests()
{
    keyboard_block = KeyboardInputBlock{};
    gui_block = GuiInputBlock{};
    override_block = OverrideBlock{};
    input_image = InputImageBlock{};
}

// Called by the readers that read a chosen region of their image, to record the full size the file
// gives.
void fio_set_input_image(int width, int height)
{
    input_image = {true, width, height};
}

// Reports the size recorded since the last reader call; KNOWN is false if that reader recorded
// none.
void fio_inq_input_image(bool& known, int& width, int& height)
{
    known = input_image.known;
    width = input_image.width;
    height = input_image.height;
}

const FioInputFormat* fio_input_table(int& count)
{
    count = KEYBOARD_COUNT;
    return keyboard_table;
}

const FioInputFormat* fio_gui_input_table(int& count)
{
    count = GUI_COUNT;
    return gui_table;
}

void fio_input(const QtoSizes& sizes, std::string& file_name, bool& variances_exist, bool& data_defined,
               QtoDataSet& set, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_INPUT V0.9 ";
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    int& xnumdat = set.xnumdat;
    int& ynumdat = set.ynumdat;
    float* const y_axis = set.yaxis;
    std::string& ylabel = set.ylabel;
    // A bad incoming STATUS returns with nothing changed, not even DATA_DEFINED.
    if (st_bad(status, pos)) return;
    // The errors for array sizes below 1; these are checked before any menu is shown.
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);

    KeyboardInputBlock& k = keyboard_block;
    // Only the first call of the run takes the default from the array sizes; later calls keep the
    // last accepted answer.
    if (k.first) {
        k.file_format = first_default(xmaxdat, ymaxdat);
        k.first = false;
    }

    // The menu takes string arrays, so the names and help lines are copied out of the table on
    // each call.
    std::string items[KEYBOARD_COUNT], help[KEYBOARD_COUNT];
    for (int i = 0; i < KEYBOARD_COUNT; ++i) {
        items[i] = keyboard_table[i].name;
        help[i] = keyboard_table[i].help;
    }
    static const std::string error[] = {"Enter one of available choices"};

    // "?" lists the formats and asks again; it never becomes the default,
    // nor does what the menu returns after a command given to the system.
    std::string answer;
    // Each pass offers the kept default again. "?" prints the help lines and asks again; any other
    // answer or a bad STATUS ends the loop.
    for (;;) {
        answer = k.file_format;
        io_menu(true, "FILE FORMAT", KEYBOARD_COUNT, help, 1, error, KEYBOARD_COUNT, KEYBOARD_COUNT, items,
                answer, status);
        if (status != STATUS_GOOD || answer != "?") break;
        io_text(KEYBOARD_COUNT, help, status);
    }
    if (status == STATUS_GOOD && answer != "null") k.file_format = answer;

    // No row is found when STATUS is bad, or for an answer such as "null" that names no row.
    const FioInputFormat* row = status == STATUS_GOOD ? find_row(keyboard_table, KEYBOARD_COUNT, answer) : nullptr;
    // Starts at 1, so the help, list and removed rows, and an unfound answer, all count as a
    // failed input.
    int retstat = 1;
    float overload = NONE;
    // A row without a reader sets this flag, so DATA_DEFINED is kept; the macro and sequence are
    // still ended below.
    bool refused = false; // a format not built yet: nothing changes
    if (row != nullptr) {
        switch (row->action) {
        case A::help: fio_in_help(false, status); break;
        case A::removed: io_write("WARNING: Format support removed", status); break;
        case A::list: break;
        case A::read:
            if (row->reader == nullptr) {
                io_write("WARNING: Not yet implemented", status);
                refused = true;
                break;
            }
            if (row->tevra_text) write_tevra_text(status);
            if (row->note != nullptr) io_write(row->note, status);
            {
                // FILE_DEFINED false and interactive true: the reader asks for the name and its
                // layout questions in the terminal.
                FioInCall call =
                    fio_in_call(false, true, sizes, variances_exist, file_name, retstat, set, overload, status);
                // Cleared just before the call, so that a size left by an earlier reader cannot be
                // taken as this file's.
                input_image = InputImageBlock{};
                row->reader(call);
            }
            // A fixed overload in the row replaces whatever the reader reported; READER keeps the
            // reader's value.
            if (row->overload != READER) overload = row->overload;
            break;
        }
    }

    // Every condition is required: for example, RETSTAT 0 with an X_NUMDAT of 0 still counts as
    // failed and clears DATA_DEFINED.
    if (row != nullptr && row->action == A::read && !refused && status == STATUS_GOOD && retstat == 0 &&
        xnumdat >= 1 && ynumdat >= 1) {
        // Applied after the extent check, so a one-row format has its Y extent forced to 1 only
        // after a good read.
        one_row(*row, ynumdat, y_axis, ylabel);
        data_defined = true;
        // The row name, which is the menu text the user chose, is recorded as "#INPUT_FORMAT".
        common_ending(row->name, overload, set.x_pixel_size, set.y_pixel_size, status);
        return;
    }
    if (!refused) data_defined = false;
    // Ending the macro and sequence is kept off the caller's STATUS, so it happens, and leaves
    // STATUS as it was, whatever the outcome.
    std::int32_t own = STATUS_GOOD;
    end_macro_and_sequence(own);
}

void fio_gui_input(int max_prompt, int num_prompt, const std::string prompt[], int input_option, const QtoSizes& sizes,
                   std::string& file_name, bool& variances_exist, bool& data_defined, QtoDataSet& set,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_GUI_INPUT V0.9 ";
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    int& xnumdat = set.xnumdat;
    int& ynumdat = set.ynumdat;
    float* const y_axis = set.yaxis;
    std::string& ylabel = set.ylabel;
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    GuiInputBlock& g = gui_block;
    int retstat = 0;
    // A file chosen by the user. Its format is then recognised, and the recognised name is kept in
    // the block for later steps of a series.
    if (input_option == FIO_CHOOSE_FILE) {
        int num_info = 0;
        const std::string* info = fio_input_file_information(num_info);
        bool cancelled = false;
        if (fio_graphical()) {
            // Starts non-zero; any value other than 0 after the selection means the user chose no
            // file.
            int select = 1;
            // The number of prompt lines is held to at least 1, and the lines used to between 0
            // and that number.
            gs_fileselection(std::max(max_prompt, 1), std::clamp(num_prompt, 0, std::max(max_prompt, 1)), prompt,
                             num_info, num_info, info, GS_SELECT_EXISTING, false, select, file_name, status);
            cancelled = select != 0;
        } else {
            // Without the window the file is asked by name; an escape is a
            // cancelled selection.
            std::vector<std::string> help(prompt, prompt + std::max(num_prompt, 0));
            help.insert(help.end(), info, info + num_info);
            static const std::string error[] = {"Enter the name of an existing file"};
            io_inpc(true, "FILE NAME", static_cast<int>(help.size()), help.data(), 1, error, 11, file_name,
                    status);
            // An escape or an empty name both count as a cancellation. This is decided before the
            // escape status is changed.
            cancelled = status == STATUS_ESCAPE || slen(file_name) == 0;
            if (status == STATUS_ESCAPE) st_def_system(status);
        }
        // A cancellation or an error clears DATA_DEFINED and reads nothing.
        if (status != STATUS_GOOD || cancelled) {
            data_defined = false;
            return;
        }
        // RETSTAT 1 means no format was found; the kept format is then unchanged and the function
        // returns below.
        fio_file_type(file_name, retstat, g.file_format, status);
    } else if (input_option == FIO_NAMED_FILE) {
        // A named file is recognised in the same way, and the result is also printed on standard
        // output.
        fio_file_type(file_name, retstat, g.file_format, status);
        io_say_stdout("File format = " + std::string(io_used(g.file_format)));
    } else {
        // Stepping through a series needs an earlier good read here; until then only a warning is
        // given, with DATA_DEFINED unchanged.
        if (!g.file_defined) {
            gs_warn(fio_graphical(), {"CAN'T INPUT ANOTHER FILE IN AN UNDEFINED SEQUENCE"}, status);
            return;
        }
        std::string new_name;
        // INPUT_OPTION is the step, for example +1 for the next file of the series or -1 for the
        // previous one.
        io_newfilename(file_name, input_option, 1, retstat, new_name, status);
        if (status != STATUS_GOOD) return;
        // The new name is kept even when RETSTAT is non-zero, so the warning shows the name that
        // was tried.
        if (!new_name.empty()) file_name = new_name;
        // A missing series file returns without clearing DATA_DEFINED, so the data already held
        // stays defined.
        if (retstat != 0) {
            gs_warn(fio_graphical(),
                    {"FAILED TO FIND NEW \"SEQUENCE\" FILE:", std::string_view(file_name).substr(0, 80)}, status);
            return;
        }
    }
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        data_defined = false;
        return;
    }

    // The "inputting" prompt is shown only for a file chosen in the window.
    if (input_option == FIO_CHOOSE_FILE && fio_graphical()) {
        static const std::string inputting[] = {"INPUTTING DATA FROM FILE"};
        gs_fprompt(1, 1, inputting, status);
        gs_update(status);
    }
    // A stepped series reuses the format last recognised, without recognising the new file again.
    const FioInputFormat* row = find_row(gui_table, GUI_COUNT, g.file_format);
    // An unknown or unbuilt format returns with DATA_DEFINED unchanged.
    if (row == nullptr) {
        io_write("WARNING: Unknown file format", status);
        return;
    }
    if (row->reader == nullptr) {
        io_write("WARNING: Not yet implemented", status);
        return;
    }
    // The title is preset to the file name without its directory; a reader may replace it.
    io_nodirpath(io_used(file_name), set.title, status);
    float overload = NONE;
    {
        // FILE_DEFINED is true, so questions are graphical. Layout questions are interactive only
        // for a chosen file: named and series inputs reuse the reader's settings.
        FioInCall call = fio_in_call(true, input_option == FIO_CHOOSE_FILE, sizes, variances_exist, file_name, retstat,
                                     set, overload, status);
        input_image = InputImageBlock{};
        row->reader(call);
    }
    if (row->overload != READER) overload = row->overload;

    // The warning runs under its own status, so it cannot change the outcome.
    if (retstat != 0) {
        std::int32_t own = STATUS_GOOD;
        gs_warn(fio_graphical(),
                {"WARNING: PROBLEM INPUTTING DATA FROM FILE:", std::string_view(file_name).substr(0, 80)}, own);
    }
    if (status == STATUS_GOOD && retstat == 0 && xnumdat >= 1 && ynumdat >= 1) {
        one_row(*row, ynumdat, y_axis, ylabel);
        data_defined = true;
        // From here on, a series may be stepped from this file.
        g.file_defined = true;
        fio_override_geometry(set.x_pixel_size, set.y_pixel_size, status);
        // The display region covers the whole extent just read, after the one-row adjustment; for
        // example, 0..1024 by 0..1 for a single row of 1024 values.
        gs_set_idr(0.0f, 0.0f, static_cast<float>(xnumdat), static_cast<float>(ynumdat), status);
        // The overrides are applied once: the ending only records.
        int db = 0;
        io_set_rkeyvalue("#OVERLOAD_VALUE", overload, db, status);
        const std::string_view name = io_used(row->name);
        io_set_keyvalue("#INPUT_FORMAT", static_cast<int>(name.size()), name, db, status);
        io_set_rkeyvalue("X_PIXEL_SIZE", set.x_pixel_size, db, status);
        io_set_rkeyvalue("Y_PIXEL_SIZE", set.y_pixel_size, db, status);
    }
}

void fio_override_geometry(float& x_pixel_size, float& y_pixel_size, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OVERRIDE_GEOMETRY V0.2 ";
    if (st_bad(status, pos)) return;
    OverrideBlock& o = override_block;
    // A default that is absent keeps the value the data came with.
    float wavelength = -1.0f, distance = -1.0f, x_size = x_pixel_size, y_size = y_pixel_size;
    // Starting at 2, a value is only counted as found when its inquiry sets it to 0.
    int retstat = 0, found_wavelength = 2, found_distance = 2;
    // The three override flags are read into the run-long block; the defaults they enable are read
    // next.
    io_inq_lkeyvalue("OVERRIDE_WAVELENGTH", o.wavelength, retstat, status);
    io_inq_rkeyvalue("DEFAULT_WAVELENGTH", wavelength, found_wavelength, status);
    io_inq_lkeyvalue("OVERRIDE_DISTANCE", o.distance, retstat, status);
    io_inq_rkeyvalue("DEFAULT_SAMPLE_DISTANCE", distance, found_distance, status);
    io_inq_lkeyvalue("OVERRIDE_PIXEL_SIZES", o.pixel_sizes, retstat, status);
    io_inq_rkeyvalue("DEFAULT_X_PIXEL_SIZE", x_size, retstat, status);
    io_inq_rkeyvalue("DEFAULT_Y_PIXEL_SIZE", y_size, retstat, status);
    // An inquiry error returns before anything is changed or recorded.
    if (status != STATUS_GOOD) return;

    // The distance and the wavelength are written only when their override flag is set and the
    // default was found.
    if (o.distance && found_distance == 0) io_set_rkeyvalue("SAMPLE_DISTANCE", distance, retstat, status);
    if (o.wavelength && found_wavelength == 0) io_set_rkeyvalue("WAVELENGTH", wavelength, retstat, status);
    // The pixel sizes are replaced whenever their flag is set. The note gives them in microns: for
    // example, 1.0e-4 m is shown as 100.000.
    if (o.pixel_sizes) {
        x_pixel_size = x_size;
        y_pixel_size = y_size;
        io_write("NOTE: Over-riding X-pixel size to " + io_fmt_f(x_pixel_size * 1.0e6f, 8, 3) + " Microns", status);
        io_write("      Over-riding Y-pixel size to " + io_fmt_f(y_pixel_size * 1.0e6f, 8, 3) + " Microns", status);
    }
}
