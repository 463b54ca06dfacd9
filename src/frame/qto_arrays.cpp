// The program arrays: allocation on the heap or in the shared segment,
// freeing, pixel-centre axes, the exchange and copy of the two data sets
// (current data and memory), and the INFORMATION report. Owns the test seam for the segment's key.
#include "frame/qto.hpp"
#include "frame/qto_internal.hpp"

#include "io/io.hpp"
#include "ma/ma.hpp"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Zero means no test key is set, and QTO_SHARED_KEY is used.
int test_key = 0;

// Byte counts of one array set: 2-D float, 2-D byte, X and Y axes.
struct ByteCounts {
    // Floats and axis values take 4 bytes each, and mask entries 1 byte. For example, x = 1000 and
    // y = 500 give byte2d 500000, real2d 2000000, xaxis 4000 and yaxis 2000.
    std::int64_t real2d = 0, byte2d = 0, xaxis = 0, yaxis = 0;
};

// False when a count does not fit a 64-bit integer.
bool byte_counts(int x, int y, ByteCounts& counts)
{
    std::int64_t xy = 0;
    // x*y is checked first, then the times-4 product on the return line. The axis products of two
    // ints widened to 64 bits cannot overflow.
    if (__builtin_mul_overflow(std::int64_t{x}, std::int64_t{y}, &xy)) return false;
    counts.byte2d = xy;
    counts.xaxis = 4 * std::int64_t{x};
    counts.yaxis = 4 * std::int64_t{y};
    return !__builtin_mul_overflow(xy, std::int64_t{4}, &counts.real2d);
}

// The segment's base: the lowest of the four 2-D real arrays of A, which
// the exchange of data and memory and V2C may have permuted.
void* segment_base(const QtoComArrays& a)
{
    // Allocation puts current.data lowest, but swaps move handles between the sets, so the lowest
    // of the four is searched instead of reading one fixed field.
    float* base = nullptr;
    for (float* p : {a.current.data, a.current.variances, a.memory.data, a.memory.variances})
        if (p != nullptr && (base == nullptr || std::less<float*>()(p, base))) base = p;
    return base;
}

// The handles of A's arrays that belong to the two data sets and the mask,
// in the order of allocation.
void free_heap(QtoComArrays& a)
{
    // A local status lets every release run even if one fails, and keeps the caller's status out
    // of it.
    std::int32_t ok = STATUS_GOOD;
    QtoDataSet& c = a.current;
    QtoDataSet& m = a.memory;
    for (float** p : {&c.data, &c.xaxis, &c.yaxis, &m.data, &m.xaxis, &m.yaxis, &c.variances, &m.variances})
        qto_release(*p, ok);
    qto_release(a.mask, ok);
}

// Nulls every handle of A's data sets and its mask.
void forget_handles(QtoComArrays& a)
{
    // After this no handle points into released or detached storage.
    for (QtoDataSet* d : {&a.current, &a.memory}) d->data = d->xaxis = d->yaxis = d->variances = nullptr;
    a.mask = nullptr;
}

// Brings a defined extent NUM within MAXDAT and the region STR..END within
// the extent (an empty extent leaves the region alone).
void clamp_region(int maxdat, int& num, int& str, int& end)
{
    // With maxdat 100, num 150, str 0 and end 120, the results are num 100, str 1 and end 100. An
    // end below str is raised to str.
    num = std::min(num, maxdat);
    if (num < 1) return;
    str = std::clamp(str, 1, num);
    end = std::clamp(end, str, num);
}

} // namespace

void qto_shared_key_for_tests(int key)
{
    test_key = key;
}

int qto_shared_key()
{
    // A key set for tests replaces QTO_SHARED_KEY for every later call.
    return test_key != 0 ? test_key : QTO_SHARED_KEY;
}

std::int64_t qto_sharedsizec(int x, int y, bool memory_exist, bool variances_exist)
{
    ByteCounts c;
    // Sizes below 1 or a product that overflows give -1, which callers treat as too large.
    if (x < 1 || y < 1 || !byte_counts(x, y, c)) return -1;
    // The parts follow the carving order of qto_sharedaddressesc, and the two must change
    // together. The memory variances need both flags. For x = y = 100 the base set is 50800 bytes,
    // memory adds 40800 and the variances add 80000, for 171600 in all.
    const std::int64_t parts[] = {
        c.real2d, c.byte2d, c.xaxis, c.yaxis,
        memory_exist ? c.real2d : 0, memory_exist ? c.xaxis : 0, memory_exist ? c.yaxis : 0,
        variances_exist ? c.real2d : 0, variances_exist && memory_exist ? c.real2d : 0,
    };
    std::int64_t total = 0;
    for (std::int64_t part : parts)
        if (__builtin_add_overflow(total, part, &total)) return -1;
    return total;
}

void qto_sharedaddressesc(void* base, const QtoSizes& sizes, bool memory_exist, bool variances_exist,
                          QtoComArrays& arrays)
{
    ByteCounts c;
    // The sizes are assumed already accepted by qto_sharedsizec, as qto_sharedarraysc does before
    // calling this.
    byte_counts(sizes.xmaxdat, sizes.ymaxdat, c);
    char* next = static_cast<char*>(base);
    // Each call returns the current address and moves on by BYTES. An absent array takes nothing,
    // so the arrays after it move up.
    const auto carve = [&next](std::int64_t bytes) {
        void* at = next;
        next += bytes;
        return at;
    };
    const auto floats = [&carve](std::int64_t bytes) { return qto_array_at<float>(carve(bytes)); };
    QtoDataSet& cur = arrays.current;
    QtoDataSet& mem = arrays.memory;
    cur.data = floats(c.real2d);
    arrays.mask = qto_array_at<MaskByte>(carve(c.byte2d));
    cur.xaxis = floats(c.xaxis);
    cur.yaxis = floats(c.yaxis);
    mem.data = memory_exist ? floats(c.real2d) : nullptr;
    mem.xaxis = memory_exist ? floats(c.xaxis) : nullptr;
    mem.yaxis = memory_exist ? floats(c.yaxis) : nullptr;
    cur.variances = variances_exist ? floats(c.real2d) : nullptr;
    mem.variances = variances_exist && memory_exist ? floats(c.real2d) : nullptr;
}

void qto_sharedarraysc(const QtoSizes& sizes, bool memory_exist, bool variances_exist, int& memory_id, bool& mask_exist,
                       QtoComArrays& arrays, int& retstat)
{
    // Failure is the result unless the end is reached. Every early return leaves -1 and ARRAYS
    // untouched.
    retstat = -1;
    const int x = sizes.xmaxdat, y = sizes.ymaxdat;
    const std::int64_t size = qto_sharedsizec(x, y, memory_exist, variances_exist);
    if (size < 0) {
        io_say_stdout("qto_sharedarraysc: the program arrays are too large for a shared segment");
        return;
    }
    io_say_stdout("NOTE: Minimum size of shared segment must be " + io_fmt_i(size, 0) + " bytes");
    io_say_stdout("qto_sharedarraysc: memory_id = " + io_fmt_i(memory_id, 0));

    // The layout has no padding: the arrays after the mask stay aligned
    // only when the mask's byte count is a multiple of 4.
    if ((std::int64_t{x} * y) % 4 != 0) {
        io_say_stdout("qto_sharedarraysc: X times Y must be a multiple of 4 to attach the arrays aligned");
        return;
    }

    // Without IPC_CREAT only an existing segment is found, and one smaller than SIZE is refused by
    // shmget.
    const int id = shmget(qto_shared_key(), static_cast<std::size_t>(size), 0600);
    if (id == -1) {
        // errno is saved because the message output below may change it.
        const int error = errno;
        io_say_stdout("shmget failed");
        switch (error) {
        case EACCES: io_say_stdout("shmat failed: EACCESS, Could not access shared memory"); break;
        case EINVAL: io_say_stdout("shmat failed: EINVAL error"); break;
        case EEXIST: io_say_stdout("shmat failed: EEXIST, Memory exists"); break;
        case ENOSPC: io_say_stdout("shmat failed: ENOSPC, all memory id's have been taken"); break;
        case ENOENT: io_say_stdout("shmat failed: ENOENT, no segment exists"); break;
        case ENOMEM: io_say_stdout("shmat failed: ENOMEM, no memory available for segment"); break;
        default: break;
        }
        return;
    }
    // The id is stored as soon as the segment is found, even when a later check refuses to attach
    // it.
    memory_id = id;
    io_say_stdout("qto_sharedarraysc: internal memory_id = " + io_fmt_i(id, 0));

    // Attach only a segment that this user owns, that others cannot write,
    // and that holds the whole layout.
    struct shmid_ds info {};
    // IPC_STAT supplies the owner, creator, permission bits and size used by the checks below.
    if (shmctl(id, IPC_STAT, &info) == -1) {
        io_say_stdout("qto_sharedarraysc: the state of the shared segment cannot be read");
        return;
    }
    const uid_t me = geteuid();
    // Either the owner or the creator must be the effective user.
    if (info.shm_perm.uid != me && info.shm_perm.cuid != me) {
        io_say_stdout("qto_sharedarraysc: the shared segment belongs to another user: not attached");
        return;
    }
    if ((info.shm_perm.mode & S_IWOTH) != 0) {
        io_say_stdout("qto_sharedarraysc: the shared segment is writable by others: not attached");
        return;
    }
    // A segment larger than the layout is accepted; only the first SIZE bytes are carved.
    if (static_cast<std::int64_t>(info.shm_segsz) < size) {
        io_say_stdout("qto_sharedarraysc: the shared segment is smaller than the program arrays: not attached");
        return;
    }

    void* base = shmat(id, nullptr, 0);
    // shmat reports failure with (void*)-1, not a null pointer.
    if (base == reinterpret_cast<void*>(-1)) {
        switch (errno) {
        case EACCES: io_say_stdout("shmat failed: Could not access shared memory"); break;
        case EINVAL: io_say_stdout("shmat failed: Shared memory identifier invalid"); break;
        case ENOMEM: io_say_stdout("shmat failed: Couldn't allocate memory"); break;
        default: break;
        }
        return;
    }
    if (base == nullptr) {
        io_say_stdout("Could not attach to shared memory");
        return;
    }

    // The array handles now point into the attached segment in the layout order.
    qto_sharedaddressesc(base, sizes, memory_exist, variances_exist, arrays);
    mask_exist = true;
    retstat = 0;
}

void qto_arrays(const QtoSizes& sizes, QtoRun& run, QtoComArrays& arrays, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_ARRAYS V0.8 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int max_vec_values = run.max_vec_values, max_vectors = run.max_vectors;
    const bool memory_exist = run.memory_exist, variances_exist = run.variances_exist;
    const bool shared_memory = run.shared_memory;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);

    ByteCounts c;
    std::int64_t vector_bytes = 0;
    // The vector space is max_vec_values*4*max_vectors bytes. Only the final multiplication is
    // checked for overflow.
    if (!byte_counts(xmaxdat, ymaxdat, c) ||
        __builtin_mul_overflow(std::int64_t{max_vec_values} * 4, std::int64_t{max_vectors},
                               &vector_bytes))
        return st_error(status, ST_IO + 1002, pos);

    // Arrays beyond the machine's memory are refused before anything is
    // allocated: they would only be filled until the system stops the
    // program. A shared segment is another program's and is not counted.
    if (!shared_memory) {
        // The same total as a shared segment is compared with the physical memory less the
        // vectors. A present of 0 or less, meaning unknown, skips the check. For example, asked
        // 171600 with vectors 4000 against present 100000 is refused.
        const std::int64_t asked = qto_sharedsizec(xmaxdat, ymaxdat, memory_exist, variances_exist);
        const std::int64_t present = io_physical_memory();
        if (present > 0 && asked > present - vector_bytes) {
            io_write("WARNING: The program arrays need " + io_fmt_i(asked + vector_bytes, 0) +
                         " bytes, more than the memory of this machine (" + io_fmt_i(present, 0) + " bytes)",
                     status);
            return st_error(status, ST_IO + 1002, pos);
        }
    }

    // The new arrays, handed over only when every one was made.
    QtoComArrays h;
    QtoDataSet& hc = h.current;
    QtoDataSet& hm = h.memory;
    bool segment = false;
    if (shared_memory) {
        io_write("NOTE: Memory ID = " + io_fmt_i(run.memory_id, 10), status);
        int retstat = 0;
        bool attached = false;
        // The segment's arrays are written into H, so ARRAYS is untouched on failure.
        qto_sharedarraysc(sizes, memory_exist, variances_exist, run.memory_id, attached, h, retstat);
        if (retstat != 0) return st_error(status, ST_QTO + 1002, pos);
        segment = true;
    } else {
        // The allocations run in sequence on one status. A failure among them is caught by the
        // status check below, which releases the half-made set.
        qto_allocate(c.real2d, hc.data, status);
        qto_allocate(c.xaxis, hc.xaxis, status);
        qto_allocate(c.yaxis, hc.yaxis, status);
        qto_allocate(c.byte2d, h.mask, status);
        if (memory_exist) {
            qto_allocate(c.real2d, hm.data, status);
            qto_allocate(c.xaxis, hm.xaxis, status);
            qto_allocate(c.yaxis, hm.yaxis, status);
        }
        if (variances_exist) {
            qto_allocate(c.real2d, hc.variances, status);
            if (memory_exist) qto_allocate(c.real2d, hm.variances, status);
        }
    }

    float* new_vectors = nullptr;
    // The results vectors always come from the heap, shared segment or not.
    qto_allocate(vector_bytes, new_vectors, status);

    // The mask of the new arrays starts with no pixel masked.
    ma_l1value(xmaxdat, ymaxdat, 1, 1, xmaxdat, ymaxdat, false, h.mask,
               status);
    // New heap arrays start at zero, so that data defined from the start
    // ("-data") or a memory shown before it is written hold no stale bytes.
    // A shared segment keeps what the other programs left in it.
    if (!segment && status == STATUS_GOOD) {
        // Each of the four 2-D real arrays is zeroed when present. Absent ones are null and are
        // skipped.
        for (float* a : {hc.data, hc.variances, hm.data, hm.variances})
            if (a != nullptr) ma_rvalue(xmaxdat, ymaxdat, 1, 1, xmaxdat, ymaxdat, 0.0f, a, status);
    }

    if (status != STATUS_GOOD) {
        // Nothing of a half-made set is kept.
        if (segment)
            io_detachc(segment_base(h));
        else
            free_heap(h);
        // A separate status is used because STATUS is already bad here and the release must still
        // run.
        std::int32_t ok = STATUS_GOOD;
        qto_release(new_vectors, ok);
        st_save(pos);
        return;
    }

    // Only the handles are handed over. Extents, regions and defined flags in ARRAYS keep their
    // values.
    for (auto [to, from] : {std::pair{&arrays.current, &hc}, std::pair{&arrays.memory, &hm}}) {
        to->data = from->data;
        to->xaxis = from->xaxis;
        to->yaxis = from->yaxis;
        to->variances = from->variances;
    }
    arrays.mask = h.mask;
    arrays.vectors = new_vectors;
    // A mask exists after every successful call, whether on the heap or in the segment.
    run.mask_exist = true;
}

void qto_freearrays(const QtoRun& run, QtoComArrays& arrays, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_FREEARRAYS V0.4 ")) return;
    // A shared segment is detached at its lowest array address, found by segment_base because
    // swaps may have moved it away from current.data.
    if (run.shared_memory) {
        void* base = segment_base(arrays);
        if (base != nullptr) io_detachc(base);
    } else {
        free_heap(arrays);
    }
    // Handles are nulled after release so no later call can reach the old storage.
    forget_handles(arrays);
    // The vectors are released on the caller's status, unlike the arrays.
    qto_release(arrays.vectors, status);
}

void qto_axes(int maxdat, int num, float start, float step, float* axis, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_AXES V0.2 ";
    if (st_bad(status, pos)) return;
    if (maxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (num > maxdat) return st_error(status, ST_QTO + 5, pos);
    // Indexed from 1 over MAXDAT elements.
    Array1<float> a(axis, maxdat);
    // Start 0.5 and step 1 with num 3 give 0.5, 1.5 and 2.5. Elements after NUM are left as they
    // were, and a NUM of 0 or less writes nothing.
    for (int i = 1; i <= num; ++i) a(i) = start + static_cast<float>(i - 1) * step;
}

void qto_exchange(int xmaxdat, int ymaxdat, QtoDataSet& current, QtoDataSet& memory,
                  std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_EXCHANGE V0.3 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    // The whole records swap, handles and descriptors alike, so no pixel is copied. Afterwards
    // memory holds what was current.
    std::swap(current, memory);
}

void qto_copy_dataset(int xmaxdat, int ymaxdat, bool variances_exist, const QtoDataSet& from,
                      QtoDataSet& to, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_COPY_DATASET V0.1 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    // The source extents set the copied block. Both sets share the XMAXDAT by YMAXDAT dimensions.
    const int xnum = from.xnumdat;
    const int ynum = from.ynumdat;
    ma_rcopy(xmaxdat, ymaxdat, from.data, 1, 1, xnum, ynum, xmaxdat,
             ymaxdat, to.data, status);
    ma_rcopy(xmaxdat, 1, from.xaxis, 1, 1, xnum, 1, xmaxdat, 1,
             to.xaxis, status);
    ma_rcopy(ymaxdat, 1, from.yaxis, 1, 1, ynum, 1, ymaxdat, 1,
             to.yaxis, status);
    if (variances_exist)
        ma_rcopy(xmaxdat, ymaxdat, from.variances, 1, 1, xnum, ynum,
                 xmaxdat, ymaxdat, to.variances, status);
    // Descriptors are taken only when every copy succeeded, so a failed copy leaves TO describing
    // its old contents.
    if (status != STATUS_GOOD) return;
    to.take_descriptors(from);
}

void qto_information(const QtoSizes& sizes, bool variances_exist, const QtoDataSet& current, const QtoDataSet& memory,
                     std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_INFORMATION V0.2 ")) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    io_write("INFO: Program arrays have " + io_fmt_i(xmaxdat, 10) + " elements in the X-direction",
             status);
    io_write("INFO: Program arrays have " + io_fmt_i(ymaxdat, 10) + " elements in the Y-direction",
             status);
    io_write(variances_exist ? "INFO: Variance arrays exist, error propagation will be performed."
                             : "INFO: No variance arrays exist, (no error propagation).",
             status);
    // Prints six label and value lines: the two extents and the four region bounds.
    const auto six_lines = [&status](const char* const texts[6], const int values[6]) {
        for (int i = 0; i < 6; ++i) io_write(texts[i] + io_fmt_i(values[i], 10), status);
    };
    if (current.defined) {
        static const char* const texts[6] = {
            "INFO: Current data; number of defined elements in the X-direction ",
            "INFO: Current data; number of defined elements in the Y-direction ",
            "INFO: Start element of ROI in the X-direction is ",
            "INFO: Start element of ROI in the Y-direction is ",
            "INFO: End element of ROI in the X-direction is   ",
            "INFO: End element of ROI in the Y-direction is   ",
        };
        const QtoDataSet& d = current;
        const int values[6] = {d.xnumdat, d.ynumdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm};
        io_write("INFO: Current data is defined", status);
        six_lines(texts, values);
    } else {
        io_write("INFO: No current data", status);
    }
    if (memory.defined) {
        static const char* const texts[6] = {
            "INFO: Memory; number of defined elements in the X-direction ",
            "INFO: Memory; number of defined elements in the Y-direction ",
            "INFO: Start element of memory ROI in the X-direction is ",
            "INFO: Start element of memory ROI in the Y-direction is ",
            "INFO: End element of memory ROI in the X-direction is   ",
            "INFO: End element of memory ROI in the Y-direction is   ",
        };
        const QtoDataSet& m = memory;
        const int values[6] = {m.xnumdat, m.ynumdat, m.xstrelm, m.ystrelm, m.xendelm, m.yendelm};
        io_write("INFO: Memory defined", status);
        six_lines(texts, values);
    } else {
        io_write("INFO: Memory is not defined", status);
    }
}

void qto_redimension(QtoRun& run, int xmaxdat, int ymaxdat, bool memory_exist,
                     bool variances_exist, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_REDIMENSION V0.1 ";
    if (st_bad(status, pos)) return;

    QtoComArrays& com = qto_com_arrays();
    QtoDataSet& cur = com.current;
    QtoDataSet& mem = com.memory;
    QtoComArrays fresh;
    QtoDataSet& new_cur = fresh.current;
    QtoDataSet& new_mem = fresh.memory;
    // The new arrays are made under the new flags.
    QtoRun next = run;
    next.memory_exist = memory_exist;
    next.variances_exist = variances_exist;
    // Allocating before releasing means a failure returns here with the old arrays and RUN
    // unchanged.
    qto_arrays({xmaxdat, ymaxdat}, next, fresh, status);
    if (status != STATUS_GOOD) return;
    const bool mask_exist = next.mask_exist;
    const int memory_id = next.memory_id;

    // The old arrays are released on a separate status, so a release problem does not mark the
    // redimension as failed.
    std::int32_t own = STATUS_GOOD;
    // RUN still has the old flags here, so the old arrays are released the way they were made,
    // shared or heap.
    qto_freearrays(run, com, own);
    // The new handles under the old descriptors, which are brought inside
    // the new arrays below.
    new_cur.take_descriptors(cur);
    // The memory keeps its old extent and region, which are clamped below.
    new_mem.take_descriptors(mem);
    cur = std::move(new_cur);
    mem = std::move(new_mem);
    com.mask = fresh.mask;
    com.vectors = fresh.vectors;
    com.xmaxdat = xmaxdat;
    com.ymaxdat = ymaxdat;
    run.memory_exist = memory_exist;
    run.variances_exist = variances_exist;
    run.mask_exist = mask_exist;
    run.memory_id = memory_id;
    // The new arrays hold no data from before, so neither set counts as defined.
    cur.defined = false;
    mem.defined = false;

    // The defined extents and the regions stay inside the new arrays.
    cur.xnumdat = xmaxdat;
    // The current extent becomes the full new size, so its clamp below only adjusts the region.
    cur.ynumdat = ymaxdat;
    // An old region 1..600 with a new xmaxdat of 500 becomes 1..500.
    clamp_region(xmaxdat, cur.xnumdat, cur.xstrelm, cur.xendelm);
    clamp_region(ymaxdat, cur.ynumdat, cur.ystrelm, cur.yendelm);
    // The memory's old extent is cut to the new size, with its region brought inside it. An extent
    // below 1 leaves its region as it was.
    clamp_region(xmaxdat, mem.xnumdat, mem.xstrelm, mem.xendelm);
    clamp_region(ymaxdat, mem.ynumdat, mem.ystrelm, mem.yendelm);

    // The results vectors are new storage, so they are emptied before use.
    qto_clear_vectors(run, status);
}
