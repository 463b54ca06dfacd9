// Views over the program's arrays, and work blocks.
//
// Every 2-D array of the system is stored column-major: X (the first
// index) runs fastest, the stride of Y is the declared X size, and indices
// are 1-based as in the dialogues and files: element (x, y) of an array
// declared XMAX by YMAX lives at offset (x - 1) + (y - 1) * XMAX.
// Operations take a raw pointer and the declared sizes, in the order their
// callers pass them, and index through these views inside.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "io/io_status.hpp"
#include "io/io_system.hpp"

// Non-owning 1-based view of a 1-D array of N elements.
template <class T>
class Array1 {
public:
    Array1(T* data, int n) : data_(data), n_(n) {}
    T& operator()(int i) const
    {
        assert(i >= 1 && i <= n_);
        return data_[i - 1];
    }
    int size() const { return n_; }
    T* data() const { return data_; }

private:
    T* data_;
    int n_;
};

// Non-owning 1-based column-major view of an XMAX by YMAX array.
template <class T>
class Array2 {
public:
    Array2(T* data, int xmax, int ymax) : data_(data), xmax_(xmax), ymax_(ymax) {}
    T& operator()(int x, int y) const
    {
        assert(x >= 1 && x <= xmax_ && y >= 1 && y <= ymax_);
        return data_[static_cast<std::ptrdiff_t>(x - 1) + static_cast<std::ptrdiff_t>(y - 1) * xmax_];
    }
    int xmax() const { return xmax_; }
    int ymax() const { return ymax_; }
    T* data() const { return data_; }
    // The start of row Y (elements x = 1 .. xmax follow contiguously).
    T* row(int y) const { return &(*this)(1, y); }

private:
    T* data_;
    int xmax_, ymax_;
};

// Masks hold one byte per pixel: non-zero means masked.
using MaskByte = std::uint8_t;

// A work block of N elements of T from io_malloc, given back when it goes
// out of scope. N is checked for overflow; a refused or oversized request
// sets STATUS (10017 for N <= 0, 11002 otherwise) and leaves the block empty.
template <class T>
class IoBlock {
public:
    IoBlock(std::int64_t n, std::int32_t& status)
    {
        if (status != STATUS_GOOD) return;
        // A size whose byte count overflows is an allocation failure.
        if (n > 0 && static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(INT64_MAX) / sizeof(T)) {
            st_error(status, ST_IO + 1002, "Subroutine IO_MALLOC V0.3 ");
            return;
        }
        void* handle = nullptr;
        io_malloc(n * static_cast<std::int64_t>(sizeof(T)), handle, status);
        if (handle != nullptr) {
            data_ = static_cast<T*>(handle);
            n_ = n;
        }
    }
    ~IoBlock()
    {
        void* handle = data_;
        std::int32_t ok = STATUS_GOOD;
        if (handle != nullptr) io_free(handle, ok);
    }
    IoBlock(const IoBlock&) = delete;
    IoBlock& operator=(const IoBlock&) = delete;

    T* data() const { return data_; }
    std::int64_t size() const { return n_; }
    T& operator[](std::int64_t i) const { return data_[i]; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    T* data_ = nullptr;
    std::int64_t n_ = 0;
};
