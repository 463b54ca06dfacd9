// The adapters through which the format tables of the input and output
// front ends reach the readers and writers whose arguments differ from the
// one calling convention (fio_front.hpp). Internal to the file layer.
#pragma once

#include "fio/fio_front.hpp"

// Readers.
void fio_read_tiff(FioInCall& c);       // TIFF: both ImageQuant flags off
void fio_read_imagequant(FioInCall& c); // TIFF: both ImageQuant flags on
void fio_read_2dascii(FioInCall& c);
void fio_read_morvane(FioInCall& c);    // one row: X into X_AXIS, Y into row 1 of DATA
void fio_read_pds(FioInCall& c);        // one row, as MORVANE
void fio_read_freeformat(FioInCall& c); // one row from chosen columns of a text file
void fio_read_user(FioInCall& c);       // values typed at the keyboard

// Writers.
void fio_write_tiff(FioOutCall& c); // with the call's data type
void fio_write_tevra(FioOutCall& c);
void fio_write_2dascii(FioOutCall& c);
void fio_write_gsas(FioOutCall& c);
void fio_write_powdercif(FioOutCall& c);
void fio_write_spread(FioOutCall& c);
void fio_write_morvane(FioOutCall& c);
void fio_write_3cam(FioOutCall& c);
void fio_write_mca(FioOutCall& c);
