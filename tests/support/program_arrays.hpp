// Test support: the program arrays of an in-process test. ProgramArrays
// owns the arrays (all zero, the axes at the pixel centres, nothing
// defined) and binds them to the program-array record, which it resets
// when it goes.
#pragma once

#include "model/qto_model.hpp"

#include <vector>

namespace qtest {

class ProgramArrays {
public:
    // Which arrays exist besides the current data and its axes.
    struct Needs {
        bool memory = true, variances = true, mask = true;
        int vectors = 0; // elements of the results vectors
    };
    ProgramArrays(int xmax, int ymax, Needs needs);
    ProgramArrays(int xmax, int ymax) : ProgramArrays(xmax, ymax, Needs{}) {}
    ~ProgramArrays();
    ProgramArrays(const ProgramArrays&) = delete;
    ProgramArrays& operator=(const ProgramArrays&) = delete;

    // The arrays made again at XMAX by YMAX (the record reset and bound to
    // them).
    void make(int xmax, int ymax, Needs needs);
    void make(int xmax, int ymax) { make(xmax, ymax, Needs{}); }
    QtoComArrays& com() const { return qto_com_arrays(); }

    // SET defined over NX by NY, its region of interest the whole.
    static void define(QtoDataSet& set, int nx, int ny);
    // SET defined over NX by NY with the value VALUE(x, y) at element
    // (x, y), 1-based, written into its data array (stride the X size).
    void define(QtoDataSet& set, int nx, int ny, float (*value)(int x, int y));

    // The current data set's arrays, then the memory's; empty when absent.
    std::vector<float> data, variances, xaxis, yaxis;
    std::vector<float> mdata, mvariances, mxaxis, myaxis;
    std::vector<MaskByte> mask;
    std::vector<float> vectors;
};

} // namespace qtest
