// fio_reset_for_tests: one call closes the input stream and the record
// units as at the start of a run.
#include "fio/fio.hpp"
#include "fio/fio_files.hpp"
#include "fio/fio_internal.hpp"
#include "fio/fio_records.hpp"
#include "fio/fio_reset.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <fstream>

TEST(FioReset, OneCallClosesTheStreamAndTheRecordUnits)
{
    fio_reset_for_tests();
    qtest::TempDir dir;
    const std::string name = dir.file("eight.bin");
    std::ofstream(name, std::ios::binary) << "12345678";
    std::int32_t status = STATUS_GOOD;
    int retstat = -1, id = -1;
    fio_fileopen(name, "READ", retstat, id, status);
    fio_record_open(12, name, "READ", 4, retstat, status);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(fio_input_size(), 8);
    ASSERT_EQ(fio_record_length(12), 4);

    fio_reset_for_tests();
    EXPECT_EQ(fio_input_size(), -1);
    EXPECT_EQ(fio_record_length(12), 0);
}
