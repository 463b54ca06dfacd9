// Image and data file formats: the operations other subsystems call.
#pragma once

#include "fio/fio_bytereader.hpp"      // the byte reader every input is read through
#include "fio/fio_fff.hpp"             // the tagged container of named items
#include "fio/fio_files.hpp"           // byte-level streams and raw region readers
#include "fio/fio_front.hpp"           // input and output front ends, format recognition
#include "fio/fio_records.hpp"         // direct-access files of fixed-length records
#include "fio/fio_unitregion.hpp"      // raw region readers on record units
#include "fio/fio_uwrite.hpp"          // the scaled binary array writer
#include "fio/formats/fio_binary.hpp"  // raw binary images, DENZO output, deduced layouts
#include "fio/formats/fio_cdd.hpp"     // the compressed diffraction data format
#include "fio/formats/fio_huffman.hpp" // the Huffman-coded test format
#include "fio/formats/fio_mar.hpp"     // MarResearch image-plate formats
#include "fio/formats/fio_mask.hpp"    // mask files
#include "fio/formats/fio_qalto.hpp"   // the own standard format
#include "fio/formats/fio_tevra.hpp"   // the TEVRA header-plus-binary format
#include "fio/formats/fio_morvane.hpp" // the MORVANE X/Y text format
#include "fio/formats/fio_textout.hpp" // text output formats
#include "fio/formats/fio_textin.hpp"  // text input formats
#include "fio/formats/fio_tiff.hpp"    // TIFF input and output
#include "fio/formats/fio_adsc_fuji.hpp" // ADSC images and Fuji BAS-2000 scans
#include "fio/formats/fio_bruker.hpp"  // Bruker area-detector frames
#include "fio/formats/fio_bsl.hpp"     // the BSL/OTOKO format
#include "fio/formats/fio_ccd.hpp"     // gas detector, CCD camera and image-plate input
