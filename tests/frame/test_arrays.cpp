// Program arrays: sizes of the shared layout, allocation on the heap and in
// a shared segment, freeing, axes, the exchange of data and memory, and the
// INFORMATION report.
#include "frame/qto.hpp"
#include "frame/qto_internal.hpp"
#include "io/io.hpp"
#include "support/fresh_program.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace {

// One set of handles as qto_arrays returns them.
struct Set {
    // Carried through each call: allocate feeds it to qto_arrays and reads it back, so it shows
    // whether the last allocation set up a mask (true on success, false after any refusal in these
    // tests).
    bool mask_exist = false;
    // Passed in and read back the same way. With a shared segment the tests expect the value given
    // (7 below) to be replaced by the segment's own id.
    int memory_id = 0;
    float* data = nullptr;
    MaskByte* mask = nullptr;
    float* xaxis = nullptr;
    float* yaxis = nullptr;
    float* variances = nullptr;
    float* mdata = nullptr;
    float* mxaxis = nullptr;
    float* myaxis = nullptr;
    float* mvariances = nullptr;
    float* vectors = nullptr;

    // The handles as the record of the program arrays, and back.
    QtoComArrays record() const
    {
        // Builds the ten array handles into a record so that qto_arrays and qto_freearrays can
        // work on them. take is its inverse, and the record's other fields stay at their defaults.
        QtoComArrays a;
        a.current.data = data;
        a.current.xaxis = xaxis;
        a.current.yaxis = yaxis;
        a.current.variances = variances;
        a.memory.data = mdata;
        a.memory.xaxis = mxaxis;
        a.memory.yaxis = myaxis;
        a.memory.variances = mvariances;
        a.mask = mask;
        a.vectors = vectors;
        return a;
    }
    // Copies every handle back after a call, including the nulls left by freeing or by a refused
    // allocation, so none() sees what the call left.
    void take(const QtoComArrays& a)
    {
        data = a.current.data;
        xaxis = a.current.xaxis;
        yaxis = a.current.yaxis;
        variances = a.current.variances;
        mdata = a.memory.data;
        mxaxis = a.memory.xaxis;
        myaxis = a.memory.yaxis;
        mvariances = a.memory.variances;
        mask = a.mask;
        vectors = a.vectors;
    }
    // A fresh run state for each call, with only these fields set. The vector counts are fixed,
    // and memory_id and mask_exist come from the previous call, so a Set can be allocated again
    // with what it holds.
    void allocate(int x, int y, bool memory, bool variances_exist, bool shared, std::int32_t& status)
    {
        QtoRun run;
        run.max_vec_values = 500;
        run.max_vectors = 50;
        run.memory_exist = memory;
        run.variances_exist = variances_exist;
        run.shared_memory = shared;
        run.memory_id = memory_id;
        run.mask_exist = mask_exist;
        QtoComArrays a = record();
        qto_arrays({x, y}, run, a, status);
        take(a);
        memory_id = run.memory_id;
        mask_exist = run.mask_exist;
    }
    // Only the shared flag matters for freeing here. The status is not checked, so the tests judge
    // the result by none() and by the segment's attachment count.
    void release(bool shared)
    {
        std::int32_t status = STATUS_GOOD;
        QtoRun run;
        run.shared_memory = shared;
        QtoComArrays a = record();
        qto_freearrays(run, a, status);
        take(a);
    }
    // True only when all ten handles are null, which the tests use as "nothing allocated or left
    // behind".
    bool none() const
    {
        return !data && !mask && !xaxis && !yaxis && !variances && !mdata && !mxaxis && !myaxis &&
               !mvariances && !vectors;
    }
};

// Each test starts from a fresh program. TearDown switches off the injected allocation failure, so
// a test that stops at a failed assertion leaves a normal allocator for the next one.
class Arrays : public ::testing::Test {
protected:
    void SetUp() override { qtest::fresh_program(); }
    void TearDown() override { io_malloc_fail_at(0); }
};

// For 100 by 50 (5000 elements): data 20000 bytes, mask 5000, X axis 400, Y axis 200, giving
// 25600. Memory adds 20000 + 400 + 200 for 46200. Each variance array adds 20000, so 86200 with
// both and 45600 for variances alone. One pixel gives 4 + 1 + 4 + 4 = 13. At 100000 by 100000 each
// element costs 17 bytes (four float arrays and a mask byte), plus 1600000 for the four axes. -1
// marks a refused size.
TEST_F(Arrays, SharedSegmentSizes)
{
    struct Case {
        int x, y;
        bool memory, variances;
        std::int64_t bytes;
    };
    const Case cases[] = {
        {100, 50, false, false, 25600},
        {100, 50, true, false, 46200},
        {100, 50, true, true, 86200},
        {100, 50, false, true, 45600},
        {1, 1, false, false, 13},
        // Byte counts beyond 32 bits are exact; beyond 64 bits they are refused.
        {100000, 100000, true, true, 17 * INT64_C(10000000000) + 1600000},
        {INT_MAX, INT_MAX, true, true, -1},
        {0, 50, false, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qto_sharedsizec(c.x, c.y, c.memory, c.variances), c.bytes)
            << c.x << "x" << c.y << " memory " << c.memory << " variances " << c.variances;
}

TEST_F(Arrays, SharedLayoutHasNoPadding)
{
    // Sized for the largest 100 by 50 layout (86200 from the case above) and aligned so the float
    // arrays start on a float boundary.
    alignas(16) static char segment[86200];
    Set s;
    // Variances without memory: the variances follow the Y axis directly.
    QtoComArrays a;
    // The layout is data, mask, X axis, Y axis, then variances, each array packed directly after
    // the last with no gaps. Without memory, the memory handles come back null.
    qto_sharedaddressesc(segment, {100, 50}, false, true, a);
    s.take(a);
    EXPECT_EQ(reinterpret_cast<char*>(s.data) - segment, 0);
    EXPECT_EQ(reinterpret_cast<char*>(s.mask) - segment, 20000);
    EXPECT_EQ(reinterpret_cast<char*>(s.xaxis) - segment, 25000);
    EXPECT_EQ(reinterpret_cast<char*>(s.yaxis) - segment, 25400);
    EXPECT_EQ(reinterpret_cast<char*>(s.variances) - segment, 25600);
    EXPECT_EQ(s.mdata, nullptr);
    EXPECT_EQ(s.mxaxis, nullptr);
    EXPECT_EQ(s.myaxis, nullptr);
    EXPECT_EQ(s.mvariances, nullptr);

    // The same record and segment, now with memory. The memory data and axes are placed between
    // the Y axis and the variances, so the variances move from 25600 to 46200 and the memory
    // variances follow at 66200.
    qto_sharedaddressesc(segment, {100, 50}, true, true, a);
    s.take(a);
    EXPECT_EQ(reinterpret_cast<char*>(s.mdata) - segment, 25600);
    EXPECT_EQ(reinterpret_cast<char*>(s.mxaxis) - segment, 45600);
    EXPECT_EQ(reinterpret_cast<char*>(s.myaxis) - segment, 46000);
    EXPECT_EQ(reinterpret_cast<char*>(s.variances) - segment, 46200);
    EXPECT_EQ(reinterpret_cast<char*>(s.mvariances) - segment, 66200);
}

TEST_F(Arrays, HeapAllocationFollowsTheFlagsAndClearsTheMask)
{
    // All four combinations. Memory axes exist only with memory, and memory variances only when
    // both memory and variances are asked for.
    for (bool memory : {false, true})
        for (bool variances : {false, true}) {
            Set s;
            std::int32_t status = STATUS_GOOD;
            s.allocate(30, 20, memory, variances, false, status);
            ASSERT_EQ(status, STATUS_GOOD);
            EXPECT_TRUE(s.mask_exist);
            EXPECT_TRUE(s.data && s.mask && s.xaxis && s.yaxis && s.vectors);
            EXPECT_EQ(s.mdata != nullptr, memory);
            EXPECT_EQ(s.mxaxis != nullptr, memory);
            EXPECT_EQ(s.myaxis != nullptr, memory);
            EXPECT_EQ(s.variances != nullptr, variances);
            EXPECT_EQ(s.mvariances != nullptr, variances && memory);
            const auto* mask = s.mask;
            // 30 by 20 mask bytes, each zero straight after allocation.
            for (int i = 0; i < 30 * 20; ++i) ASSERT_EQ(mask[i], 0) << i;
            s.release(false);
            EXPECT_TRUE(s.none());
        }
}

TEST_F(Arrays, HeapValuesStartAtZeroAlsoWhereOldArraysWere)
{
    // Freed arrays full of values, then new ones of the same sizes: the
    // allocator may hand the same blocks back, and none of the old values
    // may show through as data.
    for (int round = 0; round < 2; ++round) {
        Set s;
        std::int32_t status = STATUS_GOOD;
        s.allocate(64, 32, true, true, false, status);
        ASSERT_EQ(status, STATUS_GOOD);
        // Fills every element of all four float arrays with 123 after checking it is zero. The
        // check in the second round is the one that proves reused blocks are cleared.
        for (float* v : {s.data, s.variances, s.mdata, s.mvariances}) {
            for (int i = 0; i < 64 * 32; ++i) {
                ASSERT_EQ(v[i], 0.0f) << i;
                v[i] = 123.0f;
            }
        }
        s.release(false);
    }
}

TEST_F(Arrays, BadSizesAllocateNothing)
{
    const struct {
        int x, y;
        std::int32_t code;
    } cases[] = {{0, 10, ST_QTO + 1}, {10, 0, ST_QTO + 2}, {-5, -5, ST_QTO + 1}};
    for (const auto& c : cases) {
        qtest::reset_dialogue();
        Set s;
        std::int32_t status = STATUS_GOOD;
        s.allocate(c.x, c.y, true, true, false, status);
        EXPECT_EQ(status, c.code);
        EXPECT_TRUE(s.none());
        EXPECT_FALSE(s.mask_exist);
    }
}

// A byte count that overflowed, or an allocation that failed half-way, once
// left a short or half-made set of arrays and cleared a mask through a
// missing handle.
TEST_F(Arrays, FailedAllocationKeepsNothingAndTouchesNoArray)
{
    // Ten steps, matching the ten handles of a heap set with memory and variances. Each run makes
    // a different allocation in the sequence fail, and every one must end with the same status and
    // no handles at all.
    for (int fail_at = 1; fail_at <= 10; ++fail_at) {
        qtest::reset_dialogue();
        io_malloc_fail_at(fail_at);
        Set s;
        std::int32_t status = STATUS_GOOD;
        s.allocate(64, 32, true, true, false, status);
        // Switched off straight away so the checks and the next round's reset do not meet a
        // failing allocator.
        io_malloc_fail_at(0);
        EXPECT_EQ(status, ST_IO + 1002) << "failure at allocation " << fail_at;
        EXPECT_TRUE(s.none()) << "failure at allocation " << fail_at;
        EXPECT_FALSE(s.mask_exist);
    }

    qtest::reset_dialogue();
    Set s;
    std::int32_t status = STATUS_GOOD;
    // INT_MAX squared times the bytes per element cannot be counted (the size above is -1). It is
    // refused with the same status as a failed allocation, and nothing is kept.
    s.allocate(INT_MAX, INT_MAX, true, true, false, status);
    EXPECT_EQ(status, ST_IO + 1002);
    EXPECT_TRUE(s.none());
}

TEST_F(Arrays, AxesArePixelCentresUpToNum)
{
    float axis[5] = {9.0f, 9.0f, 9.0f, 9.0f, 9.0f};
    std::int32_t status = STATUS_GOOD;
    // Size 5, three values from 0.5 in steps of 1.0: elements 0 to 2 become pixel centres and the
    // last two keep their 9.0.
    qto_axes(5, 3, 0.5f, 1.0f, axis, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(axis[0], 0.5f);
    EXPECT_EQ(axis[1], 1.5f);
    EXPECT_EQ(axis[2], 2.5f);
    EXPECT_EQ(axis[3], 9.0f);
    EXPECT_EQ(axis[4], 9.0f);

    // A size of zero is refused. Asking for three values in an array of two gives a different
    // code.
    qto_axes(0, 3, 0.5f, 1.0f, axis, status);
    EXPECT_EQ(status, ST_QTO + 1);
    qtest::reset_dialogue();
    status = STATUS_GOOD;
    qto_axes(2, 3, 0.5f, 1.0f, axis, status);
    EXPECT_EQ(status, ST_QTO + 5);
}

TEST_F(Arrays, InformationReport)
{
    {
        qtest::TerminalCapture terminal;
        std::int32_t status = STATUS_GOOD;
        QtoDataSet current, memory;
        current.xnumdat = 1000;
        current.ynumdat = 512;
        // Nothing defined: current data's extent is set but not printed, because the ROI and
        // extent lines appear only for defined data. Counts are right-aligned in a field of ten.
        qto_information({1000, 512}, false, current, memory, status);
        const std::vector<std::string> expected = {
            "INFO: Program arrays have       1000 elements in the X-direction",
            "INFO: Program arrays have        512 elements in the Y-direction",
            "INFO: No variance arrays exist, (no error propagation).",
            "INFO: No current data",
            "INFO: Memory is not defined",
        };
        EXPECT_EQ(terminal.lines(), expected);
    }
    {
        qtest::TerminalCapture terminal;
        std::int32_t status = STATUS_GOOD;
        QtoDataSet current, memory;
        current.defined = memory.defined = true;
        current.xnumdat = 100;
        current.ynumdat = 50;
        // The order of the region is X start, Y start, X end, Y end, as the printed lines show.
        current.set_roi({2, 3, 99, 49});
        memory.xnumdat = 10;
        memory.ynumdat = 11;
        memory.set_roi({1, 2, 9, 10});
        qto_information({100, 50}, true, current, memory, status);
        const std::vector<std::string> expected = {
            "INFO: Program arrays have        100 elements in the X-direction",
            "INFO: Program arrays have         50 elements in the Y-direction",
            "INFO: Variance arrays exist, error propagation will be performed.",
            "INFO: Current data is defined",
            "INFO: Current data; number of defined elements in the X-direction        100",
            "INFO: Current data; number of defined elements in the Y-direction         50",
            "INFO: Start element of ROI in the X-direction is          2",
            "INFO: Start element of ROI in the Y-direction is          3",
            "INFO: End element of ROI in the X-direction is           99",
            "INFO: End element of ROI in the Y-direction is           49",
            "INFO: Memory defined",
            "INFO: Memory; number of defined elements in the X-direction         10",
            "INFO: Memory; number of defined elements in the Y-direction         11",
            "INFO: Start element of memory ROI in the X-direction is          1",
            "INFO: Start element of memory ROI in the Y-direction is          2",
            "INFO: End element of memory ROI in the X-direction is            9",
            "INFO: End element of memory ROI in the Y-direction is           10",
        };
        EXPECT_EQ(terminal.lines(), expected);
    }
}

// A segment made by the test under a key of its own, removed at the end.
class SharedSegment : public Arrays {
protected:
    void SetUp() override
    {
        Arrays::SetUp();
        // The process id's low 16 bits give each concurrent test process its own key. The override
        // makes the program use this key instead of its own.
        key_ = 0x51A70000 | (getpid() & 0xFFFF);
        qto_shared_key_for_tests(key_);
    }
    void TearDown() override
    {
        // The segment is removed before the key override is cleared, so no segment outlives the
        // test.
        remove();
        qto_shared_key_for_tests(0);
        Arrays::TearDown();
    }
    // Creates the segment with SIZE bytes and MODE; fills it with PATTERN.
    void create(std::int64_t size, int mode, unsigned char pattern)
    {
        // IPC_EXCL makes creation fail if a segment with the key is still there, so any earlier
        // one is removed first. The test detaches at once, so attachments() counts only the
        // program's attachment.
        remove();
        id_ = shmget(key_, static_cast<std::size_t>(size), IPC_CREAT | IPC_EXCL | mode);
        ASSERT_NE(id_, -1) << std::strerror(errno);
        void* p = shmat(id_, nullptr, 0);
        ASSERT_NE(p, reinterpret_cast<void*>(-1));
        std::memset(p, pattern, static_cast<std::size_t>(size));
        shmdt(p);
    }
    void remove()
    {
        if (id_ != -1) shmctl(id_, IPC_RMID, nullptr);
        id_ = -1;
    }
    int attachments() const
    {
        // Zero-filled, so a failed IPC_STAT (for example after removal) reads as no attachments.
        struct shmid_ds info {};
        shmctl(id_, IPC_STAT, &info);
        return static_cast<int>(info.shm_nattch);
    }

    int key_ = 0;
    int id_ = -1;
};

TEST_F(SharedSegment, AttachesAndSeesTheArrays)
{
    // Exactly the 46200 bytes needed for 100 by 50 with memory and without variances, every byte
    // 0x01.
    create(qto_sharedsizec(100, 50, true, false), 0600, 0x01);
    qtest::TerminalCapture terminal;
    Set s;
    s.memory_id = 7;
    std::int32_t status = STATUS_GOOD;
    s.allocate(100, 50, true, false, true, status);
    ASSERT_EQ(status, STATUS_GOOD) << terminal.text();
    EXPECT_TRUE(s.mask_exist);
    EXPECT_EQ(s.memory_id, id_);
    EXPECT_EQ(attachments(), 1);
    EXPECT_EQ(reinterpret_cast<char*>(s.mask) - reinterpret_cast<char*>(s.data), 20000);
    EXPECT_EQ(s.variances, nullptr);

    // The data are what the segment holds; only the mask is cleared.
    const auto* data = reinterpret_cast<const unsigned char*>(s.data);
    const auto* mask = s.mask;
    EXPECT_EQ(data[0], 0x01);
    EXPECT_EQ(data[19999], 0x01);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(s.mdata)[0], 0x01);
    // 100 by 50 mask bytes, each cleared, while the data and memory bytes keep the segment's
    // pattern.
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(mask[i], 0) << i;

    const auto lines = terminal.lines();
    EXPECT_TRUE(qtest::has_line(lines, "NOTE: Memory ID =          7"));
    EXPECT_TRUE(qtest::has_line(lines, "NOTE: Minimum size of shared segment must be 46200 bytes"));
    EXPECT_TRUE(qtest::has_line(lines, "qto_sharedarraysc: memory_id = 7"));
    EXPECT_TRUE(qtest::has_line(lines, "qto_sharedarraysc: internal memory_id = " + std::to_string(id_)));

    s.release(true);
    EXPECT_TRUE(s.none());
    EXPECT_EQ(attachments(), 0);
}

// Freeing detached at the DATA handle, which an EXCHANGE (or V2C) may have
// moved into the middle of the segment: the segment stayed attached.
TEST_F(SharedSegment, DetachAfterExchangeFindsTheSegmentBase)
{
    create(qto_sharedsizec(8, 8, true, true), 0600, 0);
    qtest::TerminalCapture terminal;
    Set s;
    std::int32_t status = STATUS_GOOD;
    s.allocate(8, 8, true, true, true, status);
    ASSERT_EQ(status, STATUS_GOOD);
    // After the three swaps, the data handle points at the memory variances, the last block in the
    // segment. Freeing must still find the segment's start and detach it.
    std::swap(s.data, s.mdata);
    std::swap(s.variances, s.mvariances);
    std::swap(s.data, s.variances);
    EXPECT_EQ(attachments(), 1);
    s.release(true);
    EXPECT_EQ(attachments(), 0);
}

TEST_F(SharedSegment, RefusesUnsafeOrMissingSegments)
{
    const std::int64_t needed = qto_sharedsizec(100, 50, true, false);
    struct Case {
        const char* what;
        std::int64_t size; // 0: no segment at all
        int mode;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"writable by others", needed, 0606,
         {"qto_sharedarraysc: the shared segment is writable by others: not attached"}},
        {"too small", needed - 1, 0600, {"shmget failed", "shmat failed: EINVAL error"}},
        {"missing", 0, 0600, {"shmget failed", "shmat failed: ENOENT, no segment exists"}},
    };
    for (const Case& c : cases) {
        qtest::reset_dialogue();
        if (c.size > 0)
            create(c.size, c.mode, 0);
        else
            remove();
        qtest::TerminalCapture terminal;
        Set s;
        std::int32_t status = STATUS_GOOD;
        s.allocate(100, 50, true, false, true, status);
        EXPECT_EQ(status, ST_QTO + 1002) << c.what;
        EXPECT_TRUE(s.none()) << c.what;
        EXPECT_FALSE(s.mask_exist) << c.what;
        const auto lines = terminal.lines();
        for (const std::string& line : c.lines)
            EXPECT_TRUE(qtest::has_line(lines, line)) << c.what << ": " << line << "\n" << terminal.text();
        // Attachments can be counted only when a segment was made, since id_ is -1 in the missing
        // case.
        if (c.size > 0) {
            EXPECT_EQ(attachments(), 0) << c.what;
        }
    }
}

} // namespace

namespace {

// Start-up arrays of 20 by 10 with memory, data and memory defined.
class Redimension : public Arrays {
protected:
    void SetUp() override
    {
        Arrays::SetUp();
        // The record's maximum sizes are set before allocating, since the tests below compare them
        // after redimensioning.
        QtoComArrays& a = qto_com_arrays();
        a.xmaxdat = 20;
        a.ymaxdat = 10;
        std::int32_t status = STATUS_GOOD;
        run.memory_exist = true;
        run.variances_exist = false;
        run.shared_memory = false;
        qto_arrays({20, 10}, run, a, status);
        qto_clear_vectors(run, status);
        ASSERT_EQ(status, STATUS_GOOD);
        QtoDataSet& d = a.current;
        QtoDataSet& m = a.memory;
        d.xnumdat = 20;
        d.ynumdat = 10;
        // Current region X 5 to 18 and Y 2 to 9, memory X 12 to 20 and Y 1 to 10, with three
        // vectors, so a redimension has values to clip and to clear.
        d.xstrelm = 5;
        d.xendelm = 18;
        d.ystrelm = 2;
        d.yendelm = 9;
        d.defined = m.defined = true;
        m.xnumdat = 20;
        m.ynumdat = 10;
        m.xstrelm = 12;
        m.xendelm = 20;
        m.ystrelm = 1;
        m.yendelm = 10;
        run.num_vectors = 3;
    }
    void TearDown() override
    {
        QtoComArrays& a = qto_com_arrays();
        std::int32_t status = STATUS_GOOD;
        // Frees whatever the record holds after the test, whether that is the old arrays or the
        // redimensioned ones.
        qto_freearrays(QtoRun{}, a, status);
        Arrays::TearDown();
    }
    QtoRun run;
};

TEST_F(Redimension, NewArraysAndRegionsInsideThem)
{
    std::int32_t status = STATUS_GOOD;
    // New size 8 by 6, memory off, variances on. Traced: current X end 18 becomes 8 and Y end 9
    // becomes 6, while starts 5 and 2 stay. Memory X start 12 and end 20 both become 8. Both sets
    // become undefined, and the vectors are cleared to zero with a count of zero.
    qto_redimension(run, 8, 6, false, true, status);
    ASSERT_EQ(status, STATUS_GOOD);
    const QtoComArrays& a = qto_com_arrays();
    const QtoDataSet& d = a.current;
    const QtoDataSet& m = a.memory;
    EXPECT_EQ(a.xmaxdat, 8);
    EXPECT_EQ(a.ymaxdat, 6);
    EXPECT_TRUE(d.data && a.mask && d.variances && a.vectors && d.xaxis && d.yaxis);
    EXPECT_FALSE(m.data || m.variances || m.xaxis || m.yaxis);
    EXPECT_FALSE(run.memory_exist);
    EXPECT_TRUE(run.variances_exist);
    EXPECT_FALSE(d.defined);
    EXPECT_FALSE(m.defined);
    EXPECT_EQ(run.num_vectors, 0);
    EXPECT_EQ(a.vectors[0], 0.0f);
    // Extent := the new size; regions brought inside their extents.
    EXPECT_EQ(d.xnumdat, 8);
    EXPECT_EQ(d.ynumdat, 6);
    EXPECT_EQ(d.xstrelm, 5);
    EXPECT_EQ(d.xendelm, 8);
    EXPECT_EQ(d.ystrelm, 2);
    EXPECT_EQ(d.yendelm, 6);
    EXPECT_EQ(m.xnumdat, 8);
    EXPECT_EQ(m.xstrelm, 8);
    EXPECT_EQ(m.xendelm, 8);
    EXPECT_EQ(m.ynumdat, 6);
    EXPECT_EQ(m.yendelm, 6);
}

// DIMENSIONS once freed the old arrays before allocating the new ones: a
// refused allocation left the program without any arrays.
TEST_F(Redimension, FailedAllocationKeepsTheOldArrays)
{
    const QtoComArrays before = qto_com_arrays();
    std::int32_t status = STATUS_GOOD;
    // The second allocation of the new set fails. The whole record must compare equal to the one
    // before, and the run state and defined flags must be unchanged.
    io_malloc_fail_at(2);
    qto_redimension(run, 30, 30, true, true, status);
    io_malloc_fail_at(0);
    EXPECT_EQ(status, ST_IO + 1002);
    EXPECT_EQ(qto_com_arrays(), before);
    EXPECT_TRUE(qto_com_arrays().current.defined);
    EXPECT_TRUE(qto_com_arrays().memory.defined);
    EXPECT_TRUE(run.memory_exist);
    EXPECT_EQ(run.num_vectors, 3);
}

} // namespace
