// Finding the holes of a calibration-grid image: templates, the centre of
// one hole, the following of the grid from three start holes (central
// cross, then the four quadrants) and the re-indexing of the table.
#include "ops/corrections/qto_gridcal.hpp"

#include "io/io.hpp"
#include "ma/ma.hpp"
#include "ma/ma_filter.hpp"
#include "ma/ma_geometry.hpp"
#include "ma/ma_profiles.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A 1-based column-major view of one array of the peak table.
struct Table {
    float* a;
    int xmax;
    // Reads element (i, j) of a column-major table whose column length is xmax, for example i=2,
    // j=3, xmax=10 gives a[21]; the column offset is formed in 64 bits so large tables do not
    // overflow int.
    float& operator()(int i, int j) const { return a[(i - 1) + std::int64_t{j - 1} * xmax]; }
};

struct Point {
    float x, y;
};

// The region and data every search step works on.
struct Image {
    const QtoSizes& sizes;
    const QtoDataSet& set;
    bool inside(Point p) const
    {
        // Accepts positions from one below the start element up to the end element on each axis.
        return p.x >= static_cast<float>(set.xstrelm - 1) && p.x <= static_cast<float>(set.xendelm) &&
               p.y >= static_cast<float>(set.ystrelm - 1) && p.y <= static_cast<float>(set.yendelm);
    }
};

// The table seen by offsets from the start hole.
struct Grid {
    Table x, y;
    int xmax, ymax;
    // Maps a column offset from the start hole to a table column: zero and right offsets go to
    // p+1, while negative offsets wrap to the end, so p=-1 with xmax=10 is column 10;
    // qto_findrotate later undoes this wrap.
    int col(int p) const { return p >= 0 ? p + 1 : p + 1 + xmax; }
    int row(int q) const { return q >= 0 ? q + 1 : q + 1 + ymax; }
    // Only the x table is tested, so a hole counts as found whenever its x exceeds
    // QTO_MISSING_PEAK.
    bool found(int p, int q) const { return x(col(p), row(q)) > QTO_MISSING_PEAK; }
    Point at(int p, int q) const { return {x(col(p), row(q)), y(col(p), row(q))}; }
    void put(int p, int q, Point v) const
    {
        x(col(p), row(q)) = v.x;
        y(col(p), row(q)) = v.y;
    }
};

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(float s, Point a) { return {s * a.x, s * a.y}; }

// The running state of the search.
struct Run {
    // Both members are references, so every accepted hole updates the caller's correlation and
    // count directly.
    float& last_correlation;
    int& num_found;
};

// Measures the hole predicted at P: the quick sub-pixel climb or the full
// search. True, with P the centre, when the hole is accepted.
bool measure(const Image& im, const QtoGridSearch& s, bool quick, Point& p, Run& run,
             std::int32_t& status)
{
    bool found = false;
    float correlation = 0.0f;
    float x = p.x, y = p.y;
    if (quick) {
        // Converts the pixel position to a sub-pixel index, e.g. k=4 and x=10.3 give int(41.2)+1 =
        // 42; the search limit is scaled by k for the same reason.
        int sx = static_cast<int>(static_cast<float>(s.k) * x) + 1;
        int sy = static_cast<int>(static_cast<float>(s.k) * y) + 1;
        ma_bestcentre(im.sizes.xmaxdat, im.sizes.ymaxdat, im.set.xstrelm, im.set.ystrelm, im.set.xendelm,
                      im.set.yendelm, im.set.data, s.n2, s.n2, s.n2, s.n2, s.k, s.k, s.fine, s.search_limit * s.k,
                      s.search_limit * s.k, sx, sy, found, correlation, status);
        const float k = static_cast<float>(s.k);
        // Converts the sub-pixel index back to the centre of that sub-pixel, e.g. 42/4 - 1/8 =
        // 10.375.
        x = static_cast<float>(sx) / k - 1.0f / (2.0f * k);
        y = static_cast<float>(sy) / k - 1.0f / (2.0f * k);
    } else {
        qto_findcentre(im.sizes, im.set, s, s.search_limit, x, y, found, correlation, status);
    }
    if (status != STATUS_GOOD || !found) return false;
    // Acceptance is relative to the previously accepted correlation; the negated form also rejects
    // a NaN ratio.
    if (!(correlation / run.last_correlation > s.detect_ratio)) return false;
    p = {x, y};
    // The accepted correlation becomes the reference for the next hole, so the threshold follows
    // the grid's slowly changing contrast.
    run.last_correlation = correlation;
    ++run.num_found;
    return true;
}

// Returns 0 when the sizes and search settings are usable, otherwise the code (1, 2, 5, 6 or 17)
// that callers add to ST_MA.
int check_search(const Image& im, const QtoGridSearch& s, int xmax_peaks, int ymax_peaks)
{
    const QtoSizes& z = im.sizes;
    const QtoDataSet& d = im.set;
    if (z.xmaxdat < 1 || s.n1 < 1 || s.n2 < 1 || xmax_peaks < 2) return 1;
    if (z.ymaxdat < 1 || ymax_peaks < 2) return 2;
    if (d.xstrelm < 1 || d.xstrelm > d.xendelm || d.xendelm > z.xmaxdat) return 5;
    if (d.ystrelm < 1 || d.ystrelm > d.yendelm || d.yendelm > z.ymaxdat) return 6;
    if (s.k < 1 || s.search_limit < 1) return 17;
    return 0;
}

// One quadrant: columns SX * 1 .. SX * COLS, rows SY * 1 .. SY * ROWS.
// FIRST_STEP is the step along the first row; the next rows start from
// the step of the previous row (ROW_STEP_PREVIOUS) or of the new row.
void fill_quadrant(const Image& im, const QtoGridSearch& s, const Grid& g, int sx, int sy, int cols,
                   int rows, Point first_step, bool row_step_previous, bool goes_on_at_gaps,
                   Run& run, std::int32_t& status)
{
    // An empty quadrant leaves the table unchanged.
    if (cols < 1 || rows < 1) return;
    int q = sy;
    Point step = first_step;
    // The reference starts at column 0 of the first row, a hole found earlier on the central
    // cross.
    Point reference = g.at(0, q);
    Point prediction = reference + step;
    if (!im.inside(prediction)) return;
    while (true) {
        int n = 1;
        // Walks outward along the row until COLS holes have been tried or the prediction leaves
        // the image.
        for (int p = sx; std::abs(p) <= cols && im.inside(prediction); p += sx) {
            // When the inner neighbour, the hole one row nearer the cross and their diagonal are
            // all known, the new hole is predicted as the fourth corner of their parallelogram,
            // and only then is the quick climb used.
            const bool parallelogram = g.found(p - sx, q) && g.found(p, q - sy) && g.found(p - sx, q - sy);
            if (parallelogram) prediction = g.at(p, q - sy) + g.at(p - sx, q) - g.at(p - sx, q - sy);
            Point position = prediction;
            if (measure(im, s, parallelogram, position, run, status)) {
                g.put(p, q, position);
                // N counts the steps since the last found hole, so after one miss n=2 and the step
                // is halved, e.g. reference x=100, found x=140 gives step 20.
                step = (1.0f / static_cast<float>(n)) * (position - reference);
                prediction = position + step;
                reference = position;
                n = 1;
                if (s.output_frequency > 0 && run.num_found % s.output_frequency == 0)
                    io_write("INFO: Found " + io_fmt_i(run.num_found, 6) + "  peaks", status);
            } else {
                // A failed status stops the quadrant; a hole that is merely not found only widens
                // the next prediction.
                if (status != STATUS_GOOD) return;
                ++n;
                prediction = reference + static_cast<float>(n) * step;
            }
        }
        q += sy;
        if (std::abs(q) > rows) return;
        // Chooses whether the next row's first step comes from the row just searched or from the
        // new row itself.
        const int q_step = row_step_previous ? q - sy : q;
        if (g.found(0, q) && g.found(0, q_step) && g.found(1, q_step)) {
            reference = g.at(0, q);
            // The new row's column 1 is only known once an earlier quadrant has filled it, so the
            // second form points leftwards and is used for the left quadrants.
            step = row_step_previous ? g.at(1, q_step) - g.at(0, q_step) : g.at(0, q_step) - g.at(1, q_step);
            prediction = reference + step;
        } else {
            io_write("WARNING: Peak search problem, starting cross contains missing peak", status);
            // When gaps are tolerated, the next row is searched with the reference and step left
            // over from the previous row.
            if (!goes_on_at_gaps) return;
        }
        if (!im.inside(prediction)) return;
    }
}

} // namespace

int qto_template_size(float sigma, int k)
{
    // The width is six sigma in sub-pixels, forced odd by the OR with 1, e.g. sigma=1.2, k=4 gives
    // 28 | 1 = 29; the result is at least 3.
    const int n = static_cast<int>(static_cast<float>(k) * 6.0f * sigma) | 1;
    return std::max(n, 3);
}

void qto_caltemplate(int maxx, int maxy, int n, float sigma, int k, float* templ, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CALTEMPLATE V0.2 ";
    if (st_bad(status, pos)) return;
    if (maxx < 1 || n < 1 || n > maxx) return st_error(status, ST_QTO + 1, pos);
    if (maxy < 1 || n > maxy) return st_error(status, ST_QTO + 2, pos);
    // Clears the n by n corner before the Gaussian is added to it.
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) templ[(i - 1) + std::int64_t{j - 1} * maxx] = 0.0f;
    const float width = static_cast<float>(k) * sigma;
    const float centre = static_cast<float>(n) / 2.0f;
    ma_2gaussian(maxx, maxy, 1, 1, n, n, 1.0f, centre, centre, width, width, 0.0f, 4.0f, 1, templ, status);
    if (status != STATUS_GOOD) return;
    double sum = 0.0;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) sum += templ[(i - 1) + std::int64_t{j - 1} * maxx];
    const double cells = static_cast<double>(n) * n;
    const double mean = sum / cells;
    if (mean <= 0.0) return; // no Gaussian inside: leave the cleared template
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) {
            float& v = templ[(i - 1) + std::int64_t{j - 1} * maxx];
            // Dividing by cells*mean (the sum) and subtracting 1/cells makes the template values
            // sum to zero.
            v = static_cast<float>(v / (cells * mean) - 1.0 / cells);
        }
}

void qto_findcentre(const QtoSizes& sizes, const QtoDataSet& set, const QtoGridSearch& search, int w, float& x,
                    float& y, bool& found, float& correlation, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_FINDCENTRE V0.3 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = set.xstrelm, ystrelm = set.ystrelm, xendelm = set.xendelm, yendelm = set.yendelm;
    const float* data = set.data;
    const int n1 = search.n1, n2 = search.n2, k = search.k;
    const float *coarse = search.coarse, *fine = search.fine;
    if (xmaxdat < 1 || n1 < 1) return st_error(status, ST_MA + 1, pos);
    if (ymaxdat < 1 || n2 < 1) return st_error(status, ST_MA + 2, pos);
    if (xstrelm < 1 || xendelm > xmaxdat || xstrelm > xendelm) return st_error(status, ST_MA + 5, pos);
    if (ystrelm < 1 || yendelm > ymaxdat || ystrelm > yendelm) return st_error(status, ST_MA + 6, pos);
    if (k < 1 || w < 1) return st_error(status, ST_MA + 17, pos);
    found = false;
    const float half = static_cast<float>(w);
    // The search window is ±w pixels around the prediction, clipped to the active region.
    const int x1 = std::max(xstrelm, static_cast<int>(x - half));
    const int x2 = std::min(xendelm, static_cast<int>(x + half));
    const int y1 = std::max(ystrelm, static_cast<int>(y - half));
    const int y2 = std::min(yendelm, static_cast<int>(y + half));
    if (x1 > x2 || y1 > y2) return; // the search region lies outside the image
    int ix = x1, iy = y1;
    // The coarse template gives a whole-pixel centre, which the fine template then refines.
    ma_centre(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, n1, n1, n1, n1, coarse, x1, y1,
              x2, y2, ix, iy, status);
    if (status != STATUS_GOOD) return;
    // Moves to the sub-pixel index at the middle of that pixel, e.g. k=4 and ix=10 give 38; the
    // fine search then ranges ±k sub-pixels, one pixel either way.
    int sx = ix * k - k / 2, sy = iy * k - k / 2;
    ma_bestcentre(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, n2, n2, n2, n2, k, k, fine, k,
                  k, sx, sy, found, correlation, status);
    if (status != STATUS_GOOD) return;
    const float kf = static_cast<float>(k);
    // Same sub-pixel to pixel conversion as the quick climb in measure.
    x = static_cast<float>(sx) / kf - 1.0f / (2.0f * kf);
    y = static_cast<float>(sy) / kf - 1.0f / (2.0f * kf);
}

void qto_findline(const QtoSizes& sizes, const QtoDataSet& data, const QtoGridSearch& search, int direction,
                  QtoGridPeaks& peaks, float& last_correlation, int& num_found, int& extent, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_FINDLINE V0.4 ";
    if (st_bad(status, pos)) return;
    const Image im{sizes, data};
    const int xmax_peaks = peaks.xmax_peaks, ymax_peaks = peaks.ymax_peaks;
    if (const int code = check_search(im, search, xmax_peaks, ymax_peaks); code != 0)
        return st_error(status, ST_MA + code, pos);
    if (direction < 0 || direction > 3) return st_error(status, ST_MA + 17, pos);
    const Table tx{peaks.x_peaks, xmax_peaks}, ty{peaks.y_peaks, xmax_peaks};
    auto at = [&](int i, int j) { return Point{tx(i, j), ty(i, j)}; };
    struct Way {
        int i, j, di, dj, ri, rj;
    };
    // For each direction: the first table cell to fill, the table step, and the cell holding the
    // hole used as the first reference. Right and up start beyond the start holes in columns 1-2
    // and rows 1-2; left and down fill from the table's end backwards, matching Grid's wrapped
    // offsets.
    const Way ways[4] = {{3, 1, 1, 0, 2, 1},
                         {1, 3, 0, 1, 1, 2},
                         {xmax_peaks, 1, -1, 0, 1, 1},
                         {1, ymax_peaks, 0, -1, 1, 1}};
    const Way& w = ways[direction];
    // The first step comes from the start holes: right and up differences, negated for left and
    // down.
    Point step = direction == 0   ? at(2, 1) - at(1, 1)
                 : direction == 1 ? at(1, 2) - at(1, 1)
                 : direction == 2 ? at(1, 1) - at(2, 1)
                                  : at(1, 1) - at(1, 2);
    Point reference = at(w.ri, w.rj);
    Point prediction = reference + step;
    int n = 1;
    // The quick climb is used only right after a found hole; after a miss the full windowed search
    // is used.
    bool previous = true;
    int i = w.i, j = w.j;
    // Set one cell before the start so that a line with no found hole gives an extent of 0 in
    // every direction.
    int last_i = w.i - w.di, last_j = w.j - w.dj;
    Run run{last_correlation, num_found};
    while (im.inside(prediction) && i >= 1 && i <= xmax_peaks && j >= 1 && j <= ymax_peaks) {
        Point position = prediction;
        if (measure(im, search, previous, position, run, status)) {
            tx(i, j) = position.x;
            ty(i, j) = position.y;
            step = (1.0f / static_cast<float>(n)) * (position - reference);
            prediction = position + step;
            reference = position;
            n = 1;
            previous = true;
            last_i = i;
            last_j = j;
        } else {
            if (status != STATUS_GOOD) return;
            ++n;
            prediction = reference + static_cast<float>(n) * step;
            previous = false;
        }
        i += w.di;
        j += w.dj;
    }
    // Extent counts cells up to the last found hole, gaps included, e.g. direction 0 with last hit
    // in column 7 gives 5, and direction 2 with last hit in column xmax_peaks-2 gives 3.
    extent = direction == 0 ? last_i - 2 : direction == 1 ? last_j - 2 : direction == 2 ? xmax_peaks - last_i + 1 : ymax_peaks - last_j + 1;
}

void qto_find2dgrid(const QtoSizes& sizes, const QtoDataSet& data, const QtoGridSearch& search,
                    const QtoGridStart& start, QtoGridPeaks& peaks, float& last_correlation, int& return_code,
                    int& num_found, int& left, int& down, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_FIND2DGRID V0.5 ";
    if (st_bad(status, pos)) return;
    const Image im{sizes, data};
    const int xmax_peaks = peaks.xmax_peaks, ymax_peaks = peaks.ymax_peaks;
    if (const int code = check_search(im, search, xmax_peaks, ymax_peaks); code != 0)
        return st_error(status, ST_MA + code, pos);
    const Grid g{{peaks.x_peaks, xmax_peaks}, {peaks.y_peaks, xmax_peaks}, xmax_peaks, ymax_peaks};
    // The three start holes sit at offsets (0,0), (1,0) and (0,1), so the arms and quadrants grow
    // from them.
    g.put(0, 0, {start.x_start, start.y_start});
    g.put(1, 0, {start.x_right, start.y_right});
    g.put(0, 1, {start.x_up, start.y_up});
    num_found = 3;
    int extents[4] = {0, 0, 0, 0};
    for (int direction = 0; direction < 4; ++direction) {
        // The four arms must run in this order, because each reads only the start holes and their
        // searches share the running correlation.
        qto_findline(sizes, data, search, direction, peaks, last_correlation, num_found, extents[direction], status);
        if (status != STATUS_GOOD) return;
    }
    // Right and up add the two start columns or rows not counted in their extents.
    const int right = extents[0] + 2, up = extents[1] + 2;
    left = extents[2];
    down = extents[3];
    if (num_found > search.output_frequency) io_write("INFO: Central cross peaks found", status);
    const int xnum_peaks = peaks.xnum_peaks = left + right;
    const int ynum_peaks = peaks.ynum_peaks = down + up;
    if (xnum_peaks > xmax_peaks || ynum_peaks > ymax_peaks) {
        io_write("ERROR: Peak position arrays are too small", status);
        return_code = 1;
        return;
    }
    // A complete cross has xnum+ynum-1 holes because the centre is shared, e.g. left 3, right 6,
    // down 2, up 5 gives 9+7-1 = 15.
    if (num_found < xnum_peaks + ynum_peaks - 1) {
        io_write("ERROR: Peaks are missing from central cross", status);
        return_code = 2;
        return;
    }
    return_code = 0;
    Run run{last_correlation, num_found};
    const Point right_step = g.at(1, 0) - g.at(0, 0);
    // Quadrants run upper right, upper left, lower right, lower left; later ones use row steps
    // from holes the earlier ones filled. Column 0 is on the cross, so only right-1 columns
    // remain.
    fill_quadrant(im, search, g, 1, 1, right - 1, up - 1, right_step, true, false, run, status);
    if (status != STATUS_GOOD) return;
    fill_quadrant(im, search, g, -1, 1, left, up - 1, -1.0f * right_step, false, true, run, status);
    if (status != STATUS_GOOD) return;
    fill_quadrant(im, search, g, 1, -1, right - 1, down, right_step, true, false, run, status);
    if (status != STATUS_GOOD) return;
    // The lower-left step comes from the first hole left of the start, or the mirrored right step
    // when there is none.
    const Point left_step = left > 0 ? g.at(-1, 0) - g.at(0, 0) : -1.0f * right_step;
    fill_quadrant(im, search, g, -1, -1, left, down, left_step, false, false, run, status);
}

void qto_findrotate(const QtoSizes& sizes, const QtoDataSet& data, QtoGridPeaks& peaks, int left, int down,
                    float* x_scratch, float* y_scratch, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_FINDROTATE V0.3 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat, xendelm = data.xendelm, yendelm = data.yendelm;
    const float *xaxis = data.xaxis, *yaxis = data.yaxis;
    const int xmax_peaks = peaks.xmax_peaks, ymax_peaks = peaks.ymax_peaks;
    const int xnum_peaks = peaks.xnum_peaks, ynum_peaks = peaks.ynum_peaks;
    if (xmaxdat < 1 || xmax_peaks < 1) return st_error(status, ST_MA + 1, pos);
    if (ymaxdat < 1 || ymax_peaks < 2) return st_error(status, ST_MA + 2, pos);
    if (xnum_peaks > xmax_peaks) return st_error(status, ST_MA + 5, pos);
    if (ynum_peaks > ymax_peaks) return st_error(status, ST_MA + 6, pos);
    if (left >= xnum_peaks) return st_error(status, ST_MA + 13, pos);
    if (down >= ynum_peaks) return st_error(status, ST_MA + 14, pos);
    const Table x{peaks.x_peaks, xmax_peaks}, y{peaks.y_peaks, xmax_peaks};
    const Table sx{x_scratch, xmax_peaks}, sy{y_scratch, xmax_peaks};
    for (int j = 1; j <= ynum_peaks; ++j)
        for (int i = 1; i <= xnum_peaks; ++i) {
            // Rotates the table so that offset -left becomes column 1, e.g. left=2, xmax_peaks=10:
            // i=1 reads column 9 (offset -2) and i=3 reads column 1, the start hole.
            int si = i - left, sj = j - down;
            if (si < 1) si += xmax_peaks;
            if (sj < 1) sj += ymax_peaks;
            sx(i, j) = x(si, sj);
            sy(i, j) = y(si, sj);
        }
    // The whole x table is reset first, so cells beyond the new counts read as missing.
    for (int j = 1; j <= ymax_peaks; ++j)
        for (int i = 1; i <= xmax_peaks; ++i) x(i, j) = QTO_MISSING_PEAK;
    for (int j = 1; j <= ynum_peaks; ++j)
        for (int i = 1; i <= xnum_peaks; ++i) {
            // Missing holes stay marked missing rather than being converted.
            if (!(sx(i, j) > QTO_MISSING_PEAK)) continue;
            float dx = 0.0f, dy = 0.0f;
            // Each found pixel position is converted through the axis array of its direction.
            ma_pc2dc(xmaxdat, xendelm, xaxis, sx(i, j), dx, status);
            ma_pc2dc(ymaxdat, yendelm, yaxis, sy(i, j), dy, status);
            x(i, j) = dx;
            y(i, j) = dy;
        }
}
