// State blocks and helpers of the file layer, shared by its own source files
// only. Other subsystems reach the streams through the operations of
// fio/fio.hpp.
#pragma once

#include "io/io_savefile.hpp"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Files are written through IoSaveFile (io/io_savefile.hpp): under a
// temporary name beside the target, renamed onto it when complete; the old
// file is kept on any failure. Tests make the n-th write fail with
// io_save_fail_at.

// The size in bytes of the file open on the input stream, -1 when none is.
std::int64_t fio_input_size();
// The position (bytes from the start) of the input stream, -1 when none is open.
std::int64_t fio_input_position();
// True when the file open on the input stream holds a WIDTH by HEIGHT image
// of VALUE_BYTES values from the 0-based OFFSET (false when none is open).
// Readers check a header's sizes with it before allocating or reading.
bool fio_input_holds(std::int64_t offset, std::int64_t width, std::int64_t height, std::int64_t value_bytes);
// Closes the input stream FILE_ID on a reader's way out (any outcome).
void fio_input_close(int file_id);

// The most bytes a reader searches for a header, or for the end of one
// whose length it does not state: a file of another kind ends the search
// there, not at its end.
constexpr std::int64_t FIO_HEADER_SCAN_MOST = 1 << 20;

// --- Test seams: return the owned blocks to their start-of-run state --------
void fio_streams_reset_for_tests();  // the byte-level input and output streams
void fio_records_reset_for_tests();  // the record-file units
void fio_qalto_reset_for_tests();    // the last ".qto" output name
void fio_input_reset_for_tests();    // the keyboard and graphical input front ends
void fio_output_reset_for_tests();   // the keyboard output front end

// --- Front-end helpers ----------------------------------------------------------

// The graphical dialogue is used: the graphics window is open. Without it
// the graphical front ends ask in the terminal (a replayed macro answers
// either).
bool fio_graphical();
// One of the NUM_ITEMS ITEMS of a menu titled PROMPT. Graphical: a menu in
// the menu region (landscape windows one column, portrait four; title and
// item widths in characters), redrawn after an exposure; a click off the
// buttons waits again and nothing to wait on gives "CANCEL". Terminal: an
// answer equal to an item chooses it ("MAR" beside "MAR-PCK"), else a
// unique prefix does, with the HELP lines. ANSWER is the default in and
// the item out.
void fio_menu_choice(std::string_view prompt, int num_items, const std::string items[], const std::string help[],
                     int title_width, int item_width, std::string& answer, std::int32_t& status);
// A text page (gs_message, in the fixed-width font with FIXED_WIDTH) when
// GUI and graphical, else the terminal pager.
void fio_show_text(bool gui, bool fixed_width, int num_lines, const std::string lines[], std::int32_t& status);
// The output name of a writer's graphical form: PROMPT_WORD ("USE " or
// "USE:  ") and NAME asked yes/no, with help lines naming FORMAT ("is the
// default file for output in FORMAT format."): in the window the yes/no
// widget (no default, so that an existing file, the input itself perhaps,
// is replaced only by a deliberate YES), without it the terminal question.
// NO opens the file selection for output while the window is open, titled
// SELECT (two lines) with the four INFO lines. 0: NAME is the file (kept
// or selected); a positive value: the file selection's RETSTAT, left
// without a file; -1: NO without the window, the caller asks for the name
// in the terminal.
int fio_gui_output_name(std::string_view prompt_word, std::string_view format, const std::string select[2],
                        const std::string info[4], std::string& name, std::int32_t& status);
// A reader that reads a region of its image records the image's WIDTH and
// HEIGHT as its file gives them (fio_inq_input_image).
void fio_set_input_image(int width, int height);
// The information text of the input file selection (41 lines).
const std::string* fio_input_file_information(int& num_lines);
