// Test support: the program arrays of an in-process test (see
// program_arrays.hpp).
#include "support/program_arrays.hpp"

namespace qtest {

ProgramArrays::ProgramArrays(int xmax, int ymax, Needs needs)
{
    // All the work is in make, so construction and a later call to make size and bind the arrays
    // the same way.
    make(xmax, ymax, needs);
}

ProgramArrays::~ProgramArrays()
{
    // Runs before the member vectors are destroyed, because members are destroyed only after the
    // destructor body.
    qto_com_arrays_reset_for_tests();
}

void ProgramArrays::make(int xmax, int ymax, Needs needs)
{
    // The reset comes first, so the record holds only the sizes and pointers that this call sets.
    qto_com_arrays_reset_for_tests();
    QtoComArrays& c = com();
    c.xmaxdat = xmax;
    c.ymaxdat = ymax;
    // Both sizes are widened before multiplying, so a large XMAX by YMAX is not multiplied in int.
    // For example, 3 by 2 gives 6 elements.
    const std::size_t n = static_cast<std::size_t>(xmax) * static_cast<std::size_t>(ymax);
    const auto x = static_cast<std::size_t>(xmax), y = static_cast<std::size_t>(ymax);
    auto axis = [](std::vector<float>& a, std::size_t size) {
        a.assign(size, 0.0f);
        // Each axis value is a pixel centre: a size of 3 gives 0.5, 1.5 and 2.5.
        for (std::size_t i = 0; i < size; ++i) a[i] = static_cast<float>(i) + 0.5f;
    };
    data.assign(n, 0.0f);
    axis(xaxis, x);
    axis(yaxis, y);
    if (needs.variances)
        variances.assign(n, 0.0f);
    else
        variances.clear();
    if (needs.memory) {
        mdata.assign(n, 0.0f);
        // The memory axes stay at zero and do not get the pixel centres.
        mxaxis.assign(x, 0.0f);
        myaxis.assign(y, 0.0f);
        if (needs.variances)
            mvariances.assign(n, 0.0f);
        else
            mvariances.clear();
    } else {
        // Without memory, all four memory vectors are emptied, so bind sets each of their record
        // pointers to null.
        for (auto* v : {&mdata, &mvariances, &mxaxis, &myaxis}) v->clear();
    }
    if (needs.mask)
        mask.assign(n, 0);
    else
        mask.clear();
    // A count of 0 leaves the vector empty, and c.vectors then gets null.
    vectors.assign(static_cast<std::size_t>(needs.vectors), 0.0f);
    // An empty vector binds as nullptr rather than data(), so every absent array reads as null in
    // the record.
    auto bind = [](std::vector<float>& v) { return v.empty() ? nullptr : v.data(); };
    c.current.data = bind(data);
    c.current.variances = bind(variances);
    c.current.xaxis = bind(xaxis);
    c.current.yaxis = bind(yaxis);
    c.memory.data = bind(mdata);
    c.memory.variances = bind(mvariances);
    c.memory.xaxis = bind(mxaxis);
    c.memory.yaxis = bind(myaxis);
    c.mask = mask.empty() ? nullptr : mask.data();
    c.vectors = bind(vectors);
}

void ProgramArrays::define(QtoDataSet& set, int nx, int ny)
{
    set.defined = true;
    set.xnumdat = nx;
    set.ynumdat = ny;
    // The region {1, 1, NX, NY} spans the whole set in 1-based corners.
    set.set_roi({1, 1, nx, ny});
}

void ProgramArrays::define(QtoDataSet& set, int nx, int ny, float (*value)(int x, int y))
{
    const int xmax = com().xmaxdat;
    // Element (x, y) goes to (x - 1) + (y - 1) * xmaxdat. With xmaxdat 4, (2, 3) lands at 1 + 8 =
    // 9. The stride is the array's X size, not NX, so NX may be smaller than xmaxdat.
    for (int y = 1; y <= ny; ++y)
        for (int x = 1; x <= nx; ++x) set.data[(x - 1) + (y - 1) * xmax] = value(x, y);
    // The set is marked defined only after its values have been written.
    define(set, nx, ny);
}

} // namespace qtest
