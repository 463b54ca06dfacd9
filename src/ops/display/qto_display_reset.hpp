// The test seam of the display operations' library.
#pragma once

// Every state block of the display operations (the remembered answers of
// each operation) back at its start-of-run value.
void qto_opsdsp_reset_for_tests();
