// System services: memory, bit packing, swaps, names and the sleep rule.
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

namespace {

// Sizes 0 and -5 must both set ST_IO + 17 and leave the handle null. The dialogue is reset after
// each try so the next size starts without the error position recorded.
TEST(Memory, ZeroOrNegativeSizeIs10017AndAllocatesNothing)
{
    qtest::reset_dialogue();
    for (std::int64_t n : {0LL, -5LL}) {
        std::int32_t status = STATUS_GOOD;
        void* handle = nullptr;
        io_malloc(n, handle, status);
        EXPECT_EQ(status, ST_IO + 17);
        EXPECT_EQ(handle, nullptr);
        qtest::reset_dialogue();
    }
}

// io_malloc_fail_at(1) makes the first request refused: the status is ST_IO + 1002 and the handle
// keeps its old value. For INT64_MAX / 2 floats the byte count, at 4 bytes each, passes INT64_MAX,
// and it is refused with the same code, leaving the block false.
TEST(Memory, RefusedRequestIs11002AndLeavesTheHandle)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    void* handle = &status;
    io_malloc_fail_at(1);
    io_malloc(64, handle, status);
    EXPECT_EQ(status, ST_IO + 1002);
    EXPECT_EQ(handle, &status);

    qtest::reset_dialogue();
    status = STATUS_GOOD;
    IoBlock<float> huge(INT64_MAX / 2, status); // the byte count overflows
    EXPECT_EQ(status, ST_IO + 1002);
    EXPECT_FALSE(huge);
}

// A good block converts to true and its last index, 999, is writable. size() counts elements, 1000
// doubles, not bytes.
TEST(Memory, BlockIsUsableAndFreed)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    IoBlock<double> block(1000, status);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_TRUE(block);
    block[999] = 1.5;
    EXPECT_EQ(block.size(), 1000);
}

// io_pack32c sets bit i from flag i, so {true, false, true} packs to 1 + 4 = 5. io_unpack32c
// consumes the value down to 0. With all 32 bits set, unpacking still ends at 0 where an
// arithmetic shift would leave -1.
TEST(Packing, PackAndUnpack)
{
    const bool three[] = {true, false, true};
    std::int32_t value = 0;
    io_pack32c(3, three, value);
    EXPECT_EQ(value, 5);

    bool flags[3] = {};
    io_unpack32c(value, 3, flags);
    EXPECT_TRUE(flags[0]);
    EXPECT_FALSE(flags[1]);
    EXPECT_TRUE(flags[2]);
    EXPECT_EQ(value, 0);

    bool all[32];
    std::fill(std::begin(all), std::end(all), true);
    io_pack32c(32, all, value);
    EXPECT_EQ(static_cast<std::uint32_t>(value), 0xFFFFFFFFu);
    bool back[32] = {};
    io_unpack32c(value, 32, back);
    EXPECT_TRUE(std::all_of(std::begin(back), std::end(back), [](bool b) { return b; }));
    EXPECT_EQ(value, 0); // the shift is logical, not arithmetic
}

// Each swap exchanges its two arguments, and io_rset copies its value into the target.
TEST(Swaps, ExchangeValues)
{
    std::int32_t status = STATUS_GOOD;
    std::int32_t i = 1, j = 2;
    io_iswap(i, j, status);
    float r = 1.5f, s = -2.5f;
    io_rswap(r, s, status);
    double d = 1.0, e = 2.0;
    io_dswap(d, e, status);
    bool l = true, m = false;
    io_lswap(l, m, status);
    std::string a(300, 'a'), b(300, 'b');
    io_cswap(a, b, status);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(j, 1);
    EXPECT_EQ(r, -2.5f);
    EXPECT_EQ(d, 2.0);
    EXPECT_FALSE(l);
    EXPECT_EQ(a, std::string(300, 'b'));
    EXPECT_EQ(b, std::string(300, 'a')); // texts are exchanged whole
    float target = 0.0f;
    io_rset(3.5f, target, status);
    EXPECT_EQ(target, 3.5f);
}

// Under Linux on a PC: the record-length unit is 1 byte, the order is little-endian, and both
// endian queries agree.
TEST(SystemNames, LinuxOnPcWithByteRecords)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    std::string system, machine;
    io_system_name(system, machine, status);
    EXPECT_EQ(system, "LINUX");
    EXPECT_EQ(machine, "PC");
    int bytes = 0;
    io_recl(bytes, status);
    EXPECT_EQ(bytes, 1);
    EXPECT_FALSE(io_big_endian());
    EXPECT_EQ(io_big_endian(), io_big_endianc());
}

// An elapsed time under an hour shows that the count starts with the program and not with the
// machine.
TEST(Times, ElapsedCountsFromProgramStart)
{
    std::int32_t status = STATUS_GOOD;
    float elapsed = -1.0f, cpu = -1.0f;
    io_times(elapsed, cpu, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_GE(elapsed, 0.0f);
    EXPECT_LT(elapsed, 3600.0f); // not the time since boot
    EXPECT_GE(cpu, 0.0f);
}

} // namespace
