// The test seam of the whole library: fio_reset_for_tests returns the
// streams, the record units, the front ends and every format's kept names
// and choices to their start-of-run state.
#include "fio/fio_reset.hpp"

#include "fio/fio_internal.hpp"
#include "fio/formats/fio_binary.hpp"
#include "fio/formats/fio_bsl.hpp"
#include "fio/formats/fio_ccd.hpp"
#include "fio/formats/fio_cdd.hpp"
#include "fio/formats/fio_huffman.hpp"
#include "fio/formats/fio_morvane.hpp"
#include "fio/formats/fio_tevra.hpp"
#include "fio/formats/fio_textin.hpp"
#include "fio/formats/fio_textout.hpp"
#include "fio/formats/fio_tiff.hpp"

void fio_reset_for_tests()
{
    fio_streams_reset_for_tests();
    fio_records_reset_for_tests();
    fio_qalto_reset_for_tests();
    fio_input_reset_for_tests();
    fio_output_reset_for_tests();
    fio_binary_reset_for_tests();
    fio_bsl_reset_for_tests();
    fio_gas_reset_for_tests();
    fio_ccd_reset_for_tests();
    fio_plate_reset_for_tests();
    fio_cdd_reset_for_tests();
    fio_huffman_reset_for_tests();
    fio_morvane_reset_for_tests();
    fio_tevra_reset_for_tests();
    fio_textin_reset_for_tests();
    fio_textout_reset_for_tests();
    fio_tiff_in_reset_for_tests();
    fio_tiff_out_reset_for_tests();
}
