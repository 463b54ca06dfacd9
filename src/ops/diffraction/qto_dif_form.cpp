// The control forms of the diffraction operations asked in the terminal:
// every variable in turn, with its prompt, help line (and the form's help
// text), range and value as default. An escape leaves every value as it
// was.
#include "ops/diffraction/qto_dif_internal.hpp"

#include "io/io.hpp"

#include <string>
#include <vector>

const std::string QTO_SCAN_TYPE_NAMES[4] = {"RADIAL", "2-THETA", "Q-SPACE", "D-SPACINGS"};

void qto_dif_form(std::span<QtoFormField> fields, int& retstat, std::int32_t& status)
{
    qto_dif_form(fields, {}, retstat, status);
}

void qto_dif_form(std::span<QtoFormField> fields, std::span<const std::string> help_text, int& retstat,
                  std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_DIF_FORM V0.1 ")) return;
    retstat = -1;
    std::vector<QtoFormField> answers(fields.begin(), fields.end());
    for (QtoFormField& f : answers) {
        std::vector<std::string> help{std::string(f.help)};
        if (!help_text.empty()) {
            help.emplace_back();
            help.insert(help.end(), help_text.begin(), help_text.end());
        }
        const int num_help = static_cast<int>(help.size());
        switch (f.type) {
        case QTO_FORM_INTEGER: {
            const std::string error[] = {"Must be valid integer within given range"};
            io_inpi(f.range, f.imin, f.imax, true, f.prompt, num_help, help.data(), 1, error, f.ivalue, status);
            break;
        }
        case QTO_FORM_LOGICAL: {
            const std::string error[] = {"Enter \"YES\" or \"NO\""};
            io_inpl(false, false, true, true, f.prompt, num_help, help.data(), 1, error, f.lvalue, status);
            break;
        }
        case QTO_FORM_SCAN_TYPE: {
            const std::string error[] = {"Enter one of the scan types"};
            std::string choice = QTO_SCAN_TYPE_NAMES[f.ivalue >= 0 && f.ivalue <= 3 ? f.ivalue : 1];
            io_menu(true, f.prompt, num_help, help.data(), 1, error, 4, 4, QTO_SCAN_TYPE_NAMES, choice, status);
            for (int t = 0; t < 4; ++t)
                if (choice == QTO_SCAN_TYPE_NAMES[t]) f.ivalue = t;
            break;
        }
        default: {
            const std::string error[] = {"Must be valid real number within given range"};
            io_inpr(f.range, f.rmin, f.rmax, true, f.prompt, num_help, help.data(), 1, error, f.rvalue, status);
            break;
        }
        }
        if (status != STATUS_GOOD) return;
    }
    std::copy(answers.begin(), answers.end(), fields.begin());
    retstat = 0;
}
