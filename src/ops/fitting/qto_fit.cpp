// The FIT keyboard sub-menu and its state.
#include "ops/fitting/qto_fitting.hpp"

namespace {
QtoFitState fit_state;
}

QtoFitState& qto_fit_state()
{
    return fit_state;
}

void qto_fit_reset_for_tests()
{
    fit_state = QtoFitState{};
}
