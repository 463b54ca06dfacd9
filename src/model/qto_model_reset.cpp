// The test seam of the whole library: qto_model_reset_for_tests returns the
// program-array record to its start-of-run state.
#include "model/qto_model_reset.hpp"

#include "model/qto_dataset.hpp"

void qto_model_reset_for_tests()
{
    qto_com_arrays_reset_for_tests();
}
