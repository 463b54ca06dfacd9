// Internal memories: up to ten regions of the current data kept inside the
// program, each with arrays of its own sized to the saved region
// (qto_internaldb, with the titles of qto_internalcdb), the commands
// INTERNAL MEMORY (save or recover a region) and BLOCK COPY (a block
// between the current data and a store). Owns the stores and the answers
// BLOCK COPY keeps for its next use.
//
// A store's new arrays are allocated before its old ones are given back,
// so a refused allocation leaves the old region in place; a store
// remembers whether it holds variances; a region is brought back only when
// it fits the present program arrays.
#include "frame/qto.hpp"
#include "frame/qto_internal.hpp"

#include "io/io.hpp"
#include "ma/ma.hpp"

#include <array>
#include <memory>

namespace {

// Store numbers run from 1 to this value.
constexpr int MAX_STORES = 10;
// Saved titles are cut to this many characters.
constexpr std::size_t STORE_TITLE_WIDTH = 132;

// Holds a region saved from the current data. The bounds are the pixel coordinates it came from,
// and the arrays hold only nx*ny values packed from (1,1). Example: X 11..20 and Y 5..8 give nx
// 10, ny 4 and 40 values.
struct Store {
    std::unique_ptr<IoBlock<float>> data;
    std::unique_ptr<IoBlock<float>> variances; // null when saved without variances
    int xstrelm = 0, ystrelm = 0, xendelm = 0, yendelm = 0;
    std::string title;

    int nx() const { return xendelm - xstrelm + 1; }
    int ny() const { return yendelm - ystrelm + 1; }
};

struct QtoInternalDb {
    // A new store can only be num_stores + 1, so stores in use are always contiguous from 1.
    int num_stores = 0; // stores 1..num_stores are in use
    std::array<Store, MAX_STORES> stores;
};

// BLOCK COPY answers kept between calls and offered as defaults the next time. The store number
// and output start are clamped into the current ranges before they are asked.
struct BlockCopyState {
    bool to_store = true;
    int store = 1;
    int xout = 1, yout = 1;
};

// Both live for the whole run and are shared by every command in this file.
QtoInternalDb internaldb;
BlockCopyState blockcopy;

// K is one-based and must lie in 1..MAX_STORES. Callers take it from io_inpi with bounds of at
// most MAX_STORES.
Store& store_of(int k)
{
    return internaldb.stores[static_cast<std::size_t>(k - 1)];
}

void list_stores(std::int32_t& status)
{
    // Lists only the stores in use, each title cut to 70 characters for the terminal.
    for (int i = 1; i <= internaldb.num_stores; ++i)
        io_write("     " + io_fmt_i(i, 2) + ": " + store_of(i).title.substr(0, 70), status);
}

// X (or Y) axis values up to END when the defined extent NUM ends before
// it: the spacing of the last two defined values is carried on, or the
// pixel centres 0.5, 1.5, ... with fewer than two defined values.
void extend_axis(int end, int& num, float* axis)
{
    // Example: num 3 with axis values 1, 2 and 4 and end 5 gives a spacing of 2, so values 6 and 8
    // are added and num becomes 5. With num below 2, every value from the first onward is
    // overwritten.
    if (end <= num) return;
    if (num < 2) {
        for (int i = 1; i <= end; ++i) axis[i - 1] = static_cast<float>(i) - 0.5f;
    } else {
        const float spacing = axis[num - 1] - axis[num - 2];
        for (int i = num + 1; i <= end; ++i) axis[i - 1] = axis[i - 2] + spacing;
    }
    num = end;
}

// Saves the region of interest of SET (values, with VARIANCES_EXIST the
// variances, and the title) into a store the user chooses.
void save_region(const QtoSizes& sizes, bool variances_exist, const QtoDataSet& set, std::int32_t& status)
{
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const auto [xstrelm, ystrelm, xendelm, yendelm] = set.roi();
    const float* data = set.data;
    const float* variances = set.variances;
    const std::string& title = set.title;
    // The default is the next unused store. When all ten are in use it is store 10, which gets
    // overwritten. Example: 3 stores in use offers 4.
    const int most = std::min(internaldb.num_stores + 1, MAX_STORES);
    int k = most;
    const std::string help[] = {
        "Enter number of internal memory  to  use  to  store  active data region.",
        "By default a new memory will be used,  unless they are  all  being used,",
        "however each time a new memory is used more virtual memory is necessary."};
    const std::string error[] = {"Enter integer within given range"};
    io_inpi(true, 1, most, true, "INTERNAL STORE NUMBER", 3, help, 1, error, k, status);
    if (status != STATUS_GOOD) return;

    const int nx = xendelm - xstrelm + 1, ny = yendelm - ystrelm + 1;
    // The product is taken in 64 bits so large regions do not overflow int.
    const std::int64_t n = std::int64_t{nx} * ny;
    auto new_data = std::make_unique<IoBlock<float>>(n, status);
    std::unique_ptr<IoBlock<float>> new_variances;
    if (variances_exist) new_variances = std::make_unique<IoBlock<float>>(n, status);
    if (status != STATUS_GOOD) return;
    // Copies the region of interest into the packed nx by ny block, starting at its pixel (1,1).
    ma_rmove(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, nx, ny, 1, 1,
             new_data->data(), status);
    if (variances_exist)
        ma_rmove(xmaxdat, ymaxdat, variances, xstrelm, ystrelm, xendelm, yendelm, nx, ny, 1, 1,
                 new_variances->data(), status);
    if (status != STATUS_GOOD) return;

    Store& s = store_of(k);
    s.data = std::move(new_data);
    s.variances = std::move(new_variances);
    s.xstrelm = xstrelm;
    s.ystrelm = ystrelm;
    s.xendelm = xendelm;
    s.yendelm = yendelm;
    s.title = title.substr(0, STORE_TITLE_WIDTH);
    // The count grows only when k lies past the end; saving into an existing store keeps the
    // count.
    internaldb.num_stores = std::max(internaldb.num_stores, k);
}

} // namespace

void qto_internalmemory_reset_for_tests()
{
    internaldb = QtoInternalDb{};
    blockcopy = BlockCopyState{};
}

void qto_def_internalmemory(std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_DEF_INTERNALMEMORY V0.1 ")) return;
    // Only the count is cleared. A later save into a store replaces that store's arrays.
    internaldb.num_stores = 0;
}

void qto_internalmemory(const QtoSizes& sizes, bool variances_exist, QtoDataSet& set, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_INTERNALMEMORY V0.7 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    float* data = set.data;
    float* variances = set.variances;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    const int n = internaldb.num_stores;
    io_write("INFO: There are currently " + io_fmt_i(n, 2) + " active data regions stored internally",
             status);
    list_stores(status);

    // The default answer is YES (save) when nothing is stored, and NO (recover) otherwise.
    bool save = n == 0;
    const std::string help[] = {
        "You are given the choice of saving the current data region of interest (ROI)",
        "or recovering a previously saved region (if one exists). Enter \"YES\" to",
        "save the current data ROI within internal program memory, or \"NO\" to recover",
        "a previously saved ROI.  Note:  Each time  a ROI is saved the program",
        "needs to allocate more dynamic memory,  so  this command should be used",
        "with care,  and  may  fail if  the computer system cannot allocate more",
        "memory."};
    const std::string yes_no[] = {"Enter \"YES\" or \"NO\""};
    io_inpl(false, false, true, true, "SAVE CURRENT DATA ROI (\"NO\": TO RECOVER FROM INTERNAL MEMORY)",
            7, help, 1, yes_no, save, status);
    if (status != STATUS_GOOD) return;

    if (save) {
        if (!set.defined) {
            io_write("WARNING: No data exists in the program array at present", status);
            return;
        }
        return save_region(sizes, variances_exist, set, status);
    }

    if (n == 0) {
        io_write("WARNING: No regions of interest are presently stored internally", status);
        return;
    }
    // The default is the highest store in use.
    int k = n;
    const std::string recover_help[] = {
        "Enter number of internal memory to recover a previously stored active",
        "data region."};
    const std::string error[] = {"Enter integer within given range"};
    io_inpi(true, 1, n, true, "INTERNAL STORE NUMBER", 2, recover_help, 1, error, k, status);
    if (status != STATUS_GOOD) return;
    const Store& s = store_of(k);
    // The region returns to its original position, so its end bounds must lie inside the program
    // arrays.
    if (s.xendelm > xmaxdat || s.yendelm > ymaxdat) {
        io_write("WARNING: The stored region does not fit the present program arrays", status);
        return;
    }
    ma_rmove(s.nx(), s.ny(), s.data->data(), 1, 1, s.nx(), s.ny(), xmaxdat, ymaxdat, s.xstrelm,
             s.ystrelm, data, status);
    if (variances_exist && s.variances)
        ma_rmove(s.nx(), s.ny(), s.variances->data(), 1, 1, s.nx(), s.ny(), xmaxdat, ymaxdat,
                 s.xstrelm, s.ystrelm, variances, status);
    if (status != STATUS_GOOD) return;
    // The region of interest becomes the saved bounds. If they reach past the defined axis extent,
    // the axes are extended so that every shown pixel has a coordinate.
    set.set_roi({s.xstrelm, s.ystrelm, s.xendelm, s.yendelm});
    set.title = s.title.substr(0, QTO_LABEL_WIDTH);
    set.defined = true;
    extend_axis(set.xendelm, set.xnumdat, set.xaxis);
    extend_axis(set.yendelm, set.ynumdat, set.yaxis);
}

// Copies a rectangle between the current data and a store, in either direction. The limits are in
// the source's pixels and the output start is in the destination's. A store's dimensions are its
// saved nx by ny.
void qto_blockcopy(bool /*gui*/, bool variances_exist, int xmaxdat, int ymaxdat, int xnumdat,
                   int ynumdat, float* data, float* variances, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_BLOCKCOPY V0.3 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    const int n = internaldb.num_stores;
    if (n == 0) {
        io_write("WARNING: No internal memories are currently defined", status);
        io_write("         You can defined internal memories with the \"INTERNAL MEMORY\" command",
                 status);
        return;
    }
    io_write("INFO: There are currently " + io_fmt_i(n, 2) + " memories defined", status);
    list_stores(status);

    BlockCopyState& b = blockcopy;
    const std::string direction_help[] = {
        "You are given the choice of copying to or from internal memories.",
        "Enter \"YES\" to copy a block of data from the current data array",
        "to or of the defined internal memories.",
        "Enter \"NO\" to copy a block of data from of of the internal memories",
        "to the current data array."};
    const std::string yes_no[] = {"Enter \"YES\" or \"NO\""};
    io_inpl(false, false, true, true,
            "COPY FROM CURRENT DATA TO INTERNAL MEMORY (\"NO\": TO COPY FROM INTERNAL MEMORY)", 5,
            direction_help, 1, yes_no, b.to_store, status);
    const std::string store_help[] = {"Enter number of internal memory to use"};
    const std::string error[] = {"Enter integer within given range"};
    // Keeps the remembered store number inside 1..n even after the store count has changed.
    b.store = std::max(1, std::min(b.store, n));
    io_inpi(true, 1, n, true, "INTERNAL STORE NUMBER", 1, store_help, 1, error, b.store, status);
    if (status != STATUS_GOOD) return;
    Store& s = store_of(b.store);
    const int nx = s.nx(), ny = s.ny();

    // The block's source extent and the extent it is copied into.
    const int src_x = b.to_store ? xnumdat : nx, src_y = b.to_store ? ynumdat : ny;
    const int dst_x = b.to_store ? nx : xnumdat, dst_y = b.to_store ? ny : ynumdat;
    // The block limits default to the whole source every call; only the direction, store and
    // output start are remembered.
    int xlower = 1, ylower = 1, xupper = src_x, yupper = src_y;
    const std::string xl_help[] = {"Enter integer to define lower X-limit of block to copy"};
    const std::string yl_help[] = {"Enter integer to define lower Y-limit of active data region"};
    const std::string xu_help[] = {"Enter integer to define upper X-limit of block to copy"};
    const std::string yu_help[] = {"Enter integer to define upper Y-limit of block to copy"};
    const std::string xs_help[] = {"Enter integer to define X-pixel for start of block output"};
    const std::string ys_help[] = {"Enter integer to define Y-pixel for start of block output"};
    io_inpi(true, 1, src_x, true, "BLOCK X-LOWER LIMIT", 1, xl_help, 1, error, xlower, status);
    io_inpi(true, 1, src_y, true, "BLOCK Y-LOWER LIMIT", 1, yl_help, 1, error, ylower, status);
    // The upper limits have the lower ones as their minimum, so the block is at least 1 by 1.
    io_inpi(true, xlower, src_x, true, "BLOCK X-UPPER LIMIT", 1, xu_help, 1, error, xupper,
            status);
    io_inpi(true, ylower, src_y, true, "BLOCK Y-UPPER LIMIT", 1, yu_help, 1, error, yupper,
            status);
    b.xout = std::max(1, std::min(b.xout, dst_x));
    b.yout = std::max(1, std::min(b.yout, dst_y));
    io_inpi(true, 1, dst_x, true, "OUTPUT X-START", 1, xs_help, 1, error, b.xout, status);
    io_inpi(true, 1, dst_y, true, "OUTPUT Y-START", 1, ys_help, 1, error, b.yout, status);
    if (status != STATUS_GOOD) return;

    const int bx = xupper - xlower + 1, by = yupper - ylower + 1;
    // Example: dst_x 10, block width 4 and xout 8 give 4 + 8 - 1 = 11, which is past 10, so the
    // copy is refused.
    if (bx + b.xout - 1 > dst_x || by + b.yout - 1 > dst_y) {
        io_write(b.to_store ? "WARNING: The block extends beyond the end of the memory"
                            : "WARNING: The block extends beyond the end of the current data array",
                 status);
        return;
    }
    if (b.to_store) {
        ma_rmove(xmaxdat, ymaxdat, data, xlower, ylower, xupper, yupper, nx, ny, b.xout, b.yout,
                 s.data->data(), status);
        // Variances are copied only when both sides have them. Otherwise only the values are
        // copied and the other side's variances are left unchanged.
        if (variances_exist && s.variances)
            ma_rmove(xmaxdat, ymaxdat, variances, xlower, ylower, xupper, yupper, nx, ny, b.xout,
                     b.yout, s.variances->data(), status);
    } else {
        ma_rmove(nx, ny, s.data->data(), xlower, ylower, xupper, yupper, xmaxdat, ymaxdat, b.xout,
                 b.yout, data, status);
        if (variances_exist && s.variances)
            ma_rmove(nx, ny, s.variances->data(), xlower, ylower, xupper, yupper, xmaxdat, ymaxdat,
                     b.xout, b.yout, variances, status);
    }
}
