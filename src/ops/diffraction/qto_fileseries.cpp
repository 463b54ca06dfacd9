// File series: the definition of a numbered series (qto_def_fs) with the
// names of its members, AVERAGE and SUMMATION (qto_average), COMPOSITE
// (qto_composite) and INPUT (1-D) (qto_fsinput). Keeps the answers of the
// composite form for the run.
#include "ops/diffraction/qto_fileseries.hpp"
#include "ops/diffraction/qto_fs_internal.hpp"

#include "fio/fio.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"
#include "ma/ma_rebin.hpp"
#include "ops/display/qto_roi.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// The composite form's kept answers.
struct CompositeState {
    // Kept answer of the composite form's "SUBTRACT" row; each run's form starts from it and
    // stores the new answer back.
    bool subtract = false;
    bool region = false;
    // Name of the background file offered first; the file chosen in the background selection is
    // written back here, so the next composite of the run offers it again.
    std::string background = "background.dat";
};
// The only state this file keeps between calls; qto_fileseries_reset_for_tests returns it to its
// defaults.
CompositeState composite_state;

const std::string FORMATS_LINE = "(click on \"HELP\" for list of formats)";
const std::string YES_NO[] = {"Enter \"YES\" or \"NO\""};

} // namespace

// ---- The series and its names ---------------------------------------------------------

int qto_fs_count(const QtoFileSeries& s)
{
    // A zero step would divide by zero, so it counts as a single member.
    if (s.increment == 0) return 1;
    // Counts whole steps from first to last, truncating: first 1, last 10, increment 3 gives
    // (10-1+3)/3 = 4 members (1, 4, 7, 10); with increment 4 it gives 3 (1, 5, 9). Descending
    // works the same: first 30, last 10, increment -10 gives (10-30-10)/-10 = 3.
    return (s.last - s.first + s.increment) / s.increment;
}

std::string qto_fs_name(const QtoFileSeries& s, int m, std::int32_t& status)
{
    // Member 1 is the file as chosen, not rebuilt from prefix, number and postfix, so its exact
    // name is kept.
    if (m == 1) return std::string(io_used(s.first_file));
    const std::string rest = std::string(io_used(s.postfix)) + std::string(io_used(s.extension));
    std::string name;
    int retstat = 0;
    // Member M has number first + (M-1)*increment, e.g. first 5, increment 2, M = 3 gives 7;
    // fixed-width series pad the number to the deduced digits. The local retstat is not looked at
    // afterwards.
    io_filename(io_used(s.prefix), s.first + (m - 1) * s.increment, !s.variable_width, s.digits, rest, retstat, name,
                status);
    return name;
}

std::string qto_fs_title(const QtoFileSeries& s, std::int32_t& status)
{
    std::string first, last;
    io_nodirpath(io_used(s.first_file), first, status);
    io_nodirpath(io_used(s.last_file), last, status);
    std::string title = std::string(io_used(first)) + " to " + std::string(io_used(last));
    // The title is cut to the label width, so long names lose their end.
    if (title.size() > QTO_LABEL_WIDTH) title.resize(QTO_LABEL_WIDTH);
    return title;
}

bool qto_fs_confirm(std::int32_t& status)
{
    static const std::string help[] = {"Enter \"YES\" if the file is O.K."};
    bool ok = false;
    // OK starts false, so it stays false unless the user answers YES.
    gs_ask(true, false, false, true, true, "FILE O.K.", 1, help, 1, YES_NO, ok, status);
    return ok;
}

namespace {

// One read of the file NAME into DATA (and VARIANCES when VARIANCES_EXIST)
// of XDIM by YDIM and MEMBER's axes, which hold XDIM and YDIM values; MEMBER
// takes the file's extent and texts. False when the file was not read.
bool read_file(const std::string& name, bool variances_exist, int xdim, int ydim, QtoDataSet& member, float* data,
               float* variances, std::int32_t& status)
{
    const std::string prompt[2] = {"INPUT OF FILE", FORMATS_LINE};
    std::string file = name;
    bool variances_read = variances_exist, read = false;
    // MEMBER points at the caller's buffers; without variances the reader gets a null variance
    // pointer and is not asked for them.
    member.data = data;
    member.variances = variances_exist ? variances : nullptr;
    fio_gui_input(2, 2, prompt, FIO_NAMED_FILE, QtoSizes{xdim, ydim}, file, variances_read, read, member, status);
    const int nx = member.xnumdat, ny = member.ynumdat;
    // An empty file or one larger than the arrays counts as not read; DATA may already have been
    // written.
    if (status != STATUS_GOOD || !read || nx < 1 || ny < 1 || nx > xdim || ny > ydim) return false;
    // A file without variances adds none.
    if (variances_exist && !variances_read) ma_rvalue(xdim, ydim, 1, 1, nx, ny, 0.0f, variances, status);
    // True only while STATUS is still good after the variances were zeroed.
    return status == STATUS_GOOD;
}

// The size W by H of a member that filled its arrays of XDIM by YDIM in
// one direction at least (the readers cut an image to their arrays): read
// again into arrays twice as large each way it filled, until it fits. Where
// such arrays cannot be had, or the file is not read again, W and H stay as
// far as read.
void whole_size(const std::string& name, int xdim, int ydim, int& w, int& h, std::int32_t& status)
{
    // Both sizes and their product must fit a 32-bit count, so the casts to int below cannot
    // overflow.
    constexpr std::int64_t LIMIT = std::numeric_limits<std::int32_t>::max();
    std::int64_t x = xdim, y = ydim;
    // A read that fills a dimension exactly may have been cut. Example: arrays 1025 by 1025, image
    // 3000 by 1000: the first read gives 1025 by 1000, x doubles to 2050 and gives 2050, then 4100
    // gives 3000, and the loop ends. A file that exactly fits costs one more read that confirms
    // its size.
    while (status == STATUS_GOOD && (w == x || h == y)) {
        // Only the dimension that was filled is doubled; the other keeps its size.
        if (w == x) x *= 2;
        if (h == y) y *= 2;
        // Past the limit the loop gives up and W, H keep the size found so far.
        if (x > LIMIT || y > LIMIT || x * y > LIMIT) return;
        std::int32_t alloc = STATUS_GOOD;
        IoBlock<float> data(x * y, alloc), xaxis(x, alloc), yaxis(y, alloc);
        // A failed allocation ends the search; the probe arrays of each pass are freed when the
        // pass ends.
        if (alloc != STATUS_GOOD) return st_def_system(alloc);
        // The probe set is fresh, so the caller's data set and arrays are not touched; variances
        // are never read here.
        QtoDataSet probe;
        probe.xaxis = xaxis.data();
        probe.yaxis = yaxis.data();
        if (!read_file(name, false, static_cast<int>(x), static_cast<int>(y), probe, data.data(), nullptr, status))
            return;
        w = probe.xnumdat;
        h = probe.ynumdat;
    }
}

} // namespace

// The work arrays are one pixel larger each way than the series size. A member of the series size
// leaves the extra row and column unused, while a larger one fills them, which qto_fs_read takes
// as a sign that it may have been cut. Example: series 100 by 80 gives 101 by 81 arrays; a
// 120-pixel-wide member reads as 101 wide. Without variances the variance block holds one element.
QtoFsWork::QtoFsWork(const QtoFileSeries& series, bool variances_exist_, std::int32_t& status)
    : nx(series.xsize),
      ny(series.ysize),
      xdim(series.xsize + 1),
      ydim(series.ysize + 1),
      image_width(series.image_width),
      image_height(series.image_height),
      variances_exist(variances_exist_),
      data(static_cast<std::int64_t>(xdim) * ydim, status),
      variances(variances_exist ? static_cast<std::int64_t>(xdim) * ydim : 1, status),
      xaxis(xdim, status),
      yaxis(ydim, status)
{
}

// Reads a member into WORK and, only when it has the series size, copies it into the caller's
// arrays clipped to XMAXDAT by YMAXDAT. It returns other_size (already warned about) or not_read
// when nothing was copied.
QtoFsMember qto_fs_read(const std::string& name, QtoFsWork& work, int xmaxdat, int ymaxdat, QtoDataSet& set,
                        float* data, float* variances, std::int32_t& status)
{
    // A bad STATUS on entry reads nothing.
    if (status != STATUS_GOOD) return QtoFsMember::not_read;
    // SET takes the member's texts and pixel sizes.
    QtoDataSet member = set;
    // The reader fills the work arrays, not SET's, so a member of the wrong size cannot overwrite
    // the caller's data.
    member.xaxis = work.xaxis.data();
    member.yaxis = work.yaxis.data();
    const bool read = read_file(name, work.variances_exist, work.xdim, work.ydim, member, work.data.data(),
                                work.variances.data(), status);
    int w = member.xnumdat, h = member.ynumdat;
    // SET's own pointers and extent are restored, so SET takes only the member's texts and pixel
    // sizes and keeps its arrays.
    member.data = set.data;
    member.variances = set.variances;
    member.xaxis = set.xaxis;
    member.yaxis = set.yaxis;
    member.xnumdat = set.xnumdat;
    member.ynumdat = set.ynumdat;
    set = std::move(member);
    // A file that was not read leaves SET with the new texts but its old data and extent.
    if (!read) return QtoFsMember::not_read;
    const int nx = work.nx, ny = work.ny;
    // A reader that reads a region of its image (every member through the
    // first member's region) tells the image's size: it must be the first
    // member's, whatever the region gave.
    bool told = false;
    int image_width = 0, image_height = 0;
    // Only readers that read a region report an image size; the others leave TOLD false.
    fio_inq_input_image(told, image_width, image_height);
    // The first member's image size is compared only when it was reported (qto_def_fs stores zero
    // otherwise).
    const bool other_image =
        told && work.image_width > 0 && (image_width != work.image_width || image_height != work.image_height);
    if (other_image || w != nx || h != ny) {
        if (other_image) {
            w = image_width;
            h = image_height;
        } else if (w == work.xdim || h == work.ydim) {
            whole_size(name, work.xdim, work.ydim, w, h, status);
        }
        io_write("WARNING: File has another size than the series (" + io_fmt_i(w, 0) + " x " + io_fmt_i(h, 0) +
                     "): " + name,
                 status);
        // The member's data are not copied; callers skip it and keep their place in the series.
        return QtoFsMember::other_size;
    }
    // The copy is clipped to the caller's arrays: a 100 by 80 member into 64 by 64 arrays copies
    // 64 by 64.
    const int xc = std::min(nx, xmaxdat), yc = std::min(ny, ymaxdat);
    // Callers that pass no DATA (AVERAGE sums straight from the work arrays) get only the axes.
    if (data != nullptr) ma_rcopy(work.xdim, work.ydim, work.data.data(), 1, 1, xc, yc, xmaxdat, ymaxdat, data, status);
    if (data != nullptr && variances != nullptr && work.variances_exist)
        ma_rcopy(work.xdim, work.ydim, work.variances.data(), 1, 1, xc, yc, xmaxdat, ymaxdat, variances, status);
    // The axes are always copied, into the axis arrays SET held on entry.
    ma_rcopy(work.xdim, 1, work.xaxis.data(), 1, 1, xc, 1, xmaxdat, 1, set.xaxis, status);
    ma_rcopy(work.ydim, 1, work.yaxis.data(), 1, 1, yc, 1, ymaxdat, 1, set.yaxis, status);
    // SET's extent becomes the copied size, which is smaller than the member's when it was
    // clipped.
    set.xnumdat = xc;
    set.ynumdat = yc;
    // A copy that failed turns a read member into not_read.
    return status == STATUS_GOOD ? QtoFsMember::read : QtoFsMember::not_read;
}

void qto_fs_inputting(const std::string& name, std::int32_t& status)
{
    // The shown name is cut to its first 80 characters.
    gs_say(true, "", {"INPUTTING FILE:", std::string(io_used(name).substr(0, 80))}, status);
}

// ---- Definition -------------------------------------------------------------------------

void qto_def_fs(bool ask_increment, bool variances_exist, int xmaxdat, int ymaxdat, int& retcode, QtoDataSet& set,
                QtoFileSeries& series, std::int32_t& status)
{
    // Names the routine in status messages.
    constexpr std::string_view pos = "Subroutine QTO_DEF_FS V0.3 ";
    if (st_bad(status, pos)) return;
    series.first_file.clear();
    // RETCODE stays -2 on every return before the last file is chosen, including a cancelled first
    // file; callers go on only on 0.
    retcode = -2;

    // The first file, read and shown until it is confirmed.
    bool confirmed = false;
    while (!confirmed) {
        const std::string prompt[2] = {"SELECT FIRST FILE IN SERIES", FORMATS_LINE};
        bool variances_read = variances_exist, read = false;
        // Without variances the reader is given no variance array, and SET gets its pointer back
        // afterwards so it keeps its array.
        float* const variances = set.variances;
        if (!variances_exist) set.variances = nullptr;
        fio_gui_input(2, 2, prompt, FIO_CHOOSE_FILE, QtoSizes{xmaxdat, ymaxdat}, series.first_file, variances_read,
                      read, set, status);
        set.variances = variances;
        // The region becomes the whole of the first file as read.
        set.xstrelm = 1;
        set.ystrelm = 1;
        set.xendelm = set.xnumdat;
        set.yendelm = set.ynumdat;
        // A cancelled selection or a failed read ends with RETCODE -2.
        if (status != STATUS_GOOD || !read) return;
        set.defined = true;
        gs_plot(xmaxdat, ymaxdat, set.data, set.xaxis,
                set.yaxis, 1, 1, set.xnumdat, set.ynumdat, set.title, set.xlabel,
                set.ylabel, set.zlabel, status);
        // A NO answer asks for the first file again.
        confirmed = qto_fs_confirm(status);
        if (status != STATUS_GOOD) return;
    }
    // The size of the members: the first member's in its file, found again
    // when the arrays cut it. A reader that reads a region of its image
    // tells the image's size, and the region is the members' size.
    series.xsize = set.xnumdat;
    series.ysize = set.ynumdat;
    bool told = false;
    // A reported image size is kept so that later members can be compared against it; zero means
    // none was reported.
    fio_inq_input_image(told, series.image_width, series.image_height);
    if (!told) {
        series.image_width = series.image_height = 0;
        // A read that filled the caller's arrays in either direction may have cut the file, so its
        // whole size is looked for.
        if (series.xsize == xmaxdat || series.ysize == ymaxdat)
            whole_size(series.first_file, xmaxdat, ymaxdat, series.xsize, series.ysize, status);
    }
    if (status != STATUS_GOOD) return;

    // The last file.
    series.last_file.clear();
    const std::string title[2] = {"Select LAST Input file in series",
                                  "(click on \"INFO\" for details of file types)"};
    const std::string info[4] = {"Select the last file in the series to be input.",
                                 "The file selection tool will help you to",
                                 "search directories and find the required file.", ""};
    int select = 1;
    gs_fileselection(2, 2, title, 4, 4, info, GS_SELECT_EXISTING, false, select, series.last_file, status);
    if (status != STATUS_GOOD) return;
    // A non-zero SELECT means no file was chosen; it is passed back as RETCODE.
    if (select != 0) {
        retcode = select;
        return;
    }

    int step = 1;
    // The numbers, prefix, digit width, postfix and extension are deduced from the two names; the
    // deduced step comes back in STEP.
    io_filesequence(io_used(series.first_file), io_used(series.last_file), retcode, series.first, series.last, step,
                    series.prefix, series.variable_width, series.digits, series.postfix, series.extension, status);
    if (status != STATUS_GOOD) return;
    // A sequence that cannot be deduced leaves RETCODE non-zero, which callers treat as the end of
    // the operation.
    if (retcode != 0) return gs_warn(true, {"COULD NOT DEDUCE REQUIRED FILE SEQUENCE"}, status);
    series.increment = step;
    gs_background(status);
    // Without the question the deduced step is kept.
    if (!ask_increment) return;

    // The step is asked as a size; a descending series steps down by it.
    static const std::string help[] = {"The \"FILE INCREMENT\" is the numerical step between",
                                       "input files. This allows, for example, every",
                                       "alternative file to be input by entering 2, or to",
                                       "define a series where the file number changes, 10,",
                                       "20, 30, etc. by entering 10. Normally, to input",
                                       "every file, 1 should be entered."};
    static const std::string error[] = {"Enter integer in range"};
    // The largest step is the count of numbers in the range: first 10, last 30 gives 21.
    const int span = std::abs(series.last - series.first) + 1;
    int size = 1;
    gs_ask(true, true, 1, span, true, "FILE INCREMENT", 6, help, 1, error, size, status);
    if (status != STATUS_GOOD) return;
    // The user enters a size; for a descending series, first 30 and last 10 with 10 entered give
    // -10.
    series.increment = series.last < series.first ? -size : size;
}

// ---- AVERAGE and SUMMATION ---------------------------------------------------------------

void qto_average(bool average, bool variances_exist, int xmaxdat, int ymaxdat, QtoDataSet& current,
                 std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_AVERAGE V0.6 ";
    if (st_bad(status, pos)) return;
    // Both array sizes must be at least 1 before anything is read.
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);

    QtoFileSeries series;
    int retcode = 0;
    // The first member is read straight into CURRENT, which thus already holds the start of the
    // sum; this is why COUNT starts at 1 and the loop at member 2.
    qto_def_fs(true, variances_exist, xmaxdat, ymaxdat, retcode, current, series, status);
    if (status != STATUS_GOOD || retcode != 0) return;

    // Members are read into work arrays of the first member's size (and a
    // pixel more each way).
    const int nx = current.xnumdat, ny = current.ynumdat;
    // Variances are summed only when they are wanted and CURRENT has an array for them.
    const bool with_variances = variances_exist && current.variances != nullptr;
    QtoFsWork work(series, with_variances, status);
    if (status != STATUS_GOOD) return;
    gs_background(status);
    gs_say(true, "", {"AUTOMATIC SEQUENCE INPUT STARTED"}, status);

    float* data = current.data;
    float* variances = current.variances;
    int count = 1;
    const int members = qto_fs_count(series);
    for (int m = 2; m <= members && status == STATUS_GOOD; ++m) {
        const std::string name = qto_fs_name(series, m, status);
        // CURRENT stays undefined while the sum is built, so a run that stops early does not leave
        // a half sum marked as defined.
        current.defined = false;
        // Each member starts from CURRENT's descriptors, and qto_fs_read writes the member's axes
        // into CURRENT's axis arrays.
        QtoDataSet member = current;
        // No data arrays are passed: the member stays in the work arrays and is added from there.
        const QtoFsMember got = qto_fs_read(name, work, xmaxdat, ymaxdat, member, nullptr, nullptr, status);
        if (status != STATUS_GOOD) break;
        // Members that are skipped are not counted, so the average divides only by members
        // actually added.
        if (got != QtoFsMember::read) {
            if (got == QtoFsMember::not_read) io_write("WARNING: File not input: " + name, status);
            continue;
        }
        current.take_descriptors(member);
        io_write("INFO: Input " + name, status);
        // Adds the first NX by NY pixels of the member onto the sum held in CURRENT.
        ma_radd(work.xdim, work.ydim, 1, 1, nx, ny, work.data.data(), xmaxdat, ymaxdat, data, status);
        if (with_variances)
            ma_radd(work.xdim, work.ydim, 1, 1, nx, ny, work.variances.data(), xmaxdat, ymaxdat, variances, status);
        ++count;
    }
    if (status != STATUS_GOOD) return;

    if (average) {
        const float c = static_cast<float>(count);
        // Averaging divides the sum by the member count and the variances by its square: with 4
        // members, data are scaled by 0.25 and variances by 0.0625.
        ma_rcmult(xmaxdat, ymaxdat, 1, 1, current.xnumdat, current.ynumdat, 1.0f / c, data, status);
        if (with_variances)
            ma_rcmult(xmaxdat, ymaxdat, 1, 1, current.xnumdat, current.ynumdat, 1.0f / (c * c), variances, status);
    }
    // The count includes the first member.
    io_write("INFO: Number of correctly input images = " + io_fmt_i(count, 6), status);
    current.defined = true;
    // The region becomes the whole of the result.
    current.xstrelm = 1;
    current.ystrelm = 1;
    current.xendelm = current.xnumdat;
    current.yendelm = current.ynumdat;
    // The title names the first and last files without their directories.
    current.title = qto_fs_title(series, status);
}

// ---- COMPOSITE ------------------------------------------------------------------------------

namespace {

const std::string COMPOSITE_HELP[] = {
    "------------------------------------------",
    "       COMPOSITE COMMAND HELP TEXT",
    "------------------------------------------",
    "",
    "The composite command combines a series of",
    "images into one composite image, placed",
    "side by side as tiles.",
    "",
    "The series is defined by its first and",
    "last files and the increment, so that for",
    "example every other file may be used.",
    "",
    "Optionally a background image (e.g. a dark",
    "current image) is subtracted from each",
    "image, and only a region of interest of",
    "each image is used.",
    "",
    "The number of images per row sets the",
    "number of lines of tiles. Since the",
    "composite image can be very large, the",
    "input images may first be re-binned.",
    "",
    "\"SUBTRACT\": \"YES\" to input a background",
    "image which is subtracted from every image",
    "of the series before it is placed.",
    "",
    "\"ROI\": \"YES\" to define a region of",
    "interest on the first image; only that",
    "region of each image is placed.",
    "",
    "\"INCREMENT\": the step between the numbers",
    "of the files used: 1 for every file, 2 for",
    "every second file, and so on.",
    "",
    "\"NO. PER ROW\": the number of images placed",
    "side by side on one line of the composite",
    "image; the number of lines follows from",
    "the number of images.",
    "",
    "\"RE-BIN NO.\": the factor by which the",
    "input pixels are re-binned (averaged) in",
    "both directions before they are placed:",
    "a factor of 2 turns each block of 2 by 2",
    "pixels into one pixel.",
    "",
    "When the composite image does not fit the",
    "program arrays you are asked whether the",
    "arrays may be replaced by bigger ones;",
    "this destroys the data in the \"memory\".",
    "",
    "Click \"O.K.\" to create the composite.",
    "",
    "------------------------------------------",
    "             END OF HELP TEXT",
    "------------------------------------------",
};

} // namespace

// Replaces the program arrays with arrays of X by Y, four bytes for each value and one byte for
// each mask value. It returns false when any allocation fails, leaving the old arrays in place;
// otherwise the old contents are lost, both data sets are marked undefined and the mask is
// cleared.
bool qto_fs_enlarge_arrays(int x, int y, bool memory_exist, bool variances_exist, bool mask_exist, std::int32_t& status)
{
    QtoComArrays& com = qto_com_arrays();
    const std::int64_t cells = static_cast<std::int64_t>(x) * y;
    // Every new array is obtained before any old one is given back, so
    // that a failure leaves the program arrays as they were.
    struct Slot {
        float** handle;
        std::int64_t bytes;
        float* fresh = nullptr;
    };
    std::vector<Slot> slots;
    // Each slot records where to store its new array, so the swap below can write through the
    // pointer.
    auto add = [&](float*& handle, std::int64_t bytes) { slots.push_back({&handle, bytes}); };
    add(com.current.data, cells * 4);
    add(com.current.xaxis, static_cast<std::int64_t>(x) * 4);
    add(com.current.yaxis, static_cast<std::int64_t>(y) * 4);
    if (memory_exist) {
        add(com.memory.data, cells * 4);
        add(com.memory.xaxis, static_cast<std::int64_t>(x) * 4);
        add(com.memory.yaxis, static_cast<std::int64_t>(y) * 4);
    }
    if (variances_exist) {
        add(com.current.variances, cells * 4);
        if (memory_exist) add(com.memory.variances, cells * 4);
    }
    MaskByte* fresh_mask = nullptr;

    for (Slot& s : slots) {
        qto_allocate(s.bytes, s.fresh, status);
        if (status != STATUS_GOOD) break;
    }
    // The mask is allocated only when every data array could be had.
    if (mask_exist && status == STATUS_GOOD) qto_allocate(cells, fresh_mask, status);
    if (status != STATUS_GOOD) {
        std::int32_t own = STATUS_GOOD;
        // Releasing uses its own status so it runs even though STATUS is already bad.
        for (Slot& s : slots) qto_release(s.fresh, own);
        qto_release(fresh_mask, own);
        return false;
    }
    for (Slot& s : slots) {
        // Each old array is released before its slot takes the new one.
        qto_release(*s.handle, status);
        *s.handle = s.fresh;
    }
    if (mask_exist) {
        qto_release(com.mask, status);
        com.mask = fresh_mask;
    }
    com.xmaxdat = x;
    com.ymaxdat = y;
    // The new mask is set to false over the whole of the new arrays.
    if (mask_exist) ma_l1value(x, y, 1, 1, x, y, false, com.mask, status);
    com.current.defined = false;
    com.memory.defined = false;
    return true;
}

void qto_composite(bool memory_exist, bool variances_exist, bool mask_exist, bool shared_memory,
                   std::string& display_type, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_COMPOSITE V0.13";
    if (st_bad(status, pos)) return;
    QtoComArrays& com = qto_com_arrays();
    // Both program array sizes must be at least 1.
    if (com.xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (com.ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);

    QtoFileSeries series;
    int retcode = 0;
    // The first member is read into the current data set, which thus holds tile 1's source.
    qto_def_fs(true, variances_exist, com.xmaxdat, com.ymaxdat, retcode, com.current, series, status);
    if (status != STATUS_GOOD || retcode != 0) return;
    // Every member is of the first member's size.
    const int nx = com.current.xnumdat, ny = com.current.ynumdat;

    const int n = qto_fs_count(series);
    // The default per row is sqrt(N/2), rounded up except for fractions under 0.01: N = 18 gives
    // 3.99, so 3; N = 20 gives 4.15, so 4.
    const int p = static_cast<int>(std::sqrt(0.5f * static_cast<float>(n)) + 0.99f);
    CompositeState& k = composite_state;
    // The logical rows start from the kept answers; per row may be 1 to N with default P, and the
    // re-bin factor 1 to max(P, 32) with default min(P, 8).
    GsFormRow rows[4] = {
        {"SUBTRACT", GS_FORM_LOGICAL, "SUBTRACT BACKGROUND IMAGE FROM DATA",
         "Enter \"YES\" to input an imagewhich will subtracted from all the input ", false, 0, 0, 0.0f, 0.0f, 0,
         k.subtract},
        {"ROI", GS_FORM_LOGICAL, "SELECT REGION OF INTEREST",
         "Enter \"YES\" to be able to zoom inon a region of interest for the compo", false, 0, 0, 0.0f, 0.0f, 0,
         k.region},
        {"NO. PER ROW", GS_FORM_INTEGER, "NUMBER OF IMAGES PER ROW",
         "Enter number of images which will be displayed on one line of the comp", true, 1, n, 0.0f, 0.0f, p},
        {"RE-BIN NO.", GS_FORM_INTEGER, "FACTOR BY WHICH TO RE-BIN",
         "Enter the factor by which input pixels will be re-binned (in both dire", true, 1, std::max(p, 32), 0.0f,
         0.0f, std::min(p, 8)},
    };
    static const std::string form_title[2] = {"CONTROL OF COMPOSITE IMAGE", "DISPLAY PARAMETERS"};
    int form_retstat = 0;
    gs_inp_form(form_title, COMPOSITE_HELP, rows, form_retstat, status);
    // An escape from the form is passed on as a system status.
    if (status == STATUS_ESCAPE) return st_def_system(status);
    if (status != STATUS_GOOD || form_retstat != 0) return;
    // The logical answers are kept for the next composite of the run.
    k.subtract = rows[0].lvalue;
    k.region = rows[1].lvalue;
    const int per_row = rows[2].ivalue;
    int factor = rows[3].ivalue;
    // The tile lines are N over per row, rounded up: 18 members at 4 per row give 4.5 + 0.999, so
    // 5 lines.
    const int tile_rows = static_cast<int>(static_cast<float>(n) / static_cast<float>(per_row) + 0.999f);

    QtoDataSet& cur = com.current;
    // The region of interest is chosen on the first member; without it the region is the first
    // member's whole extent set by qto_def_fs.
    if (k.region) {
        qto_gui_roi(com.sizes(), cur, display_type, status);
        if (status != STATUS_GOOD) return;
    }
    const int xs = cur.xstrelm, ys = cur.ystrelm, xe = cur.xendelm, ye = cur.yendelm;
    // A tile keeps at least one pixel each way.
    factor = std::clamp(factor, 1, std::min(xe - xs + 1, ye - ys + 1));

    // The background, whole, of the first member's extent.
    IoBlock<float> background(k.subtract ? static_cast<std::int64_t>(cur.xnumdat) * cur.ynumdat : 1, status);
    if (status != STATUS_GOOD) return;
    const int bx_max = nx, by_max = ny;
    if (k.subtract) {
        bool accepted = false;
        std::vector<float> bx_axis(static_cast<std::size_t>(bx_max)), by_axis(static_cast<std::size_t>(by_max));
        // The background is chosen and shown until it is confirmed; K.BACKGROUND keeps the chosen
        // name.
        while (!accepted) {
            const std::string prompt[2] = {"SELECT FILE CONTAINING BACKGROUND IMAGE", FORMATS_LINE};
            QtoDataSet b;
            b.xaxis = bx_axis.data();
            b.yaxis = by_axis.data();
            b.data = background.data();
            bool variances_read = false, read = false;
            fio_gui_input(2, 2, prompt, FIO_CHOOSE_FILE, QtoSizes{bx_max, by_max}, k.background, variances_read, read,
                          b, status);
            const int nx = b.xnumdat, ny = b.ynumdat;
            // A cancelled selection ends the operation.
            if (status != STATUS_GOOD || !read) return;
            // Only the region is shown, cut to the extent actually read from the background file.
            gs_plot(bx_max, by_max, background.data(), bx_axis.data(), by_axis.data(), xs, ys,
                    std::min(xe, nx), std::min(ye, ny), "Background", b.xlabel, b.ylabel, b.zlabel, status);
            accepted = qto_fs_confirm(status);
            if (status != STATUS_GOOD) return;
        }
    }

    // The work image holds one member up to the region's far corner.
    IoBlock<float> work(static_cast<std::int64_t>(xe) * ye, status);
    IoBlock<float> wx(xe, status), wy(ye, status);
    if (status != STATUS_GOOD) return;
    gs_background(status);
    gs_say(true, "", {"AUTOMATIC SEQUENCE INPUT STARTED"}, status);
    // Tile 1 comes from the first member already in the program arrays.
    ma_rcopy(com.xmaxdat, com.ymaxdat, cur.data, xs, ys, xe, ye, xe, ye, work.data(),
             status);
    if (k.subtract)
        ma_rsubtract(bx_max, by_max, xs, ys, xe, ye, background.data(), xe, ye, work.data(), status);
    if (status != STATUS_GOOD) return;

    // Tile sizes truncate: a 100 by 60 region with factor 3 gives 33 by 20 tiles; 4 per row and 5
    // lines need 132 by 100 pixels.
    const int bx = (xe - xs + 1) / factor, by = (ye - ys + 1) / factor;
    const int x_size = bx * per_row, y_size = by * tile_rows;
    if (x_size > com.xmaxdat || y_size > com.ymaxdat) {
        io_write("INFO: Required size for internal arrays = " + io_fmt_i(x_size, 6) + " * " + io_fmt_i(y_size, 6) +
                     " pixels",
                 status);
        static const std::string help[] = {"The program arrays need to be bigger, this",
                                           "will destroy any existing data in the", "\"memory\".",
                                           "   Enter \"YES\" to create new arrays."};
        bool bigger = true;
        gs_ask(true, false, false, true, true, "DESTROY AND CREATE BIGGER PROGRAM ARRAYS", 4, help, 1, YES_NO,
               bigger, status);
        // A NO answer ends the operation with the first member still in the program arrays.
        if (status != STATUS_GOOD || !bigger) return;
        if (shared_memory) return gs_warn(true, {"THE PROGRAM ARRAYS ARE SHARED: THEY CANNOT BE REPLACED"}, status);
        // Neither dimension ever shrinks; a failed replacement ends the operation with the old
        // arrays kept.
        if (!qto_fs_enlarge_arrays(std::max(x_size, com.xmaxdat), std::max(y_size, com.ymaxdat), memory_exist,
                            variances_exist, mask_exist, status))
            return;
    }

    // The pointer is taken after any replacement, so it refers to the new arrays.
    float* data = cur.data;
    // The composite area starts at zero, so tiles of members that were not read stay zero.
    ma_rvalue(com.xmaxdat, com.ymaxdat, 1, 1, x_size, y_size, 0.0f, data, status);
    // Tiles fill from the top line of tiles down: with 20-pixel tiles and 5 lines, the first line
    // starts at row 81.
    int column = 1, row_start = (tile_rows - 1) * by + 1;
    auto place = [&]() {
        int xend = 0, yend = 0;
        // Re-bins the region of the work image by FACTOR each way into the tile whose lower-left
        // corner is COLUMN, ROW_START.
        ma_rrebin(xe, ye, work.data(), xs, ys, xe, ye, factor, factor, true, column, row_start, com.xmaxdat,
                  com.ymaxdat, data, xend, yend, status);
    };
    auto advance = [&]() {
        // Moves one tile right, and past the right edge to the start of the next line down: with
        // 33-pixel tiles and 132 pixels the columns are 1, 34, 67 and 100, then 133 wraps to
        // column 1 at 20 rows lower.
        column += bx;
        if (column > x_size) {
            column = 1;
            row_start -= by;
        }
    };
    place();
    advance();
    // The members are read without variances.
    QtoFsWork read_work(series, false, status);
    for (int m = 2; m <= n && status == STATUS_GOOD; ++m) {
        const std::string name = qto_fs_name(series, m, status);
        cur.defined = false;
        QtoDataSet member;
        member.xaxis = wx.data();
        member.yaxis = wy.data();
        // The work image's size is passed as the caller's size, so a member is copied into it at
        // the same indices as the first member; its axes go to WX and WY.
        const QtoFsMember got = qto_fs_read(name, read_work, xe, ye, member, work.data(), nullptr, status);
        if (got == QtoFsMember::read) {
            io_write("INFO: Input " + name, status);
            // The background is subtracted over the region only, as for the first member.
            if (k.subtract)
                ma_rsubtract(bx_max, by_max, xs, ys, xe, ye, background.data(), xe, ye, work.data(), status);
            place();
        } else if (got == QtoFsMember::not_read && status == STATUS_GOOD) {
            io_write("WARNING: File not input: " + name, status);
        }
        // Every member advances the position, read or not, so each tile stays at its place in the
        // series and missing ones are left zero.
        advance();
    }
    if (status != STATUS_GOOD) return;

    cur.defined = true;
    // The current data set becomes the whole composite.
    cur.xnumdat = x_size;
    cur.ynumdat = y_size;
    cur.xstrelm = 1;
    cur.ystrelm = 1;
    cur.xendelm = x_size;
    cur.yendelm = y_size;
    cur.title = qto_fs_title(series, status);
    float* xaxis = cur.xaxis;
    float* yaxis = cur.yaxis;
    // The axes run in steps of one over the factor: factor 2 gives 0, 0.5, 1.0 and so on.
    for (int i = 1; i <= x_size; ++i) xaxis[i - 1] = static_cast<float>(i - 1) / static_cast<float>(factor);
    for (int j = 1; j <= y_size; ++j) yaxis[j - 1] = static_cast<float>(j - 1) / static_cast<float>(factor);
}

// ---- INPUT (1-D) ----------------------------------------------------------------------------

void qto_fsinput(bool variances_exist, int xmaxdat, int ymaxdat, QtoDataSet& current, QtoDataSet& memory,
                 std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_FSINPUT V0.3 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);

    QtoFileSeries series;
    int retcode = 0;
    // The series is defined on the memory data set, which holds the first member; the result is
    // built in CURRENT.
    qto_def_fs(true, variances_exist, xmaxdat, ymaxdat, retcode, memory, series, status);
    if (status != STATUS_GOOD || retcode != 0) return;
    current.defined = true;

    static const std::string help[] = {"You can choose to input one row within the given range"};
    static const std::string error[] = {"Number must be within given range"};
    // The row is asked within the memory's region, starting from its first row.
    int row = memory.ystrelm;
    gs_ask(true, true, memory.ystrelm, memory.yendelm, true, "ENTER NUMBER OF ROW TO INPUT", 1, help, 1, error, row,
           status);
    if (status != STATUS_GOOD) return;

    const int xs = memory.xstrelm, xe = memory.xendelm;
    QtoFsWork work(series, variances_exist && memory.variances != nullptr, status);
    if (status != STATUS_GOOD) return;
    float* data = current.data;
    const int members = qto_fs_count(series);
    // Member M supplies line M of the result; member 1 is already in memory and is not read again.
    for (int m = 1; m <= members && status == STATUS_GOOD; ++m) {
        const std::string name = qto_fs_name(series, m, status);
        bool have_row = true;
        if (m > 1) {
            qto_fs_inputting(name, status);
            current.defined = false;
            const QtoFsMember got =
                qto_fs_read(name, work, xmaxdat, ymaxdat, memory, memory.data, memory.variances, status);
            if (status != STATUS_GOOD) break;
            if (got == QtoFsMember::read)
                io_write("INFO: Input " + name, status);
            else if (got == QtoFsMember::not_read)
                io_write("WARNING: File not input: " + name, status);
            // A member that was not read, or had another size, gives a line of zeros.
            have_row = got == QtoFsMember::read;
        }
        // Copies columns XS..XE of the chosen row into line M of the result, at the same columns.
        if (have_row)
            ma_rmove(xmaxdat, ymaxdat, memory.data, xs, row, xe, row, xmaxdat, ymaxdat, xs,
                     m, data, status);
        else
            ma_rvalue(xmaxdat, ymaxdat, xs, m, xe, m, 0.0f, data, status);
    }
    if (status != STATUS_GOOD) return;

    memory.defined = true;
    current.defined = true;
    // The extent reaches column XE, while the region starts at XS.
    current.xnumdat = xe;
    current.ynumdat = members;
    current.xstrelm = xs;
    current.ystrelm = 1;
    current.xendelm = xe;
    current.yendelm = members;
    current.xlabel = memory.xlabel;
    current.ylabel = "Scan Number";
    ma_rcopy(xmaxdat, 1, memory.xaxis, 1, 1, xe, 1, xmaxdat, 1,
             current.xaxis, status);
    float* yaxis = current.yaxis;
    // Each scan sits at the middle of its line: 0.5, 1.5, 2.5 and so on.
    for (int m = 1; m <= members; ++m) yaxis[m - 1] = static_cast<float>(m) - 0.5f;
}

void qto_fileseries_reset_for_tests()
{
    // Only the composite form's kept answers are reset; the other operations here keep nothing
    // between calls.
    composite_state = CompositeState{};
}
