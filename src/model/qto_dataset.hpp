// The program arrays: the record of their sizes and of the two data sets,
// current data and memory, with their descriptors and their arrays
// (qto_com_arrays), and the run state the main program hands to the
// interfaces (QtoRun).
//
// The record is reached through qto_com_arrays() from every subsystem that
// takes the arrays at the moment of a call (the keyboard dispatcher, the
// interfaces and the operations that re-allocate or exchange arrays).
// The handles are typed: a float or mask array's first element (X
// fastest), null when the array does not exist.
#pragma once

#include "io/io_arrays.hpp"
#include "model/qto_region.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Texts of the data descriptors (titles and labels) are cut to this.
constexpr std::size_t QTO_LABEL_WIDTH = 80;

// One data set: the current data or the memory. Its descriptors (defined
// extent, region of interest, title and labels, pixel sizes, the defined
// flag) and the handles of its arrays travel together, so that storing,
// recalling and exchanging a data set are operations on the whole record.
// Extent and region are inclusive and 1-based; pixel sizes are in metres.
// A handle is the address of the array's first element (float, X fastest);
// an array that does not exist has a null handle.
struct QtoDataSet {
    int xnumdat = 0, ynumdat = 0; // defined extent
    int xstrelm = 0, ystrelm = 0; // region of interest
    int xendelm = 0, yendelm = 0;
    std::string title, xlabel, ylabel, zlabel; // at most QTO_LABEL_WIDTH
    float x_pixel_size = 1.0e-4f, y_pixel_size = 1.0e-4f;
    bool defined = false;       // the set holds data
    float* data = nullptr;      // xmaxdat x ymaxdat
    float* variances = nullptr; // xmaxdat x ymaxdat, with variances
    float* xaxis = nullptr;     // xmaxdat pixel-centre coordinates
    float* yaxis = nullptr;     // ymaxdat

    // The defined extent and the region of interest as regions.
    QtoRegion extent() const noexcept { return {1, 1, xnumdat, ynumdat}; }
    QtoRegion roi() const noexcept { return {xstrelm, ystrelm, xendelm, yendelm}; }
    void set_roi(const QtoRegion& r) noexcept
    {
        xstrelm = r.xstrelm;
        ystrelm = r.ystrelm;
        xendelm = r.xendelm;
        yendelm = r.yendelm;
    }

    // Everything of FROM except the array handles: what a copy of one set
    // into the other's arrays leaves behind.
    void take_descriptors(const QtoDataSet& from);

    bool operator==(const QtoDataSet&) const = default;
};

// The program-array record: the array sizes, the current data and the
// memory, and the handles that belong to neither: the mask, which stays
// with whatever set is current, and the results vectors.
// It is the one place where the descriptors of both data sets live.
struct QtoComArrays {
    int xmaxdat = 0, ymaxdat = 0; // array dimensions, X fastest
    QtoDataSet current;           // the current data
    QtoDataSet memory;            // the memory (arrays with memory only)
    MaskByte* mask = nullptr;     // xmaxdat x ymaxdat
    float* vectors = nullptr;     // results vectors, on the heap

    QtoSizes sizes() const noexcept { return {xmaxdat, ymaxdat}; }

    bool operator==(const QtoComArrays&) const = default;
};

// The program state the main program owns for the whole run and hands by
// reference to the interfaces and the menus: the flags of the arrays and the session and
// the results vectors. The array sizes and the two data sets (current data
// and memory, with their descriptors and handles) are qto_com_arrays().
struct QtoRun {
    bool graphics = true;          // the graphics window is open
    bool shared_memory = false;    // the arrays lie in the shared segment
    int memory_id = 0;             // shared-memory identifier
    std::string input_file = "no_data.dat";

    bool memory_exist = true;
    bool variances_exist = false;
    bool mask_exist = false;
    bool log_file_open = false;

    // Results vectors (the values are the VECTORS array of qto_com_arrays).
    int max_vec_values = 500, max_vectors = 50;
    int num_vectors = 0;
    std::vector<int> str_vectors, end_vectors; // first and last defined element
    std::vector<std::string> vector_titles;
};

// The one record of the run.
QtoComArrays& qto_com_arrays();

// Test seam: the record back at its start-of-run state (handles are not
// freed).
void qto_com_arrays_reset_for_tests();

// ---- Raw memory as program arrays ---------------------------------------------
// The one place where untyped memory (a heap block, a place in a shared
// segment) becomes a typed array.

// A heap block of BYTES bytes as a float or a mask array (io_malloc's
// statuses; P is null on failure).
void qto_allocate(std::int64_t bytes, float*& p, std::int32_t& status);
void qto_allocate(std::int64_t bytes, MaskByte*& p, std::int32_t& status);
// Gives a heap array back and nulls the handle (a null handle is left).
void qto_release(float*& p, std::int32_t& status);
void qto_release(MaskByte*& p, std::int32_t& status);
// The array that starts at AT, a place in memory laid out by the caller.
template <typename T> T* qto_array_at(void* at) noexcept
{
    return static_cast<T*>(at);
}
