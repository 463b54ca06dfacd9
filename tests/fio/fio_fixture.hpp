// Shared helpers of the file-layer tests: a fresh dialogue and layer state
// per test, a temporary directory, and whole files as bytes.
#pragma once

#include "fio/fio.hpp"
#include "fio/fio_internal.hpp"
#include "io/io.hpp"
#include "support/dialogue_probe.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace fiotest {

using Bytes = std::vector<unsigned char>;

inline Bytes read_bytes(const std::string& path)
{
    const std::string text = qtest::read_file(path);
    return Bytes(text.begin(), text.end());
}

inline void write_bytes(const std::string& path, const Bytes& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline void put_le32(Bytes& b, std::size_t at, std::uint32_t v)
{
    if (b.size() < at + 4) b.resize(at + 4, 0);
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

inline std::uint32_t le32(const Bytes& b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

// Every test starts from a good status, a fresh dialogue and closed streams.
class FioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtest::reset_dialogue();
        fio_streams_reset_for_tests();
        fio_records_reset_for_tests();
        fio_qalto_reset_for_tests();
    }
    void TearDown() override
    {
        fio_streams_reset_for_tests();
        fio_records_reset_for_tests();
        io_save_fail_at(0);
    }
    std::int32_t status = STATUS_GOOD;
    qtest::TempDir dir;
};

// The data set over a read's arrays and descriptors, and what a front end
// wrote in it taken back.
template <typename R>
QtoDataSet set_over(R& r)
{
    QtoDataSet s;
    s.xnumdat = r.xnum, s.ynumdat = r.ynum;
    s.xaxis = r.x_axis.data(), s.yaxis = r.y_axis.data(), s.data = r.data.data(), s.variances = r.variances.data();
    s.title = r.title, s.xlabel = r.xlabel, s.ylabel = r.ylabel, s.zlabel = r.zlabel;
    s.x_pixel_size = r.xp, s.y_pixel_size = r.yp;
    return s;
}
template <typename R>
void take_back(R& r, const QtoDataSet& s)
{
    r.xnum = s.xnumdat, r.ynum = s.ynumdat;
    r.title = s.title, r.xlabel = s.xlabel, r.ylabel = s.ylabel, r.zlabel = s.zlabel;
    r.xp = s.x_pixel_size, r.yp = s.y_pixel_size;
}

// The program arrays of one data set, X by Y, read through the input
// front ends.
struct Arrays {
    explicit Arrays(int x, int y)
        : xmax(x),
          ymax(y),
          x_axis(x),
          y_axis(y),
          data(static_cast<std::size_t>(x * y)),
          variances(static_cast<std::size_t>(x * y))
    {
    }
    int xmax, ymax;
    std::vector<float> x_axis, y_axis, data, variances;
    bool variances_exist = false, defined = false;
    int xnum = 0, ynum = 0;
    std::string title, xlabel, ylabel, zlabel;
    float x_pixel = 1.0e-4f, y_pixel = 1.0e-4f;
    std::string file_name = "no_data.dat";
    float at(int x, int y) const { return data[static_cast<std::size_t>((x - 1) + (y - 1) * xmax)]; }

    // The data set over these arrays, and what a reader wrote in it back.
    QtoDataSet set()
    {
        QtoDataSet s;
        s.xnumdat = xnum, s.ynumdat = ynum;
        s.xaxis = x_axis.data(), s.yaxis = y_axis.data(), s.data = data.data(), s.variances = variances.data();
        s.title = title, s.xlabel = xlabel, s.ylabel = ylabel, s.zlabel = zlabel;
        s.x_pixel_size = x_pixel, s.y_pixel_size = y_pixel;
        return s;
    }
    void take(const QtoDataSet& s)
    {
        xnum = s.xnumdat, ynum = s.ynumdat;
        title = s.title, xlabel = s.xlabel, ylabel = s.ylabel, zlabel = s.zlabel;
        x_pixel = s.x_pixel_size, y_pixel = s.y_pixel_size;
    }
    void keyboard_input(std::int32_t& status)
    {
        QtoDataSet s = set();
        fio_input(QtoSizes{xmax, ymax}, file_name, variances_exist, defined, s, status);
        take(s);
    }
    void gui_input(int option, std::int32_t& status, int num_prompt = 1)
    {
        const std::string prompt[] = {"SELECT DATA FILE"};
        QtoDataSet s = set();
        fio_gui_input(1, num_prompt, prompt, option, QtoSizes{xmax, ymax}, file_name, variances_exist, defined, s,
                      status);
        take(s);
    }
};

} // namespace fiotest
