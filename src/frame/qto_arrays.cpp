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

int test_key = 0;

// Byte counts of one array set: 2-D float, 2-D byte, X and Y axes.
struct ByteCounts {
    std::int64_t real2d = 0, byte2d = 0, xaxis = 0, yaxis = 0;
};

// False when a count does not fit a 64-bit integer.
bool byte_counts(int x, int y, ByteCounts& counts)
{
    std::int64_t xy = 0;
    if (__builtin_mul_overflow(std::int64_t{x}, std::int64_t{y}, &xy)) return false;
    counts.byte2d = xy;
    counts.xaxis = 4 * std::int64_t{x};
    counts.yaxis = 4 * std::int64_t{y};
    return !__builtin_mul_overflow(xy, std::int64_t{4}, &counts.real2d);
}

// The segment's base: the lowest of the four 2-D real arrays, which the
// exchange of data and memory and V2C may have permuted.
void* segment_base(void* data, void* variances, void* mdata, void* mvariances)
{
    void* base = nullptr;
    for (void* p : {data, variances, mdata, mvariances})
        if (p != nullptr && (base == nullptr || std::less<void*>()(p, base))) base = p;
    return base;
}

// The handles of one set of program arrays, in the order of allocation.
struct Handles {
    float* data = nullptr;
    float* xaxis = nullptr;
    float* yaxis = nullptr;
    MaskByte* mask = nullptr;
    float* mdata = nullptr;
    float* mxaxis = nullptr;
    float* myaxis = nullptr;
    float* variances = nullptr;
    float* mvariances = nullptr;
};

// Gives back the heap blocks of H (null handles are skipped).
void free_heap(Handles& h)
{
    std::int32_t ok = STATUS_GOOD;
    for (float** p : {&h.data, &h.xaxis, &h.yaxis, &h.mdata, &h.mxaxis, &h.myaxis, &h.variances,
                      &h.mvariances})
        qto_release(*p, ok);
    qto_release(h.mask, ok);
}

// Brings a defined extent NUM within MAXDAT and the region STR..END within
// the extent (an empty extent leaves the region alone).
void clamp_region(int maxdat, int& num, int& str, int& end)
{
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
    return test_key != 0 ? test_key : QTO_SHARED_KEY;
}

std::int64_t qto_sharedsizec(int x, int y, bool memory_exist, bool variances_exist)
{
    ByteCounts c;
    if (x < 1 || y < 1 || !byte_counts(x, y, c)) return -1;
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

void qto_sharedaddressesc(void* base, int x, int y, bool memory_exist, bool variances_exist,
                          float*& data, MaskByte*& mask, float*& xaxis, float*& yaxis,
                          float*& variances, float*& mdata, float*& mxaxis, float*& myaxis,
                          float*& mvariances)
{
    ByteCounts c;
    byte_counts(x, y, c);
    char* next = static_cast<char*>(base);
    const auto carve = [&next](std::int64_t bytes) {
        void* at = next;
        next += bytes;
        return at;
    };
    const auto floats = [&carve](std::int64_t bytes) { return qto_array_at<float>(carve(bytes)); };
    data = floats(c.real2d);
    mask = qto_array_at<MaskByte>(carve(c.byte2d));
    xaxis = floats(c.xaxis);
    yaxis = floats(c.yaxis);
    mdata = memory_exist ? floats(c.real2d) : nullptr;
    mxaxis = memory_exist ? floats(c.xaxis) : nullptr;
    myaxis = memory_exist ? floats(c.yaxis) : nullptr;
    variances = variances_exist ? floats(c.real2d) : nullptr;
    mvariances = variances_exist && memory_exist ? floats(c.real2d) : nullptr;
}

void qto_sharedarraysc(int x, int y, bool memory_exist, bool variances_exist,
                       bool /*shared_memory*/, int& memory_id, bool& mask_exist, float*& data,
                       MaskByte*& mask, float*& xaxis, float*& yaxis, float*& variances,
                       float*& mdata, float*& mxaxis, float*& myaxis, float*& mvariances,
                       int& retstat)
{
    retstat = -1;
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

    const int id = shmget(qto_shared_key(), static_cast<std::size_t>(size), 0600);
    if (id == -1) {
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
    memory_id = id;
    io_say_stdout("qto_sharedarraysc: internal memory_id = " + io_fmt_i(id, 0));

    // Attach only a segment that this user owns, that others cannot write,
    // and that holds the whole layout.
    struct shmid_ds info {};
    if (shmctl(id, IPC_STAT, &info) == -1) {
        io_say_stdout("qto_sharedarraysc: the state of the shared segment cannot be read");
        return;
    }
    const uid_t me = geteuid();
    if (info.shm_perm.uid != me && info.shm_perm.cuid != me) {
        io_say_stdout("qto_sharedarraysc: the shared segment belongs to another user: not attached");
        return;
    }
    if ((info.shm_perm.mode & S_IWOTH) != 0) {
        io_say_stdout("qto_sharedarraysc: the shared segment is writable by others: not attached");
        return;
    }
    if (static_cast<std::int64_t>(info.shm_segsz) < size) {
        io_say_stdout("qto_sharedarraysc: the shared segment is smaller than the program arrays: not attached");
        return;
    }

    void* base = shmat(id, nullptr, 0);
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

    qto_sharedaddressesc(base, x, y, memory_exist, variances_exist, data, mask, xaxis, yaxis,
                         variances, mdata, mxaxis, myaxis, mvariances);
    mask_exist = true;
    retstat = 0;
}

void qto_arrays(int xmaxdat, int ymaxdat, int max_vec_values, int max_vectors, bool memory_exist,
                bool variances_exist, bool shared_memory, int& memory_id, bool& mask_exist,
                float*& data, MaskByte*& mask, float*& xaxis, float*& yaxis, float*& variances,
                float*& mdata, float*& mxaxis, float*& myaxis, float*& mvariances, float*& vectors,
                std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_ARRAYS V0.8 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);

    ByteCounts c;
    std::int64_t vector_bytes = 0;
    if (!byte_counts(xmaxdat, ymaxdat, c) ||
        __builtin_mul_overflow(std::int64_t{max_vec_values} * 4, std::int64_t{max_vectors},
                               &vector_bytes))
        return st_error(status, ST_IO + 1002, pos);

    // Arrays beyond the machine's memory are refused before anything is
    // allocated: they would only be filled until the system stops the
    // program. A shared segment is another program's and is not counted.
    if (!shared_memory) {
        const std::int64_t asked = qto_sharedsizec(xmaxdat, ymaxdat, memory_exist, variances_exist);
        const std::int64_t present = io_physical_memory();
        if (present > 0 && asked > present - vector_bytes) {
            io_write("WARNING: The program arrays need " + io_fmt_i(asked + vector_bytes, 0) +
                         " bytes, more than the memory of this machine (" + io_fmt_i(present, 0) + " bytes)",
                     status);
            return st_error(status, ST_IO + 1002, pos);
        }
    }

    Handles h;
    bool segment = false;
    if (shared_memory) {
        io_write("NOTE: Memory ID = " + io_fmt_i(memory_id, 10), status);
        int retstat = 0;
        bool attached = false;
        qto_sharedarraysc(xmaxdat, ymaxdat, memory_exist, variances_exist, shared_memory,
                          memory_id, attached, h.data, h.mask, h.xaxis, h.yaxis, h.variances,
                          h.mdata, h.mxaxis, h.myaxis, h.mvariances, retstat);
        if (retstat != 0) return st_error(status, ST_QTO + 1002, pos);
        segment = true;
    } else {
        qto_allocate(c.real2d, h.data, status);
        qto_allocate(c.xaxis, h.xaxis, status);
        qto_allocate(c.yaxis, h.yaxis, status);
        qto_allocate(c.byte2d, h.mask, status);
        if (memory_exist) {
            qto_allocate(c.real2d, h.mdata, status);
            qto_allocate(c.xaxis, h.mxaxis, status);
            qto_allocate(c.yaxis, h.myaxis, status);
        }
        if (variances_exist) {
            qto_allocate(c.real2d, h.variances, status);
            if (memory_exist) qto_allocate(c.real2d, h.mvariances, status);
        }
    }

    float* new_vectors = nullptr;
    qto_allocate(vector_bytes, new_vectors, status);

    // The mask of the new arrays starts with no pixel masked.
    ma_l1value(xmaxdat, ymaxdat, 1, 1, xmaxdat, ymaxdat, false, h.mask,
               status);
    // New heap arrays start at zero, so that data defined from the start
    // ("-data") or a memory shown before it is written hold no stale bytes.
    // A shared segment keeps what the other programs left in it.
    if (!segment && status == STATUS_GOOD) {
        for (float* a : {h.data, h.variances, h.mdata, h.mvariances})
            if (a != nullptr) ma_rvalue(xmaxdat, ymaxdat, 1, 1, xmaxdat, ymaxdat, 0.0f, a, status);
    }

    if (status != STATUS_GOOD) {
        // Nothing of a half-made set is kept.
        if (segment)
            io_detachc(segment_base(h.data, h.variances, h.mdata, h.mvariances));
        else
            free_heap(h);
        std::int32_t ok = STATUS_GOOD;
        qto_release(new_vectors, ok);
        st_save(pos);
        return;
    }

    data = h.data;
    mask = h.mask;
    xaxis = h.xaxis;
    yaxis = h.yaxis;
    variances = h.variances;
    mdata = h.mdata;
    mxaxis = h.mxaxis;
    myaxis = h.myaxis;
    mvariances = h.mvariances;
    vectors = new_vectors;
    mask_exist = true;
}

void qto_freearrays(bool /*memory_exist*/, bool /*variances_exist*/, bool /*mask_exist*/,
                    bool shared_memory, int /*memory_id*/, float*& data, float*& xaxis,
                    float*& yaxis, float*& variances, MaskByte*& mask, float*& mdata,
                    float*& mxaxis, float*& myaxis, float*& mvariances, float*& vectors,
                    std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_FREEARRAYS V0.4 ")) return;
    if (shared_memory) {
        void* base = segment_base(data, variances, mdata, mvariances);
        if (base != nullptr) io_detachc(base);
        for (float** p : {&data, &xaxis, &yaxis, &variances, &mdata, &mxaxis, &myaxis, &mvariances})
            *p = nullptr;
        mask = nullptr;
    } else {
        Handles h{data, xaxis, yaxis, mask, mdata, mxaxis, myaxis, variances, mvariances};
        free_heap(h);
        data = xaxis = yaxis = mdata = mxaxis = myaxis = variances = mvariances = nullptr;
        mask = nullptr;
    }
    qto_release(vectors, status);
}

void qto_axes(int maxdat, int num, float start, float step, float* axis, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_AXES V0.2 ";
    if (st_bad(status, pos)) return;
    if (maxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (num > maxdat) return st_error(status, ST_QTO + 5, pos);
    Array1<float> a(axis, maxdat);
    for (int i = 1; i <= num; ++i) a(i) = start + static_cast<float>(i - 1) * step;
}

void qto_exchange(int xmaxdat, int ymaxdat, QtoDataSet& current, QtoDataSet& memory,
                  std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_EXCHANGE V0.3 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    std::swap(current, memory);
}

void qto_copy_dataset(int xmaxdat, int ymaxdat, bool variances_exist, const QtoDataSet& from,
                      QtoDataSet& to, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_COPY_DATASET V0.1 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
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
    if (status != STATUS_GOOD) return;
    to.take_descriptors(from);
}

void qto_information(int xmaxdat, int ymaxdat, bool data_defined, bool variances_exist,
                     int xnumdat, int ynumdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                     bool memory_defined, int mxnumdat, int mynumdat, int mxstrelm, int mystrelm,
                     int mxendelm, int myendelm, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_INFORMATION V0.2 ")) return;
    io_write("INFO: Program arrays have " + io_fmt_i(xmaxdat, 10) + " elements in the X-direction",
             status);
    io_write("INFO: Program arrays have " + io_fmt_i(ymaxdat, 10) + " elements in the Y-direction",
             status);
    io_write(variances_exist ? "INFO: Variance arrays exist, error propagation will be performed."
                             : "INFO: No variance arrays exist, (no error propagation).",
             status);
    const auto six_lines = [&status](const char* const texts[6], const int values[6]) {
        for (int i = 0; i < 6; ++i) io_write(texts[i] + io_fmt_i(values[i], 10), status);
    };
    if (data_defined) {
        static const char* const texts[6] = {
            "INFO: Current data; number of defined elements in the X-direction ",
            "INFO: Current data; number of defined elements in the Y-direction ",
            "INFO: Start element of ROI in the X-direction is ",
            "INFO: Start element of ROI in the Y-direction is ",
            "INFO: End element of ROI in the X-direction is   ",
            "INFO: End element of ROI in the Y-direction is   ",
        };
        const int values[6] = {xnumdat, ynumdat, xstrelm, ystrelm, xendelm, yendelm};
        io_write("INFO: Current data is defined", status);
        six_lines(texts, values);
    } else {
        io_write("INFO: No current data", status);
    }
    if (memory_defined) {
        static const char* const texts[6] = {
            "INFO: Memory; number of defined elements in the X-direction ",
            "INFO: Memory; number of defined elements in the Y-direction ",
            "INFO: Start element of memory ROI in the X-direction is ",
            "INFO: Start element of memory ROI in the Y-direction is ",
            "INFO: End element of memory ROI in the X-direction is   ",
            "INFO: End element of memory ROI in the Y-direction is   ",
        };
        const int values[6] = {mxnumdat, mynumdat, mxstrelm, mystrelm, mxendelm, myendelm};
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
    bool mask_exist = run.mask_exist;
    int memory_id = run.memory_id;
    qto_arrays(xmaxdat, ymaxdat, run.max_vec_values, run.max_vectors, memory_exist,
               variances_exist, run.shared_memory, memory_id, mask_exist, new_cur.data,
               fresh.mask, new_cur.xaxis, new_cur.yaxis, new_cur.variances, new_mem.data,
               new_mem.xaxis, new_mem.yaxis, new_mem.variances, fresh.vectors, status);
    if (status != STATUS_GOOD) return;

    std::int32_t own = STATUS_GOOD;
    qto_freearrays(run.memory_exist, run.variances_exist, run.mask_exist, run.shared_memory,
                   run.memory_id, cur.data, cur.xaxis, cur.yaxis, cur.variances, com.mask,
                   mem.data, mem.xaxis, mem.yaxis, mem.variances, com.vectors, own);
    // The new handles under the old descriptors, which are brought inside
    // the new arrays below.
    new_cur.take_descriptors(cur);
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
    cur.defined = false;
    mem.defined = false;

    // The defined extents and the regions stay inside the new arrays.
    cur.xnumdat = xmaxdat;
    cur.ynumdat = ymaxdat;
    clamp_region(xmaxdat, cur.xnumdat, cur.xstrelm, cur.xendelm);
    clamp_region(ymaxdat, cur.ynumdat, cur.ystrelm, cur.yendelm);
    clamp_region(xmaxdat, mem.xnumdat, mem.xstrelm, mem.xendelm);
    clamp_region(ymaxdat, mem.ynumdat, mem.ystrelm, mem.yendelm);

    qto_clear_vectors(run, status);
}
