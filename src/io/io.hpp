// Command language and user dialogue: the operations other subsystems call.
#pragma once

#include "io/dialogue/io_macro.hpp"     // macros and the log file
#include "io/dialogue/io_message.hpp"   // messages, text lines, slen and sindex
#include "io/dialogue/io_pager.hpp"     // the pager
#include "io/dialogue/io_questions.hpp" // questions and keyboard menus
#include "io/dialogue/io_read.hpp"      // answer reading
#include "io/dialogue/io_sequence.hpp"  // the sequence-mode flag
#include "io/dialogue/io_terminal.hpp"  // the line editor and raw key reads
#include "io/dialogue/io_variables.hpp" // variables and answer translation
#include "io/io_args.hpp"               // command-line words
#include "io/io_arrays.hpp"             // array views and work blocks
#include "io/io_constants.hpp"          // pi, hc and the special values
#include "io/io_database.hpp"           // the internal database and defaults file
#include "io/io_directory.hpp"          // directory listing, file existence and size
#include "io/io_evaluate.hpp"           // the expression evaluator
#include "io/io_files.hpp"              // file names, home directories, file series
#include "io/io_format.hpp"             // the Fortran-style number formatter
#include "io/io_numtext.hpp"            // numbers to text and tokens to numbers
#include "io/io_savefile.hpp"           // files written whole or not at all
#include "io/io_status.hpp"             // status values and their explanation
#include "io/io_streams.hpp"            // the unit table
#include "io/io_system.hpp"             // memory, times, byte order, swaps
#include "io/io_tokens.hpp"             // separators, tokens and text helpers
