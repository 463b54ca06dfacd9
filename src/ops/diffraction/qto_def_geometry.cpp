// The over-ride form (qto_def_geometry): the default distance, wavelength
// and pixel sizes that image input takes in place of, or in the absence
// of, the values a file carries, with the three flags that make input
// replace the file's values. Kept for the run: the three flags as last
// shown, refreshed from their keys on each call.
#include "ops/diffraction/qto_dif_internal.hpp"
#include "ops/diffraction/qto_geometry.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <array>

namespace {

struct OverrideFlags {
    bool distance = false, wavelength = false, pixel_sizes = false;
};

OverrideFlags flags;

const std::string OVERRIDE_HELP[] = {
    "------------------------------------------",
    "  Welcome to the QALTO Over-ride",
    "  auxilliary header information form",
    "------------------------------------------",
    "",
    "This form controls the over-riding of",
    "auxiliary information in file headers",
    "(distance, wavelength, pixel sizes) by",
    "default values when data are input. Set",
    "an \"OVER-RIDE\" button to \"YES\" and every",
    "following input takes the default value",
    "in place of the value in the file.",
    "",
    "The form can also set the pixel sizes and",
    "other geometry to appropriate values for",
    "files that carry no auxiliary information.",
    "",
    "------------------------------------------",
    "            END OF HELP TEXT",
    "------------------------------------------",
};

} // namespace

// The four arguments are local copies used as starting values: each key read below may replace
// one, the form shows them converted from metres (a distance of 0.25 shows as 250 mm), and the
// results go only to the keys, never back to the caller.
void qto_def_geometry(float sample_distance, float wavelength, float x_pixel_size, float y_pixel_size,
                      std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_DEF_GEOMETRY V0.2 ")) return;
    // One return code is shared by all seven reads and is not checked; only STATUS decides whether
    // to go on.
    int retstat = 0;
    io_inq_lkeyvalue("OVERRIDE_WAVELENGTH", flags.wavelength, retstat, status);
    io_inq_rkeyvalue("DEFAULT_WAVELENGTH", wavelength, retstat, status);
    io_inq_lkeyvalue("OVERRIDE_DISTANCE", flags.distance, retstat, status);
    io_inq_rkeyvalue("DEFAULT_SAMPLE_DISTANCE", sample_distance, retstat, status);
    io_inq_lkeyvalue("OVERRIDE_PIXEL_SIZES", flags.pixel_sizes, retstat, status);
    io_inq_rkeyvalue("DEFAULT_X_PIXEL_SIZE", x_pixel_size, retstat, status);
    io_inq_rkeyvalue("DEFAULT_Y_PIXEL_SIZE", y_pixel_size, retstat, status);
    // A single check after all reads means any failure among them stops the call before the form
    // is shown, with the flags possibly already refreshed.
    if (status != STATUS_GOOD) return;

    // The row order fixes the indices read back below (0, 2 and 4 logical, 1, 3, 5 and 6 real), so
    // rows cannot be reordered without changing those indices; logical rows hold their value in
    // the flag slot, real rows in the last float.
    std::array<GsFormRow, 7> form = {{
        {"OVER-RIDE DISTANCE", GS_FORM_LOGICAL, "OVER-RIDE SAMPLE TO DETECTOR DISTANCE ON INPUT",
         "Enter \"YES\" to over-ride sample to detector distance when in", false, 0, 0, 0.0f, 0.0f, 0,
         flags.distance, 0.0f},
        {"DEFAULT DISTANCE", GS_FORM_REAL, "DEFAULT SAMPLE TO DETECTOR DISTANCE (MM)",
         "Enter default sample to detector distance in millimetres", true, 0, 0, 0.001f, 10000.0f, 0, false,
         sample_distance * 1000.0f},
        {"OVER-RIDE WAVELENGTH", GS_FORM_LOGICAL, "OVER-RIDE WAVELENGTH ON INPUT",
         "Enter \"YES\" to over-ride radiation wavelength when inputting", false, 0, 0, 0.0f, 0.0f, 0,
         flags.wavelength, 0.0f},
        {"DEFAULT WAVELENGTH", GS_FORM_REAL, "DEFAULT WAVELENGTH (ANGSTROMS)",
         "Enter the default wavelength of the radiation in Angstrom un", true, 0, 0, 0.01f, 10000.0f, 0, false,
         wavelength * 1.0e10f},
        {"OVER-RIDE PIXEL SIZES", GS_FORM_LOGICAL, "OVER-RIDE PIXEL SIZES ON INPUT",
         "Enter \"YES\" to over-ride pixel sizes when inputting", false, 0, 0, 0.0f, 0.0f, 0, flags.pixel_sizes,
         0.0f},
        {"DEFAULT X-PIXEL SIZE", GS_FORM_REAL, "DEFAULT SIZE OF HORIZONTAL PIXELS (MICRONS)",
         "Enter default dimension of pixels hortizontally, as displaye", true, 0, 0, 0.01f, 10000.0f, 0, false,
         x_pixel_size * 1.0e6f},
        {"DEFAULT Y-PIXEL SIZE", GS_FORM_REAL, "DEFAULT SIZE OF VERTICAL PIXELS (MICRONS)",
         "Enter default dimension of pixels vertically, as displayed (", true, 0, 0, 0.01f, 10000.0f, 0, false,
         y_pixel_size * 1.0e6f},
    }};
    static const std::string form_title[] = {"OVER-RIDE FILE INPUT AUXILLIARY", "VALUES CONTROL FORM"};
    // The form edits the rows in place; on O.K. their lvalue and rvalue fields carry the answers.
    gs_inp_form(form_title, OVERRIDE_HELP, form, retstat, status);
    // On a cancel or failure nothing is written back, and the kept flags stay as read from the
    // keys.
    if (status != STATUS_GOOD || retstat != 0) return;

    // The kept flags are updated before the keys are written, so they match what the user chose
    // even if a later key write fails.
    flags.distance = form[0].lvalue;
    flags.wavelength = form[2].lvalue;
    flags.pixel_sizes = form[4].lvalue;
    // The return code of each key write is ignored; only STATUS reports failure.
    int code = 0;
    io_set_lkeyvalue("OVERRIDE_WAVELENGTH", flags.wavelength, code, status);
    // Form values are turned back into metres: an entry of 1.5 Angstrom is stored as 1.5e-10, 250
    // mm as 0.25 and 100 microns as 1.0e-4.
    io_set_rkeyvalue("DEFAULT_WAVELENGTH", form[3].rvalue * 1.0e-10f, code, status);
    io_set_lkeyvalue("OVERRIDE_DISTANCE", flags.distance, code, status);
    io_set_rkeyvalue("DEFAULT_SAMPLE_DISTANCE", form[1].rvalue * 1.0e-3f, code, status);
    io_set_lkeyvalue("OVERRIDE_PIXEL_SIZES", flags.pixel_sizes, code, status);
    io_set_rkeyvalue("DEFAULT_X_PIXEL_SIZE", form[5].rvalue * 1.0e-6f, code, status);
    io_set_rkeyvalue("DEFAULT_Y_PIXEL_SIZE", form[6].rvalue * 1.0e-6f, code, status);
}

void qto_def_geometry_reset_for_tests()
{
    // The next qto_def_geometry call reloads the flags from their keys before showing them.
    flags = OverrideFlags{};
}
