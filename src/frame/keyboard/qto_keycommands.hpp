// The handlers of the keyboard commands: what each one does once its needs
// hold. A handler reads the array handles from the two data sets of its
// call at the moment it runs (EXCHANGE, V2C and DIMENSIONS change them),
// and may choose the next command itself; otherwise the table's
// suggestion follows. A handler that also serves a row of a graphical menu
// asks in the window when the call says so (QtoCall::gui) and, there,
// brings a result written into the memory into the current data.
//
// Wiring a command: write its handler (in the file of its theme), declare
// it here and put it in the command's row of the table (qto_keytable.cpp).
#pragma once

#include "frame/qto.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What one visit of the keyboard interface hands its commands besides the
// call context (QtoCall, whose own state this record is): the version
// text (the banner, "GUI") and whether the interface was entered from the
// graphical menu ("EXIT" then asks nothing).
struct QtoKeyVisit {
    std::string_view version;
    bool from_gui = false;
};
inline QtoKeyVisit& qto_key_visit(const QtoCall& c)
{
    return c.state<QtoKeyVisit>();
}

// After a result written into the memory: in a graphical menu (the call's
// GUI) the memory becomes the current data and the data go to the memory,
// so that the result is shown, the memory first taking the data's pixel
// sizes with TAKE_PIXEL_SIZES. The keyboard leaves the result in the memory
// (its rows offer "EXCHANGE" next). Nothing under a bad status.
void qto_key_show_memory(QtoCall& c, bool take_pixel_sizes);

// Program and help commands.
void qto_key_information(QtoCall& c);
void qto_key_dimensions(QtoCall& c);
void qto_key_exit(QtoCall& c); // "EXIT", "QUIT"
void qto_key_fast_image(QtoCall& c);
void qto_key_filter(QtoCall& c);
void qto_key_gui(QtoCall& c);     // the graphical top menu
void qto_key_changes(QtoCall& c); // the history of important changes

// Titles and labels of the current data.
void qto_key_title(QtoCall& c);
void qto_key_x_label(QtoCall& c);
void qto_key_y_label(QtoCall& c);
void qto_key_z_label(QtoCall& c);

// Macros, variables and the log file.
void qto_key_start_macro(QtoCall& c);
void qto_key_stop_macro(QtoCall& c);
void qto_key_run_macro(QtoCall& c); // "MACRO", "RUN MACRO"
void qto_key_define_variable(QtoCall& c); // "DEFINE VARIABLE", "SYMBOL", "VARIABLE"
void qto_key_open_log(QtoCall& c);
void qto_key_close_log(QtoCall& c);
void qto_key_pause(QtoCall& c); // "PAUSE", "WAIT"
void qto_key_sequence(QtoCall& c);
void qto_key_question(QtoCall& c);
void qto_key_message(QtoCall& c);
void qto_key_sleep(QtoCall& c);
void qto_key_list_variables(QtoCall& c);
void qto_key_undefine_variable(QtoCall& c);
void qto_key_concatenation(QtoCall& c);
void qto_key_deduce_file_sequence(QtoCall& c);
void qto_key_i2c(QtoCall& c);

// Calculations.
void qto_key_calculator(QtoCall& c);
void qto_key_bragg(QtoCall& c);

// The experimental geometry and its file; the polarisation effect.
void qto_key_load_geometry(QtoCall& c);
void qto_key_save_geometry(QtoCall& c);
void qto_key_polarisation_effect(QtoCall& c);
void qto_key_geometry(QtoCall& c); // "GEOMETRY (EXPERIMENT)"
void qto_key_draw_cake(QtoCall& c);

// Crystallography and fibre patterns.
void qto_key_unit_cell_parameters(QtoCall& c);
void qto_key_diffraction_pattern(QtoCall& c);

// The current data and the memory.
void qto_key_full_region(QtoCall& c);
void qto_key_store(QtoCall& c);
void qto_key_recall(QtoCall& c);
void qto_key_exchange(QtoCall& c);
void qto_key_v2c(QtoCall& c);
void qto_key_clear_data(QtoCall& c);
void qto_key_poissonian_noise(QtoCall& c);
void qto_key_add(QtoCall& c);
void qto_key_subtract(QtoCall& c);
void qto_key_multiply(QtoCall& c);
void qto_key_weighted_average(QtoCall& c);

// Internal memories.
void qto_key_internal_memory(QtoCall& c);
void qto_key_block_copy(QtoCall& c);

// Detector corrections.
void qto_key_calibration(QtoCall& c);
void qto_key_fuji_linearisation(QtoCall& c);
void qto_key_linearise_film(QtoCall& c);

// Model fitting.
void qto_key_fit(QtoCall& c);

// Data files.
void qto_key_input_data(QtoCall& c);
void qto_key_output_data(QtoCall& c);

// Pixel arithmetic on the region of interest.
void qto_key_cadd(QtoCall& c);
void qto_key_cdivide(QtoCall& c);
void qto_key_cmultiply(QtoCall& c);
void qto_key_divide(QtoCall& c);
void qto_key_logarithm(QtoCall& c);
void qto_key_raise_to_a_power(QtoCall& c);
void qto_key_normalise(QtoCall& c);
void qto_key_threshold(QtoCall& c);
void qto_key_select_pixel_operation(QtoCall& c);
void qto_key_set_pixel_value(QtoCall& c);
void qto_key_1d_interpolation(QtoCall& c);
void qto_key_offset_scale(QtoCall& c);
void qto_key_variances_definition(QtoCall& c);

// Geometric transforms.
void qto_key_move_rotate(QtoCall& c);
void qto_key_rebin(QtoCall& c); // "REBIN", "RE-BIN"
void qto_key_reflect(QtoCall& c);
void qto_key_transpose(QtoCall& c);
void qto_key_flip(QtoCall& c);
void qto_key_extend(QtoCall& c);
void qto_key_axes_scales(QtoCall& c);

// Statistics of the region (published as variables) and its histogram.
void qto_key_statistics(QtoCall& c);
void qto_key_histogram(QtoCall& c);

// Filters and frequency-space transforms of the region into the memory.
void qto_key_median_filter(QtoCall& c);
void qto_key_blur(QtoCall& c); // "BLUR", "SMOOTH"
void qto_key_spatial_filtering(QtoCall& c);
void qto_key_power_spectrum(QtoCall& c);
void qto_key_autocorrelation(QtoCall& c);

// Synthetic data and compression analysis.
void qto_key_create_data(QtoCall& c);
void qto_key_gaussian(QtoCall& c);
void qto_key_symmetric_function(QtoCall& c);
void qto_key_ring(QtoCall& c); // "RING (ADD POWDER RING)"
void qto_key_surface_interpolation(QtoCall& c);
void qto_key_predictor(QtoCall& c);
void qto_key_entropy(QtoCall& c);

// Plot styles asked in the terminal, and the ROI in data coordinates.
void qto_key_annotation_label(QtoCall& c);
void qto_key_curve_styles(QtoCall& c); // "CURVE STYLES", "SET CURVE STYLES"
void qto_key_grid(QtoCall& c);
void qto_key_region(QtoCall& c);
void qto_key_pixel_region(QtoCall& c); // "PIXEL REGION", "ROI"
void qto_key_set_annotation_style(QtoCall& c);
void qto_key_set_arrow_style(QtoCall& c);
void qto_key_set_axes_style(QtoCall& c);
void qto_key_set_background_style(QtoCall& c);
void qto_key_set_enumeration_style(QtoCall& c);
void qto_key_set_grid_style(QtoCall& c);
void qto_key_set_layout_style(QtoCall& c);
void qto_key_set_tick_positions(QtoCall& c);
void qto_key_set_title_style(QtoCall& c);
void qto_key_set_x_label_style(QtoCall& c);
void qto_key_set_y_label_style(QtoCall& c);
