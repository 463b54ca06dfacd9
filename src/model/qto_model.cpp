// The program-array record and its typed memory: the one record of the
// array sizes and the two data sets (qto_com_arrays, the state block of
// this library, cleared by qto_com_arrays_reset_for_tests), the copy of a
// data set's descriptors without its arrays (QtoDataSet::take_descriptors),
// and the only place where untyped memory becomes a program array
// (qto_allocate and qto_release, over io_malloc and io_free).
#include "model/qto_model.hpp"

#include "io/io_system.hpp"

#include <utility>

// Everything of FROM except the array handles: what a copy of one set into
// the other's arrays leaves behind.
void QtoDataSet::take_descriptors(const QtoDataSet& from)
{
    QtoDataSet copy = from;
    copy.data = data;
    copy.variances = variances;
    copy.xaxis = xaxis;
    copy.yaxis = yaxis;
    *this = std::move(copy);
}

QtoComArrays& qto_com_arrays()
{
    static QtoComArrays block;
    return block;
}

void qto_com_arrays_reset_for_tests()
{
    qto_com_arrays() = QtoComArrays{};
}

namespace {

template <typename T> void allocate(std::int64_t bytes, T*& p, std::int32_t& status)
{
    void* block = nullptr;
    io_malloc(bytes, block, status);
    p = static_cast<T*>(block);
}

template <typename T> void release(T*& p, std::int32_t& status)
{
    if (p == nullptr) return;
    void* block = p;
    io_free(block, status);
    p = nullptr;
}

} // namespace

void qto_allocate(std::int64_t bytes, float*& p, std::int32_t& status) { allocate(bytes, p, status); }
void qto_allocate(std::int64_t bytes, MaskByte*& p, std::int32_t& status) { allocate(bytes, p, status); }
void qto_release(float*& p, std::int32_t& status) { release(p, status); }
void qto_release(MaskByte*& p, std::int32_t& status) { release(p, status); }
