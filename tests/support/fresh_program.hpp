// Test support: qtest::fresh_program() returns the state of every library
// the test program links to its start-of-run value, from the top down (the
// frame first, the command language last), as a new run of the program
// finds it. QALTO_TEST_LEVEL, set per test program by the build, says how
// far up the libraries reach: 1 io, 2 ma, 3 model, 4 tg, 5 gs, 6 ops/common,
// 7 fio, 8 ops/display, 9 ops/diffraction, 10 ops/corrections,
// 11 ops/fitting, 12 frame.
#pragma once

#ifndef QALTO_TEST_LEVEL
#define QALTO_TEST_LEVEL 1
#endif

#include "io/io.hpp"
#include "io/io_reset.hpp"
#if QALTO_TEST_LEVEL >= 2
#include "ma/ma_reset.hpp"
#endif
#if QALTO_TEST_LEVEL >= 3
#include "model/qto_model_reset.hpp"
#endif
#if QALTO_TEST_LEVEL >= 4
#include "tg/tg_internal.hpp"
#endif
#if QALTO_TEST_LEVEL >= 5
#include "gs/gs_internal.hpp"
#endif
#if QALTO_TEST_LEVEL >= 7
#include "fio/fio_reset.hpp"
#endif
#if QALTO_TEST_LEVEL >= 8
#include "ops/display/qto_display_reset.hpp"
#endif
#if QALTO_TEST_LEVEL >= 9
#include "ops/diffraction/qto_dif_reset.hpp"
#endif
#if QALTO_TEST_LEVEL >= 10
#include "ops/corrections/qto_corrections_reset.hpp"
#endif
#if QALTO_TEST_LEVEL >= 11
#include "ops/fitting/qto_fitting_reset.hpp"
#endif
#if QALTO_TEST_LEVEL >= 12
#include "frame/qto_reset.hpp"
#endif

namespace qtest {

inline void fresh_program()
{
#if QALTO_TEST_LEVEL >= 12
    qto_frame_reset_for_tests();
#endif
#if QALTO_TEST_LEVEL >= 11
    qto_opsfit_reset_for_tests();
#endif
#if QALTO_TEST_LEVEL >= 10
    qto_opscor_reset_for_tests();
#endif
#if QALTO_TEST_LEVEL >= 9
    qto_opsdif_reset_for_tests();
#endif
#if QALTO_TEST_LEVEL >= 8
    qto_opsdsp_reset_for_tests();
#endif
#if QALTO_TEST_LEVEL >= 7
    fio_reset_for_tests();
#endif
#if QALTO_TEST_LEVEL >= 5
    gs_reset_for_tests();
#endif
#if QALTO_TEST_LEVEL >= 4
    tg_reset_for_tests();
#endif
#if QALTO_TEST_LEVEL >= 3
    qto_model_reset_for_tests();
#endif
#if QALTO_TEST_LEVEL >= 2
    ma_reset_for_tests();
#endif
    io_reset_for_tests();
    std::int32_t status = STATUS_GOOD;
    st_def_system(status);
}

} // namespace qtest
