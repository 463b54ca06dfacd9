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

} // namespace fiotest
