// qtest::fresh_program for this test program: every library up to the
// one it tests.
#define QALTO_TEST_LEVEL 6
#include "support/fresh_program.inc"
