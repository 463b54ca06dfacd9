// The test seam of the whole library: io_reset_for_tests returns every
// state block of the command language and the dialogue to its start-of-run
// state.
#include "io/io_reset.hpp"

#include "io/io_internal.hpp"

void io_reset_for_tests()
{
    st_reset_for_tests();
    io_dbdb_reset_for_tests();
    io_read_reset_for_tests();
    io_separators_reset_for_tests();
    io_variables_reset_for_tests();
    io_variable_reset_for_tests();
    io_terminal_reset_for_tests();
    io_recording_reset_for_tests();
    io_pager_reset_for_tests();
    io_database_reset_for_tests();
}
