// Test support: qtest::fresh_program() returns the state of every library
// the test program links to its start-of-run value, from the top down (the
// frame first, the command language last), as a new run of the program
// finds it. Each test program defines it once, in its folder's
// fresh_program.cpp (support/fresh_program.inc at the program's level).
#pragma once

namespace qtest {

void fresh_program();

} // namespace qtest
