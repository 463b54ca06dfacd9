// The commands of the frame that the keyboard interface and the macros and
// log-file interface call: running a macro over a counted loop or a file
// series, questions and messages inside macros, pauses, the variable
// commands, the internal memories, the calculator and the Bragg equation.
#pragma once

#include "model/qto_dataset.hpp"

#include <complex>
#include <cstdint>
#include <string>
#include <string_view>

// ---- Macros and sequences --------------------------------------------

// SEQUENCE: asks the loop, the macro and the variables redefined on each
// pass when no sequence runs, then runs the next pass (defines "##COUNT"
// and the variables, starts MACRO_FILE) or ends the sequence.
void qto_sequence(std::string& macro_file, std::int32_t& status);

// RUN SEQUENCE: the same over a numbered file series chosen by its first
// and last names; each pass defines "#IN" and "#OUT". An output name equal
// to the input name is refused.
void qto_gui_sequence(std::string& macro_file, std::int32_t& status);

// QUESTION: defines, while recording, a question that every replay of the
// macro puts to the user; the answer goes into a program variable. DATA
// (its values, axes, region, title and labels, within SIZES) is the data
// display it may click on.
void qto_question(const QtoSizes& sizes, const QtoDataSet& data, std::int32_t& status);

// MESSAGE: up to 100 lines of text shown to the user (in a macro, the
// lines are part of it). Only STATUS is used of its arguments.
void qto_message(const QtoSizes& sizes, const QtoDataSet& data, std::int32_t& status);

// SLEEP: a pause of whole seconds (0 to 1000).
void qto_sleep(std::int32_t& status);

// The "MACROS / LOG FILE" interface and its file dialogues.
void qto_gui_macros(std::int32_t& status);
void qto_open_inmacro(std::string& file_name, std::int32_t& status);
void qto_open_outmacro(std::string& file_name, std::int32_t& status);
void qto_open_log(std::int32_t& status);

// ---- Variables ----------------------------------------------------------

void qto_listvariables(std::int32_t& status);   // LIST VARIABLES
void qto_undefine(std::int32_t& status);        // UN-DEFINE VARIABLE
void qto_concatenation(std::int32_t& status);   // CONCATENATION
void qto_filesequence(std::int32_t& status);    // DEDUCE FILE SEQUENCE
void qto_i2c(std::int32_t& status);             // I2C

// The user chooses a data type; TYPE (in: the default with DEFAULT_FLAG)
// receives its letter 'i', 'l', 'r' or 's'.
void qto_inp_datatype(bool default_flag, char& type, std::int32_t& status);

// ---- Internal memories ----------------------------------------------------

// INTERNAL MEMORY: saves the region of interest of DATA's values (and, with
// VARIANCES_EXIST, variances) with its title into one of ten stores, or
// brings a stored region back into DATA (values, variances, region, title,
// defined flag, and the extent and axes grown to hold it).
void qto_internalmemory(const QtoSizes& sizes, bool variances_exist, QtoDataSet& data, std::int32_t& status);

// BLOCK COPY: a rectangular block between the current data and a store,
// in either direction. GUI is not used.
void qto_blockcopy(bool gui, bool variances_exist, int xmaxdat, int ymaxdat, int xnumdat,
                   int ynumdat, float* data, float* variances, std::int32_t& status);

// ---- Calculator and Bragg equation -------------------------------------

// The reverse-Polish calculator on complex numbers, until EXIT or QUIT.
void qto_calculator(std::int32_t& status);

// Pushes VALUE onto STACK (MAX elements, SP the top, 0 empty); a full
// stack loses its bottom element.
void qto_pushstack(std::complex<float> value, int max, int& sp, std::complex<float> stack[]);

// The Bragg equation sub-menu, until EXIT or QUIT.
void qto_bragg(std::int32_t& status);
