// The experimental geometry parameter file: SAVE GEOMETRY
// (qto_savegeometry) and LOAD GEOMETRY (qto_loadgeometry). Keeps the last
// file name of each for the run ("qalto.geo" at first).
#include "ops/diffraction/qto_dif_internal.hpp"
#include "ops/diffraction/qto_geometry.hpp"

#include "io/io.hpp"

#include <algorithm>
#include <sys/stat.h>

namespace {

// The last names offered by LOAD and by SAVE are kept apart.
struct QtoGeometryFileState {
    std::string load_file = "qalto.geo";
    std::string save_file = "qalto.geo";
};

QtoGeometryFileState state;

constexpr std::string_view TITLE = "! QALTO Experimental Geometry Parameter File";
// The text stream the reader uses while the file is open (not the unit of
// the PostScript file, which stays open across commands).
constexpr int UNIT_GEOMETRY = 19;
constexpr std::size_t LINE_WIDTH = 256;
constexpr int MAX_TOKENS = 20;
constexpr std::size_t TOKEN_WIDTH = 80;

// Every digit the value needs, so that LOAD GEOMETRY gives back the value
// saved bit for bit (five digits lost 0.04 pixel of a beam centre).
std::string line_r(std::string_view key, float value)
{
    // io_rtoc_exact writes all the digits the float needs, so reading the line gives back the same
    // value.
    return std::string(key) + " = " + io_rtoc_exact(value) + "\n";
}

std::string line_i(std::string_view key, int value)
{
    return std::string(key) + " = " + io_fmt_i(value, 10) + "\n";
}

// START and END brought into 1 <= START <= END <= MAXDAT; true when they
// had to change.
bool clip(int maxdat, int& start, int& end)
{
    // Both limits are held in 1 .. max(maxdat, 1), with the end not below the start. With maxdat
    // 1024, start 0 and end 2000 the region becomes 1 .. 1024. A start of 50 with an end of 20
    // becomes 50 .. 50.
    const int s = std::clamp(start, 1, std::max(maxdat, 1));
    const int e = std::clamp(end, s, std::max(maxdat, 1));
    const bool changed = s != start || e != end;
    start = s;
    end = e;
    return changed;
}

} // namespace

void qto_geometry_file_reset_for_tests()
{
    state = QtoGeometryFileState{};
}

void qto_savegeometry(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                      float x_pixel_size, float y_pixel_size, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_SAVEGEOMETRY V0.3 ";
    if (st_bad(status, pos)) return;
    // Checked before any question is asked. With both axes bad, the X error is the one reported.
    if (xstrelm < 1 || xstrelm > xendelm || xendelm > xmaxdat) return st_error(status, ST_QTO + 5, pos);
    if (ystrelm < 1 || ystrelm > yendelm || yendelm > ymaxdat) return st_error(status, ST_QTO + 6, pos);

    const std::string help[] = {"Enter Name of file to save geometrical values"};
    const std::string error[] = {"Unacceptable input"};
    int length = 0;
    std::string name = state.save_file;
    io_inps(true, "GEOMETRY FILE NAME", 1, help, 1, error, 11, length, name, status);
    if (status != STATUS_GOOD) return;
    name = std::string(io_used(name));
    // The name is kept for the next SAVE even when writing fails.
    state.save_file = name;

    QtoGeometry g;
    // The centre of the region is the beam centre wherever the database lacks its keys. A region
    // of 1 .. 2048 gives 1024.5.
    g.x_beam_centre = static_cast<float>(xstrelm + xendelm) * 0.5f;
    g.y_beam_centre = static_cast<float>(ystrelm + yendelm) * 0.5f;
    qto_inq_geometry(g, status);
    if (status != STATUS_GOOD) return;

    // The title and then a line holding a single blank: the reader accepts the file only if its
    // first line is the title.
    std::string text = std::string(TITLE) + "\n \n";
    text += line_r("WAVELENGTH", g.wavelength);
    text += line_r("SAMPLE_DISTANCE", g.sample_distance);
    text += line_r("TILT_ROTATION", g.tilt_rotation);
    text += line_r("TILT_ANGLE", g.tilt_angle);
    text += line_r("DETECTOR_ROTATION", g.detector_rotation);
    text += line_r("X_BEAM_CENTRE", g.x_beam_centre);
    text += line_r("Y_BEAM_CENTRE", g.y_beam_centre);
    text += line_r("X_PIXEL_SIZE", x_pixel_size);
    text += line_r("Y_PIXEL_SIZE", y_pixel_size);
    text += line_i("X_START_ELEMENT", xstrelm);
    text += line_i("Y_START_ELEMENT", ystrelm);
    text += line_i("X_END_ELEMENT", xendelm);
    text += line_i("Y_END_ELEMENT", yendelm);

    int translated = 0;
    std::string path;
    io_trans_path(name, translated, path, status);
    if (status != STATUS_GOOD) return;
    int save_error = 0;
    // The whole text is written at once. A translation failure or an empty path counts as a write
    // failure.
    if (translated != 0 || path.empty() || !io_save_whole(path, text, save_error)) {
        // The old file is kept; a running macro stops.
        io_write("WARNING: Problem writing the geometry file " + name, status);
        return st_error(status, ST_QTO + 1010, pos);
    }
}

void qto_loadgeometry(int xmaxdat, int ymaxdat, int& xstrelm, int& ystrelm, int& xendelm, int& yendelm,
                      float& x_pixel_size, float& y_pixel_size, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_LOADGEOMETRY V0.3 ")) return;
    const std::string help[] = {"Enter Name of file containing geometrical values"};
    const std::string error[] = {"Unacceptable input"};
    int length = 0;
    std::string name = state.load_file;
    io_inps(true, "GEOMETRY FILE NAME", 1, help, 1, error, 11, length, name, status);
    if (status != STATUS_GOOD) return;
    name = std::string(io_used(name));
    state.load_file = name;

    // Only a regular file is read: a device or pipe could block or never
    // end its first line.
    int translated = 0;
    std::string path;
    io_trans_path(name, translated, path, status);
    if (status != STATUS_GOOD) return;
    // The file is examined before it is opened, so a missing file or a non-regular file gives a
    // warning and nothing is changed.
    struct stat info {};
    if (translated != 0 || path.empty() || stat(path.c_str(), &info) != 0) {
        io_write("WARNING: File not found", status);
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        io_write("WARNING: File is not a QALTO geometry file", status);
        return;
    }
    int retstat = 0;
    io_open_asciifile(false, "READ", UNIT_GEOMETRY, path, retstat, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        io_write("WARNING: File not found", status);
        return;
    }

    std::string line;
    // Only the first 256 characters of the first line, trimmed by io_used, are compared with the
    // title.
    if (!io_read_filec(UNIT_GEOMETRY, line) || io_used(line.substr(0, LINE_WIDTH)) != TITLE) {
        io_stream_close(UNIT_GEOMETRY);
        io_write("WARNING: File is not a QALTO geometry file", status);
        return;
    }

    bool clip_region = false;
    // Every later line is tokenised. A status error stops the loop, but the stream is still closed
    // below.
    while (io_read_filec(UNIT_GEOMETRY, line)) {
        bool all_taken = false;
        int count = 0;
        std::vector<std::string> tokens;
        io_tokens(line.substr(0, LINE_WIDTH), MAX_TOKENS, all_taken, count, tokens, status);
        if (status != STATUS_GOOD) break;
        // A line too long to tokenise completely, or with fewer than three tokens, is passed over.
        // The key is the first token and the value the third.
        if (!all_taken || count < 3) continue;
        const std::string key = tokens[0].substr(0, TOKEN_WIDTH);
        const std::string value = tokens[2].substr(0, TOKEN_WIDTH);
        bool ok = false;
        float real = 0.0f;
        int integer = 0;
        if (key == "WAVELENGTH" || key == "SAMPLE_DISTANCE" || key == "TILT_ROTATION" || key == "TILT_ANGLE" ||
            key == "DETECTOR_ROTATION" || key == "X_BEAM_CENTRE" || key == "Y_BEAM_CENTRE") {
            io_toktr(value, ok, real, status);
            int set = 0;
            // The geometry values go into the database and not into the arguments.
            if (ok) io_set_rkeyvalue(key, real, set, status);
        } else if (key == "X_PIXEL_SIZE" || key == "Y_PIXEL_SIZE") {
            io_toktr(value, ok, real, status);
            if (ok) (key[0] == 'X' ? x_pixel_size : y_pixel_size) = real;
        } else if (key == "X_START_ELEMENT" || key == "Y_START_ELEMENT" || key == "X_END_ELEMENT" ||
                   key == "Y_END_ELEMENT") {
            io_tokti(value, ok, integer, status);
            // A region value that is not an integer is passed over and does not call for clipping.
            if (!ok) continue;
            // Any one region key triggers clipping. Limits absent from the file keep the caller's
            // values.
            clip_region = true;
            if (key == "X_START_ELEMENT") xstrelm = integer;
            else if (key == "Y_START_ELEMENT") ystrelm = integer;
            else if (key == "X_END_ELEMENT") xendelm = integer;
            else yendelm = integer;
        }
    }
    io_stream_close(UNIT_GEOMETRY);

    // The region is brought inside the arrays.
    if (clip_region) {
        // Both axes are clipped before the test, so a change in X does not stop Y from being
        // clipped.
        const bool x_changed = clip(xmaxdat, xstrelm, xendelm);
        const bool y_changed = clip(ymaxdat, ystrelm, yendelm);
        if (x_changed || y_changed)
            io_write("WARNING: The region of the file lies outside the arrays: it has been clipped", status);
    }
}
