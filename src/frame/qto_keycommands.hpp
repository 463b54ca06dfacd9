// The handlers of the keyboard commands: what each one does once its needs
// hold. A handler reads the array handles from the program-array record at
// the moment it runs (EXCHANGE, V2C and DIMENSIONS change them), works on
// the current data and the memory through that record, and may choose the
// next command itself; otherwise the table's suggestion follows.
//
// Wiring a command: write its handler (in the file of its theme), declare
// it here and put it in the command's row of the table (qto_keytable.cpp).
#pragma once

#include "frame/qto.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Everything one command may read or change.
struct QtoKeyContext {
    const std::vector<std::string>& menutxt; // the help lines of the menu
    int num_menu;
    std::string_view version;
    bool gui;                     // entered from the graphical menu
    std::string& command;         // the next command, when the handler sets it
    std::string& display_command; // the command that redraws the data
    std::string& display_type;    // the kind of graphics on screen
    QtoRun& run;
    bool& continue_loop;
    std::int32_t& status;
    QtoComArrays& com;
    bool next_set = false; // the handler chose the next command itself

    QtoDataSet& cur() const { return com.current; }
    QtoDataSet& mem() const { return com.memory; }
    float* data() const { return static_cast<float*>(com.current.data); }
    float* variances() const { return static_cast<float*>(com.current.variances); }
    float* mdata() const { return static_cast<float*>(com.memory.data); }
    float* mvariances() const { return static_cast<float*>(com.memory.variances); }

    // The command to suggest next, instead of the table's.
    void next(std::string_view name)
    {
        command = name;
        next_set = true;
    }
};

// Program and help commands.
void qto_key_list_commands(QtoKeyContext& c); // "?"
void qto_key_information(QtoKeyContext& c);
void qto_key_dimensions(QtoKeyContext& c);
void qto_key_exit(QtoKeyContext& c); // "EXIT", "QUIT"
void qto_key_fast_image(QtoKeyContext& c);
void qto_key_filter(QtoKeyContext& c);
void qto_key_gui(QtoKeyContext& c);     // the graphical top menu
void qto_key_help(QtoKeyContext& c);    // the main help text
void qto_key_changes(QtoKeyContext& c); // the history of important changes

// Titles and labels of the current data.
void qto_key_title(QtoKeyContext& c);
void qto_key_x_label(QtoKeyContext& c);
void qto_key_y_label(QtoKeyContext& c);
void qto_key_z_label(QtoKeyContext& c);

// Macros, variables and the log file.
void qto_key_start_macro(QtoKeyContext& c);
void qto_key_stop_macro(QtoKeyContext& c);
void qto_key_run_macro(QtoKeyContext& c); // "MACRO", "RUN MACRO"
void qto_key_define_variable(QtoKeyContext& c); // "DEFINE VARIABLE", "SYMBOL", "VARIABLE"
void qto_key_open_log(QtoKeyContext& c);
void qto_key_close_log(QtoKeyContext& c);
void qto_key_pause(QtoKeyContext& c); // "PAUSE", "WAIT"
void qto_key_sequence(QtoKeyContext& c);
void qto_key_question(QtoKeyContext& c);
void qto_key_message(QtoKeyContext& c);
void qto_key_sleep(QtoKeyContext& c);
void qto_key_list_variables(QtoKeyContext& c);
void qto_key_undefine_variable(QtoKeyContext& c);
void qto_key_concatenation(QtoKeyContext& c);
void qto_key_deduce_file_sequence(QtoKeyContext& c);
void qto_key_i2c(QtoKeyContext& c);

// Calculations.
void qto_key_calculator(QtoKeyContext& c);
void qto_key_bragg(QtoKeyContext& c);

// The experimental geometry and its file; the polarisation effect.
void qto_key_load_geometry(QtoKeyContext& c);
void qto_key_save_geometry(QtoKeyContext& c);
void qto_key_polarisation_effect(QtoKeyContext& c);
void qto_key_geometry(QtoKeyContext& c); // "GEOMETRY (EXPERIMENT)"
void qto_key_draw_cake(QtoKeyContext& c);

// Crystallography and fibre patterns.
void qto_key_unit_cell_parameters(QtoKeyContext& c);
void qto_key_diffraction_pattern(QtoKeyContext& c);

// The current data and the memory.
void qto_key_full_region(QtoKeyContext& c);
void qto_key_store(QtoKeyContext& c);
void qto_key_recall(QtoKeyContext& c);
void qto_key_exchange(QtoKeyContext& c);
void qto_key_v2c(QtoKeyContext& c);
void qto_key_clear_data(QtoKeyContext& c);
void qto_key_poissonian_noise(QtoKeyContext& c);
void qto_key_add(QtoKeyContext& c);
void qto_key_subtract(QtoKeyContext& c);
void qto_key_multiply(QtoKeyContext& c);
void qto_key_weighted_average(QtoKeyContext& c);

// Internal memories.
void qto_key_internal_memory(QtoKeyContext& c);
void qto_key_block_copy(QtoKeyContext& c);

// Detector corrections.
void qto_key_calibration(QtoKeyContext& c);
void qto_key_fuji_linearisation(QtoKeyContext& c);
void qto_key_linearise_film(QtoKeyContext& c);

// Model fitting.
void qto_key_fit(QtoKeyContext& c);

// Data files.
void qto_key_input_data(QtoKeyContext& c);
void qto_key_output_data(QtoKeyContext& c);

// Pixel arithmetic on the region of interest.
void qto_key_cadd(QtoKeyContext& c);
void qto_key_cdivide(QtoKeyContext& c);
void qto_key_cmultiply(QtoKeyContext& c);
void qto_key_divide(QtoKeyContext& c);
void qto_key_logarithm(QtoKeyContext& c);
void qto_key_raise_to_a_power(QtoKeyContext& c);
void qto_key_normalise(QtoKeyContext& c);
void qto_key_threshold(QtoKeyContext& c);
void qto_key_select_pixel_operation(QtoKeyContext& c);
void qto_key_set_pixel_value(QtoKeyContext& c);
void qto_key_1d_interpolation(QtoKeyContext& c);
void qto_key_offset_scale(QtoKeyContext& c);
void qto_key_variances_definition(QtoKeyContext& c);

// Geometric transforms.
void qto_key_move_rotate(QtoKeyContext& c);
void qto_key_rebin(QtoKeyContext& c); // "REBIN", "RE-BIN"
void qto_key_reflect(QtoKeyContext& c);
void qto_key_transpose(QtoKeyContext& c);
void qto_key_flip(QtoKeyContext& c);
void qto_key_extend(QtoKeyContext& c);
void qto_key_axes_scales(QtoKeyContext& c);

// Statistics of the region (published as variables) and its histogram.
void qto_key_statistics(QtoKeyContext& c);
void qto_key_histogram(QtoKeyContext& c);

// Filters and frequency-space transforms of the region into the memory.
void qto_key_median_filter(QtoKeyContext& c);
void qto_key_blur(QtoKeyContext& c); // "BLUR", "SMOOTH"
void qto_key_spatial_filtering(QtoKeyContext& c);
void qto_key_power_spectrum(QtoKeyContext& c);
void qto_key_autocorrelation(QtoKeyContext& c);

// Synthetic data and compression analysis.
void qto_key_create_data(QtoKeyContext& c);
void qto_key_gaussian(QtoKeyContext& c);
void qto_key_symmetric_function(QtoKeyContext& c);
void qto_key_ring(QtoKeyContext& c); // "RING (ADD POWDER RING)"
void qto_key_surface_interpolation(QtoKeyContext& c);
void qto_key_predictor(QtoKeyContext& c);
void qto_key_entropy(QtoKeyContext& c);

// Plot styles asked in the terminal, and the ROI in data coordinates.
void qto_key_annotation_label(QtoKeyContext& c);
void qto_key_curve_styles(QtoKeyContext& c); // "CURVE STYLES", "SET CURVE STYLES"
void qto_key_grid(QtoKeyContext& c);
void qto_key_region(QtoKeyContext& c);
void qto_key_pixel_region(QtoKeyContext& c); // "PIXEL REGION", "ROI"
void qto_key_set_annotation_style(QtoKeyContext& c);
void qto_key_set_arrow_style(QtoKeyContext& c);
void qto_key_set_axes_style(QtoKeyContext& c);
void qto_key_set_background_style(QtoKeyContext& c);
void qto_key_set_enumeration_style(QtoKeyContext& c);
void qto_key_set_grid_style(QtoKeyContext& c);
void qto_key_set_layout_style(QtoKeyContext& c);
void qto_key_set_tick_positions(QtoKeyContext& c);
void qto_key_set_title_style(QtoKeyContext& c);
void qto_key_set_x_label_style(QtoKeyContext& c);
void qto_key_set_y_label_style(QtoKeyContext& c);
