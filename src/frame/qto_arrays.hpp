// The program arrays: the record of their sizes and of the two data sets,
// current data and memory, with their descriptors and handles
// (qto_com_arrays), their allocation on the heap or in a
// System V shared-memory segment, the exchange and copy of the two data
// sets, and the report of their state.
//
// The record is reached through qto_com_arrays() from every subsystem that
// takes the array handles at the moment of a call (the keyboard dispatcher,
// the interfaces and the operations that re-allocate or exchange arrays);
// it is defined in this header so that the operation libraries, which are
// built before the application frame, can read it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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
    void* data = nullptr;       // xmaxdat x ymaxdat
    void* variances = nullptr;  // xmaxdat x ymaxdat, with variances
    void* xaxis = nullptr;      // xmaxdat pixel-centre coordinates
    void* yaxis = nullptr;      // ymaxdat

    // Everything of FROM except the array handles: what a copy of one set
    // into the other's arrays leaves behind.
    void take_descriptors(const QtoDataSet& from)
    {
        QtoDataSet copy = from;
        copy.data = data;
        copy.variances = variances;
        copy.xaxis = xaxis;
        copy.yaxis = yaxis;
        *this = std::move(copy);
    }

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
    void* mask = nullptr;         // MaskByte, xmaxdat x ymaxdat
    void* vectors = nullptr;      // results vectors, on the heap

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
inline QtoComArrays& qto_com_arrays()
{
    static QtoComArrays block;
    return block;
}

// Test seam: the record back at its start-of-run state (handles are not
// freed).
inline void qto_com_arrays_reset_for_tests()
{
    qto_com_arrays() = QtoComArrays{};
}

// The key of the shared segment the program arrays are attached from.
constexpr int QTO_SHARED_KEY = 97;

// Allocates every array the flags ask for (heap, or carved out of the
// shared segment) and the results vectors (heap), sets MASK_EXIST and
// clears the mask. A size below 1 gives 110001 / 110002; a byte count that
// overflows, heap arrays larger than the machine's physical memory (refused
// before allocating, with a warning naming both byte counts) or a refused
// allocation give 11002, a segment that cannot be
// obtained or attached 111002. On failure nothing is kept and no handle
// argument is changed.
void qto_arrays(int xmaxdat, int ymaxdat, int max_vec_values, int max_vectors, bool memory_exist,
                bool variances_exist, bool shared_memory, int& memory_id, bool& mask_exist,
                void*& data, void*& mask, void*& xaxis, void*& yaxis, void*& variances,
                void*& mdata, void*& mxaxis, void*& myaxis, void*& mvariances, void*& vectors,
                std::int32_t& status);

// Gives every array back (detaches the segment in shared mode) and sets
// the handles to null.
void qto_freearrays(bool memory_exist, bool variances_exist, bool mask_exist, bool shared_memory,
                    int memory_id, void*& data, void*& xaxis, void*& yaxis, void*& variances,
                    void*& mask, void*& mdata, void*& mxaxis, void*& myaxis, void*& mvariances,
                    void*& vectors, std::int32_t& status);

// AXIS(i) := START + (i - 1) * STEP for i = 1 .. NUM (NUM at most MAXDAT).
void qto_axes(int maxdat, int num, float start, float step, float* axis, std::int32_t& status);

// The least size in bytes of a segment holding the arrays of an X by Y
// set; -1 when the count does not fit a 64-bit integer.
std::int64_t qto_sharedsizec(int x, int y, bool memory_exist, bool variances_exist);

// Obtains the existing segment of the shared key (never creates it),
// checks that it belongs to this user, is not writable by others and is
// large enough, attaches it and sets the handles. RETSTAT 0, or -1 with
// the handles unchanged. Writes straight to standard output.
void qto_sharedarraysc(int x, int y, bool memory_exist, bool variances_exist, bool shared_memory,
                       int& memory_id, bool& mask_exist, void*& data, void*& mask, void*& xaxis,
                       void*& yaxis, void*& variances, void*& mdata, void*& mxaxis, void*& myaxis,
                       void*& mvariances, int& retstat);

// Sets the handles from the segment's base address: DATA, MASK, XAXIS,
// YAXIS, then with memory MDATA, MXAXIS, MYAXIS, then with variances
// VARIANCES and (with memory too) MVARIANCES, without padding. Arrays that
// do not exist get a null handle.
void qto_sharedaddressesc(void* base, int x, int y, bool memory_exist, bool variances_exist,
                          void*& data, void*& mask, void*& xaxis, void*& yaxis, void*& variances,
                          void*& mdata, void*& mxaxis, void*& myaxis, void*& mvariances);

// EXCHANGE: the current data and the memory trade places whole: handles,
// extents, regions, titles and labels, pixel sizes and the defined flags.
// Nothing is copied. VARIANCES_EXIST and the mask stay. Called with the two
// sets of qto_com_arrays() while the memory arrays exist.
void qto_exchange(int xmaxdat, int ymaxdat, QtoDataSet& current, QtoDataSet& memory,
                  std::int32_t& status);

// STORE and RECALL: the data set FROM copied into TO's own arrays: its
// values, axes and (with VARIANCES_EXIST) variances over FROM's defined
// extent, then every descriptor of FROM (TO keeps its handles). A copy that
// fails leaves TO's descriptors as they were.
void qto_copy_dataset(int xmaxdat, int ymaxdat, bool variances_exist, const QtoDataSet& from,
                      QtoDataSet& to, std::int32_t& status);

// INFORMATION: the array sizes, variances, and the extents and regions of
// the current data and the memory.
void qto_information(int xmaxdat, int ymaxdat, bool data_defined, bool variances_exist,
                     int xnumdat, int ynumdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                     bool memory_defined, int mxnumdat, int mynumdat, int mxstrelm, int mystrelm,
                     int mxendelm, int myendelm, std::int32_t& status);
