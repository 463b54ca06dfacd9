// The BSL/OTOKO writer: fio_out_bsl (the header file and its binary file)
// and its adapter of the output tables. Owns the block of the last header
// file name (initially "A99000.BSL"). The layout is described in
// fio_bsl.hpp.
#include "fio/formats/fio_bsl.hpp"

#include "fio/fio_front.hpp"
#include "fio/fio_internal.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"

#include <cstring>
#include <vector>

void fio_bsl_in_reset_for_tests();

namespace {

struct BslOutBlock {
    std::string file_name = "A99000.BSL";
};
BslOutBlock bsl_out;

// Asks for the header file's name; false when none was chosen (RETSTAT set).
bool choose_name(bool gui, std::string_view input_file, std::string& name, int& retstat, std::int32_t& status)
{
    if (gui && fio_graphical()) {
        std::string file;
        io_nodirpath(io_used(input_file), file, status);
        const std::string first = slen(file) > 0 ? file.substr(0, 1) + "01000" : std::string();
        io_outfile(0, first, ".bsl", "G99000.bsl", name, status);
        if (status != STATUS_GOOD) return false;
        static const std::string prompt[] = {"NAME OF BSL/OTOKO OUTPUT FILE"};
        static const std::string info[] = {"Click on, or enter name of output file"};
        int select = 1;
        gs_fileselection(1, 1, prompt, 1, 1, info, GS_SELECT_OUTPUT, false, select, name, status);
        if (status != STATUS_GOOD) return false;
        if (select != 0) {
            retstat = select;
            return false;
        }
        return true;
    }
    io_write("NOTE: The header file name should be of the form Ann000.XXX, where", status);
    io_write("      A is any capital letter, nn is a number with two digits, and", status);
    io_write("      XXX is a three character file extension.", status);
    static const std::string help[] = {"Enter Name of file"};
    static const std::string error[] = {"Unacceptable input"};
    io_inpc(true, "FILE NAME", 1, help, 1, error, 11, bsl_out.file_name, status);
    if (status != STATUS_GOOD) return false;
    name = bsl_out.file_name;
    return true;
}

// Opens TARGET ("~" expanded) for writing; false when it cannot be created.
bool open_output(const std::string& target, IoSaveFile& out, std::int32_t& status)
{
    std::string path;
    int retstat = 0;
    io_trans_path(target, retstat, path, status);
    if (status != STATUS_GOOD || retstat != 0) return false;
    return out.open(path);
}

} // namespace

void fio_bsl_reset_for_tests()
{
    bsl_out = BslOutBlock{};
    fio_bsl_in_reset_for_tests();
}

void fio_out_bsl(bool gui, std::string_view input_file, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                 int yendelm, const float* data, std::string_view title, std::string_view /*xlabel*/,
                 std::string_view /*ylabel*/, std::string_view /*zlabel*/, int& retstat, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_BSL V0.5 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);
    if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat) return st_error(status, ST_FIO + 5, pos);
    if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat) return st_error(status, ST_FIO + 6, pos);

    std::string header_name;
    retstat = 1;
    if (!choose_name(gui, input_file, header_name, retstat, status)) return;
    const std::string header(io_used(header_name));

    // The binary file: the header's last number increased by one.
    std::string binary;
    int named = 0;
    io_newfilename(header, 1, 0, named, binary, status);
    if (status != STATUS_GOOD) return;
    if (named != 0 || slen(binary) == 0) {
        io_write("WARNING: Error creating name of output \"memory\" file, the file name", status);
        io_write("         for header file is not valid.", status);
        retstat = 1;
        return;
    }
    binary = std::string(io_used(binary));
    std::string binary_file;
    io_nodirpath(binary, binary_file, status);
    if (status != STATUS_GOOD) return;

    const int nx = xendelm - xstrelm + 1, ny = yendelm - ystrelm + 1;
    std::string text = std::string(io_used(title)) + "\n \n";
    text += io_fmt("(10i8)", {nx, ny, 1, io_big_endian() ? 0 : 1, 0, 0, 0, 0, 0, 0}) + "\n";
    std::string padded(io_used(binary_file));
    if (padded.size() < 80) padded.resize(80, ' ');
    text += padded + "\n";

    // Both files are written under temporary names; the header is renamed
    // only after its binary file is complete.
    IoSaveFile image, head;
    if (!open_output(binary, image, status)) {
        if (status != STATUS_GOOD) return;
        io_write("WARNING: Error in opening image file", status);
        io_write("WARNING: File open status = " + io_fmt_i(image.error(), 6), status);
        retstat = 1;
        return;
    }
    if (!open_output(header, head, status)) {
        image.abandon();
        if (status != STATUS_GOOD) return;
        io_write("WARNING: Error in opening file", status);
        retstat = 1;
        return;
    }
    bool ok = head.write(text);
    Array2<const float> in(data, xmaxdat, ymaxdat);
    for (int y = ystrelm; ok && y <= yendelm; ++y)
        ok = image.write(&in(xstrelm, y), static_cast<std::size_t>(nx) * sizeof(float));
    // The header is renamed only after its binary file (the destructors
    // drop whatever was not finished).
    ok = ok && image.commit() && head.commit();
    if (!ok) {
        io_write("WARNING: Error in writing file", status);
        retstat = 2;
        return;
    }
    retstat = 0;
}

void fio_write_bsl(FioOutCall& c)
{
    fio_out_bsl(c.gui, c.input_file, c.xmaxdat, c.ymaxdat, c.xstrelm, c.ystrelm, c.xendelm, c.yendelm, c.data, c.title,
                c.xlabel, c.ylabel, c.zlabel, c.retstat, c.status);
}
