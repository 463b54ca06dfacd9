// The input and output front ends: the keyboard and graphical menus of
// formats, the recognition of a file's format from its name, companion
// files and first bytes, and the one calling convention every reader and
// writer is reached through.
//
// ---------------------------------------------------------------------------
// Reader calling convention
// ---------------------------------------------------------------------------
// A reader of a format receives, in this order:
//   FILE_DEFINED     true: FILE_NAME names the file (graphical front end,
//                    and readers ask their further questions graphically);
//                    false: the reader asks for the name itself, offering
//                    FILE_NAME, and asks its questions in the terminal
//   (extra leading flags of single readers: the interactive flag of the
//    raw-binary reader; the interactive flag and the two ImageQuant flags
//    of the TIFF reader; the packed flag of the Mar reader)
//   XMAXDAT, YMAXDAT declared sizes of the program arrays
//   VARIANCES_EXIST  in/out: a reader whose format can hold variances
//                    clears it when the file has none
//   FILE_NAME        in/out: the name read
//   RETSTAT          out: 0 read; anything else: not opened or not
//                    acceptable. File problems go to RETSTAT and a
//                    message, never to STATUS.
//   XNUMDAT, YNUMDAT out: defined extent, at most the array sizes
//   X_AXIS (XMAXDAT), Y_AXIS (YMAXDAT), DATA, VARIANCES (XMAXDAT by
//                    YMAXDAT, column-major, X fastest, 1-based)
//   TITLE, XLABEL, YLABEL, ZLABEL (at most 80 characters)
//   X_PIXEL_SIZE, Y_PIXEL_SIZE  metres, for formats that carry them
//   OVERLOAD_VALUE   for formats that carry it (1.7e38: none known)
//   STATUS
// Unless its file says otherwise a reader sets the axes to the pixel
// centres (i - 0.5), the labels "Columns", "Rows", "Intensity", the title
// to the file name and pixel sizes of 1.0e-4 m. An image larger than the
// arrays is read as far as it fits.
//
// The front ends reach every reader through one adapter of type
// FioInputReader, which takes the whole convention as one FioInCall and
// passes on what its reader takes. A reader that takes exactly the
// convention above (without extra flags) needs no adapter of its own:
//
//     fio_full_reader<fio_in_tevra>
//
// is its adapter. Others get a three-line adapter beside the reader, e.g.
//
//     void fio_read_tiff(FioInCall& c)
//     {
//         fio_in_iq(c.file_defined, c.interactive, false, false, c.xmaxdat, c.ymaxdat,
//                   c.variances_exist, c.file_name, c.retstat, c.xnumdat, c.ynumdat, c.x_axis,
//                   c.y_axis, c.data, c.variances, c.title, c.xlabel, c.ylabel, c.zlabel, c.status);
//     }
//
// Building a format is then filling the `reader` field of its rows in the
// tables of fio_input.cpp (keyboard and graphical); a row whose reader is
// null answers "WARNING: Not yet implemented" and changes nothing.
//
// ---------------------------------------------------------------------------
// Writer calling convention
// ---------------------------------------------------------------------------
// A writer takes GUI (ask through the graphical widgets), INPUT_FILE (the
// name the data came from, for the default output name), for the 1-D
// writers FILE_DEFINED (FILE_NAME used unchanged), XMAXDAT, YMAXDAT, the
// region XSTRELM..XENDELM by YSTRELM..YENDELM (only this is written), the
// arrays and texts its format stores, for writers that ask for a name
// FILE_NAME (in/out), RETSTAT (0 written, 1 not opened or no file chosen,
// 2 an error during output) and STATUS. XMAXDAT or YMAXDAT below 1 gives
// 180001 or 180002. The front ends reach a writer through an adapter of
// type FioOutputWriter taking one FioOutCall; `param` carries the value
// width of the raw-binary writer or the TIFF data type given by the menu
// row, and `data_type` the TIFF data type the writer may change.
#pragma once

#include "model/qto_model.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// --- The reader convention as one record ------------------------------------

struct FioInCall {
    bool file_defined;  // the name is given; questions are graphical
    bool interactive;   // the raw-binary and TIFF readers ask their layout
    int xmaxdat, ymaxdat;
    bool& variances_exist;
    std::string& file_name;
    int& retstat;
    int& xnumdat;
    int& ynumdat;
    float* x_axis;
    float* y_axis;
    float* data;
    float* variances;
    std::string& title;
    std::string& xlabel;
    std::string& ylabel;
    std::string& zlabel;
    float& x_pixel_size;
    float& y_pixel_size;
    float& overload_value;
    std::int32_t& status;
};

using FioInputReader = void (*)(FioInCall&);

// The call of a reader into SET's arrays and descriptors.
inline FioInCall fio_in_call(bool file_defined, bool interactive, const QtoSizes& sizes, bool& variances_exist,
                             std::string& file_name, int& retstat, QtoDataSet& set, float& overload_value,
                             std::int32_t& status)
{
    return FioInCall{file_defined,     interactive,    sizes.xmaxdat, sizes.ymaxdat, variances_exist, file_name,
                     retstat,          set.xnumdat,    set.ynumdat,   set.xaxis,     set.yaxis,       set.data,
                     set.variances,    set.title,      set.xlabel,    set.ylabel,    set.zlabel,      set.x_pixel_size,
                     set.y_pixel_size, overload_value, status};
}

// The signature of a reader that takes exactly the convention.
using FioFullReader = void (*)(bool, int, int, bool&, std::string&, int&, int&, int&, float*, float*, float*,
                               float*, std::string&, std::string&, std::string&, std::string&, float&, float&,
                               float&, std::int32_t&);

// The adapter of a reader that takes exactly the convention.
template <FioFullReader READER>
void fio_full_reader(FioInCall& c)
{
    READER(c.file_defined, c.xmaxdat, c.ymaxdat, c.variances_exist, c.file_name, c.retstat, c.xnumdat,
           c.ynumdat, c.x_axis, c.y_axis, c.data, c.variances, c.title, c.xlabel, c.ylabel, c.zlabel,
           c.x_pixel_size, c.y_pixel_size, c.overload_value, c.status);
}

// --- The writer convention as one record -------------------------------------

struct FioOutCall {
    bool gui;                 // ask through the graphical widgets
    std::string_view input_file;
    bool file_defined;        // 1-D writers: FILE_NAME is used unchanged
    int xmaxdat, ymaxdat;
    int xstrelm, ystrelm, xendelm, yendelm;
    const float* x_axis;
    const float* y_axis;
    const float* data;
    const float* variances;
    std::string_view title, xlabel, ylabel, zlabel;
    bool variances_exist;
    float x_pixel_size, y_pixel_size;
    std::string& file_name;   // writers that take a name
    bool header_files;        // raw binary: write the ".info" header too
    int param;                // the row's value width or TIFF data type
    int& data_type;           // TIFF data type, which the writer may change
    int& retstat;
    std::int32_t& status;
};

using FioOutputWriter = void (*)(FioOutCall&);

// The call of a writer of SET's region of interest.
inline FioOutCall fio_out_call(bool gui, std::string_view input_file, bool file_defined, const QtoSizes& sizes,
                               const QtoDataSet& set, bool variances_exist, std::string& file_name, bool header_files,
                               int param, int& data_type, int& retstat, std::int32_t& status)
{
    return FioOutCall{gui,         input_file,   file_defined,    sizes.xmaxdat,    sizes.ymaxdat,
                      set.xstrelm, set.ystrelm,  set.xendelm,     set.yendelm,      set.xaxis,
                      set.yaxis,   set.data,     set.variances,   set.title,        set.xlabel,
                      set.ylabel,  set.zlabel,   variances_exist, set.x_pixel_size, set.y_pixel_size,
                      file_name,   header_files, param,           data_type,        retstat,
                      status};
}

// --- The format tables ---------------------------------------------------------

// Overload values of the input tables: the reader's own value is kept.
constexpr float FIO_OVERLOAD_FROM_READER = -1.0f;

// What an input menu item does besides calling its reader.
enum class FioInputAction {
    read,      // call the reader
    list,      // "?": the help lines
    help,      // "HELP": the input help text; counts as a failed input
    removed,   // support removed; counts as a failed input
};

// One row of an input table, in menu order.
struct FioInputFormat {
    const char* name;         // menu item / format name
    const char* help;         // its help line (keyboard menu)
    FioInputReader reader;    // null while the format is not built
    float overload;           // recorded overload, or FIO_OVERLOAD_FROM_READER
    int one_row;              // 0 an image; 1 one row; 2 one row, Y axis 0.5, Y label blank
    bool tevra_text;          // the information text before the first input of the run
    const char* note;         // written before the reader is called (null: none)
    FioInputAction action;
};

// One row of an output table, in menu order.
enum class FioOutputAction {
    write,             // call the writer
    unavailable,       // "WARNING: NOT PRESENTLY AVAILABLE" (keyboard) / nothing (graphical)
    header_files_on,   // the raw-binary header flag on; nothing written
    header_files_off,  // the flag off
    menu_only,         // "CANCEL", "?", "HELP" of the graphical menu
};

struct FioOutputFormat {
    const char* name;
    const char* help;
    FioOutputWriter writer;   // null while the format is not built
    int param;                // value width (raw binary) or TIFF data type
    bool keep_name;           // keyboard: the writer takes the kept output name
    bool one_d;               // a 1-D writer (takes FILE_DEFINED)
    FioOutputAction action;
};

// The keyboard input menu (31 rows) and the graphical format names (18).
const FioInputFormat* fio_input_table(int& count);
const FioInputFormat* fio_gui_input_table(int& count);
// The keyboard output menu (19 rows) and the graphical output menu (17).
const FioOutputFormat* fio_output_table(int& count);
const FioOutputFormat* fio_gui_output_table(int& count);

// --- Input front ends -------------------------------------------------------

// Keyboard input of one data set: the format menu, the reader, and after
// a good read DATA_DEFINED, the geometry overrides and the database keys
// "#OVERLOAD_VALUE", "#INPUT_FORMAT", "X_PIXEL_SIZE", "Y_PIXEL_SIZE".
// After any other outcome DATA_DEFINED is false and a running input macro
// or sequence is ended. XMAXDAT / YMAXDAT below 1 give 110001 / 110002.
// The reader fills SET's arrays (values, axes, variances when the handle is
// not null) and its extent, title, labels and pixel sizes; its region and
// its own defined flag are the caller's (DATA_DEFINED is apart, so that a
// caller may keep the set's flag while it looks at the outcome).
void fio_input(const QtoSizes& sizes, std::string& file_name, bool& variances_exist, bool& data_defined,
               QtoDataSet& set, std::int32_t& status);

// INPUT_OPTION of fio_gui_input: choose the file, read FILE_NAME, or step
// through its numbered series by any other value (+1 next, -1 previous).
constexpr int FIO_CHOOSE_FILE = 0;
constexpr std::int32_t FIO_NAMED_FILE = static_cast<std::int32_t>(0x80000001u);

// Graphical input: the file (chosen, named, or the next of its series),
// its format recognised (a series keeps the last one), the reader, and the
// common ending with the image display region. XMAXDAT / YMAXDAT below 1
// give 180001 / 180002. PROMPT holds NUM_PROMPT lines. SET and
// DATA_DEFINED as for fio_input.
void fio_gui_input(int max_prompt, int num_prompt, const std::string prompt[], int input_option, const QtoSizes& sizes,
                   std::string& file_name, bool& variances_exist, bool& data_defined, QtoDataSet& set,
                   std::int32_t& status);

// The size of the image in the file that the last reader called by a front
// end found, as the file gives it, for the readers that read a region of
// their image that the user chose or kept (TIFF and ImageQuant), so that
// the image may differ in size from what was read. KNOWN is false after
// every other reader, whose extent (as far as the arrays hold it) is the
// image's.
void fio_inq_input_image(bool& known, int& width, int& height);

// The geometry defaults of the database that override what a file says:
// distance and wavelength go to "SAMPLE_DISTANCE" and "WAVELENGTH", pixel
// sizes replace the arguments (with a NOTE of each in microns).
void fio_override_geometry(float& x_pixel_size, float& y_pixel_size, std::int32_t& status);

// The input help text: through the pager (GUI false) or the message page.
void fio_in_help(bool gui, std::int32_t& status);

// --- Output front ends ------------------------------------------------------

// Keyboard output of the region: the format menu (which also holds the
// raw-binary header setting) and the writer; a writer's RETSTAT is
// reported, and a file not written gives 181000 (not opened) or 181010
// (failed while written), so that a running macro stops. XMAXDAT / YMAXDAT
// below 1 give 180001 / 180002. What is written is SET's region of
// interest with its axes, values, variances (with VARIANCES_EXIST), title,
// labels and pixel sizes.
void fio_output(std::string_view input_file, const QtoSizes& sizes, const QtoDataSet& set, bool variances_exist,
                std::int32_t& status);

// Graphical output: the format menu, then fio_gui_out with the database's
// wavelength and distance. CANCEL writes nothing and leaves STATUS good.
// SET as for fio_output.
void fio_gui_output(std::string_view input_file, const QtoSizes& sizes, const QtoDataSet& set, bool variances_exist,
                    std::int32_t& status);

// The graphical output format menu; CANCEL gives the user escape.
void fio_inp_output(std::string& format, std::int32_t& status);

// Writes through the writer of a graphical output format name (trailing
// blanks ignored; an unknown name writes nothing). RETSTAT 1 and 2 are
// shown as warnings; a file that failed (not a file the user chose not to
// write) gives 181000 or 181010 as fio_writer_status says. SET as for
// fio_output.
void fio_gui_out(std::string_view input_file, std::string_view format, bool file_defined, const QtoSizes& sizes,
                 const QtoDataSet& set, bool variances_exist, std::string& file_name, int& retstat,
                 std::int32_t& status);

// The output help text.
void fio_inp_outhelp(bool gui, std::int32_t& status);

// A writer's outcome as the status of the operation that called it: a
// RETSTAT of 1 (not opened) gives 181000 and any other non-zero RETSTAT
// (an error during output) 181010, with POS recorded; nothing changes for
// RETSTAT 0, a bad STATUS, or a RETSTAT of 1 when CHOSE_NONE (the user
// chose no file). The writers themselves keep file problems to RETSTAT.
void fio_writer_status(int retstat, bool chose_none, std::string_view pos, std::int32_t& status);

// The output file, and the row (OUTPUT_ROWS) or column of the region a
// 1-D writer writes; an escape leaves the four values unchanged.
void fio_inp_1dout(int xstrelm, int ystrelm, int xendelm, int yendelm, std::string& file_name,
                   bool& output_rows, int& row, int& column, std::int32_t& status);

// --- Recognition ------------------------------------------------------------

// The format of FILE_NAME from its extension, companion files and first
// bytes, else asked in the format menu. RETSTAT 0 with a graphical format
// name in FORMAT (FILE_NAME may become a companion file's name); 1 no
// format (FORMAT unchanged). The byte-level input stream is closed
// afterwards on every path.
void fio_file_type(std::string& file_name, int& retstat, std::string& format, std::int32_t& status);

// Content tests: RETSTAT 0 the file is of the format; anything else it is
// not or could not be read. They open and close the input stream.
void fio_is_adsc(std::string_view file_name, int& retstat, std::int32_t& status);
void fio_is_tevra(std::string_view file_name, int& retstat, std::int32_t& status);
void fio_is_bruker(std::string_view file_name, int& retstat, std::int32_t& status);
