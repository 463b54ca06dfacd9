// Image and data file formats: the operations other subsystems call.
#pragma once

#include "fio/fio_fff.hpp"             // the tagged container of named items
#include "fio/fio_files.hpp"           // byte-level streams and raw region readers
#include "fio/fio_front.hpp"           // input and output front ends, format recognition
#include "fio/fio_records.hpp"         // direct-access files of fixed-length records
#include "fio/fio_uwrite.hpp"          // the scaled binary array writer
#include "fio/formats/fio_mar.hpp"     // MarResearch image-plate formats
#include "fio/formats/fio_mask.hpp"    // mask files
#include "fio/formats/fio_qalto.hpp"   // the own standard format
#include "fio/formats/fio_tevra.hpp"   // the TEVRA header-plus-binary format
#include "fio/formats/fio_morvane.hpp" // the MORVANE X/Y text format
#include "fio/formats/fio_textout.hpp" // text output formats
#include "fio/formats/fio_textin.hpp"  // text input formats
#include "fio/formats/fio_tiff.hpp"    // TIFF input and output
