// The control forms of the diffraction operations asked in the terminal:
// every variable in turn, with its prompt, help line, range and value as
// default. An escape leaves every value as it was.
#include "ops/diffraction/qto_dif_internal.hpp"

#include "io/io.hpp"

#include <string>
#include <vector>

void qto_dif_form(std::span<QtoFormField> fields, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_DIF_FORM V0.1 ")) return;
    retstat = -1;
    std::vector<QtoFormField> answers(fields.begin(), fields.end());
    for (QtoFormField& f : answers) {
        const std::string help[] = {std::string(f.help)};
        switch (f.type) {
        case QTO_FORM_INTEGER: {
            const std::string error[] = {"Must be valid integer within given range"};
            io_inpi(f.range, f.imin, f.imax, true, f.prompt, 1, help, 1, error, f.ivalue, status);
            break;
        }
        case QTO_FORM_LOGICAL: {
            const std::string error[] = {"Enter \"YES\" or \"NO\""};
            io_inpl(false, false, true, true, f.prompt, 1, help, 1, error, f.lvalue, status);
            break;
        }
        default: {
            const std::string error[] = {"Must be valid real number within given range"};
            io_inpr(f.range, f.rmin, f.rmax, true, f.prompt, 1, help, 1, error, f.rvalue, status);
            break;
        }
        }
        if (status != STATUS_GOOD) return;
    }
    std::copy(answers.begin(), answers.end(), fields.begin());
    retstat = 0;
}
