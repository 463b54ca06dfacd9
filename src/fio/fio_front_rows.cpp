// The adapters of the format tables: each passes on from one call record
// what its reader or writer takes. Readers without a RETSTAT of their own
// answer 0 (their extent tells a failed read); writers without one leave
// it as the front end set it.
#include "fio/fio_front_rows.hpp"

#include "fio/formats/fio_morvane.hpp"
#include "fio/formats/fio_tevra.hpp"
#include "fio/formats/fio_textin.hpp"
#include "fio/formats/fio_textout.hpp"
#include "fio/formats/fio_tiff.hpp"
#include "io/io.hpp"

// --- Readers -------------------------------------------------------------------

void fio_read_tiff(FioInCall& c)
{
    // Reads a plain TIFF: after FILE_DEFINED and the interactive flag, both ImageQuant flags are
    // false. Neither pixel sizes nor the overload value are passed, so the record keeps what the
    // front end put there. For TIFF the front end then replaces the overload with the table row's
    // value.
    fio_in_iq(c.file_defined, c.interactive, false, false, c.xmaxdat, c.ymaxdat, c.variances_exist, c.file_name,
              c.retstat, c.xnumdat, c.ynumdat, c.x_axis, c.y_axis, c.data, c.variances, c.title, c.xlabel, c.ylabel,
              c.zlabel, c.status);
}

void fio_read_imagequant(FioInCall& c)
{
    // Reads the ImageQuant variant of TIFF: the same reader as fio_read_tiff, but with both
    // ImageQuant flags set to true.
    fio_in_iq(c.file_defined, c.interactive, true, true, c.xmaxdat, c.ymaxdat, c.variances_exist, c.file_name,
              c.retstat, c.xnumdat, c.ynumdat, c.x_axis, c.y_axis, c.data, c.variances, c.title, c.xlabel, c.ylabel,
              c.zlabel, c.status);
}

void fio_read_2dascii(FioInCall& c)
{
    // The 2-D text reader takes the whole convention except the pixel sizes and the overload
    // value, so those stay as the front end set them.
    fio_in_2dascii(c.file_defined, c.xmaxdat, c.ymaxdat, c.variances_exist, c.file_name, c.retstat, c.xnumdat,
                   c.ynumdat, c.x_axis, c.y_axis, c.data, c.variances, c.title, c.xlabel, c.ylabel, c.zlabel, c.status);
}

void fio_read_morvane(FioInCall& c)
{
    // A one-row reader: it is given only the X size, X extent, X axis and X pixel size. Y_NUMDAT,
    // the Y axis, the Y pixel size and the Y label are left to the front end, whose row kind 2
    // sets one row, a Y axis of 0.5 and a blank Y label.
    fio_in_morvane(c.file_defined, c.xmaxdat, c.variances_exist, c.file_name, c.retstat, c.xnumdat, c.x_axis, c.data,
                   c.variances, c.title, c.xlabel, c.zlabel, c.x_pixel_size, c.status);
}

void fio_read_pds(FioInCall& c)
{
    // Takes the same X-only arguments as fio_read_morvane; the Y side is again completed by the
    // front end's one-row handling.
    fio_in_pds(c.file_defined, c.xmaxdat, c.variances_exist, c.file_name, c.retstat, c.xnumdat, c.x_axis, c.data,
               c.variances, c.title, c.xlabel, c.zlabel, c.x_pixel_size, c.status);
}

// The reader tells no failure to open its file but for the title it then
// leaves unset: such a call is a failed input, and changes neither the
// extent nor the texts.
void fio_read_freeformat(FioInCall& c)
{
    // The reader has no RETSTAT of its own, so an empty title after the call marks the failure.
    std::string title;
    // A copy of the extent, so that a failed read leaves the set's X_NUMDAT as it was.
    int numdat = c.xnumdat;
    fio_in_freeformat("Enter name of file containing 1-D data", c.xmaxdat, numdat, c.x_axis, c.data, title, c.status);
    // For example, a good STATUS with an unset title gives RETSTAT 1, and the extent and texts
    // stay unchanged.
    c.retstat = title.empty() || c.status != STATUS_GOOD ? 1 : 0;
    if (c.retstat != 0) return;
    c.xnumdat = numdat;
    c.title = title;
    // Fixed labels for every good read. Y_NUMDAT is not set here; the front end's row kind 1 sets
    // it to one row.
    c.xlabel = "X-axis";
    c.ylabel = " ";
    c.zlabel = "Intensity";
}

void fio_read_user(FioInCall& c)
{
    // Values are typed at the keyboard, so there is no file name and no FILE_DEFINED flag.
    fio_in_user(c.xmaxdat, c.ymaxdat, c.variances_exist, c.xnumdat, c.ynumdat, c.x_axis, c.y_axis, c.data, c.variances,
                c.title, c.xlabel, c.ylabel, c.zlabel, c.status);
    // Always 0: a failed entry shows only as an extent below 1, which the front end rejects.
    c.retstat = 0;
}

// --- Writers -------------------------------------------------------------------

void fio_write_tiff(FioOutCall& c)
{
    // The writer receives DATA_TYPE by reference and may change it. It takes no name and no
    // RETSTAT, so RETSTAT stays as the front end set it.
    fio_out_tiff(c.gui, c.input_file, c.xmaxdat, c.ymaxdat, c.xstrelm, c.ystrelm, c.xendelm, c.yendelm, c.data, c.title,
                 c.xlabel, c.ylabel, c.zlabel, c.x_pixel_size, c.y_pixel_size, c.data_type, c.status);
}

void fio_write_tevra(FioOutCall& c)
{
    // Takes the output name and RETSTAT, but not the axes or the variances.
    fio_out_tevra(c.gui, c.input_file, c.xmaxdat, c.ymaxdat, c.xstrelm, c.ystrelm, c.xendelm, c.yendelm, c.data,
                  c.title, c.xlabel, c.ylabel, c.zlabel, c.x_pixel_size, c.y_pixel_size, c.file_name, c.retstat,
                  c.status);
}

void fio_write_2dascii(FioOutCall& c)
{
    // Reports through RETSTAT but takes no output name.
    fio_out_2dascii(c.gui, c.input_file, c.xmaxdat, c.ymaxdat, c.xstrelm, c.ystrelm, c.xendelm, c.yendelm, c.data,
                    c.title, c.xlabel, c.ylabel, c.zlabel, c.x_pixel_size, c.y_pixel_size, c.retstat, c.status);
}

void fio_write_gsas(FioOutCall& c)
{
    // A 1-D writer: it receives FILE_DEFINED, both axes, the variances with their VARIANCES_EXIST
    // flag, and the name.
    fio_out_gsas(c.gui, c.input_file, c.file_defined, c.xmaxdat, c.ymaxdat, c.xstrelm, c.ystrelm, c.xendelm, c.yendelm,
                 c.x_axis, c.y_axis, c.data, c.variances, c.title, c.xlabel, c.ylabel, c.zlabel, c.variances_exist,
                 c.file_name, c.retstat, c.status);
}

void fio_write_powdercif(FioOutCall& c)
{
    // A 1-D writer with the same arguments as the GSAS writer.
    fio_out_powdercif(c.gui, c.input_file, c.file_defined, c.xmaxdat, c.ymaxdat, c.xstrelm, c.ystrelm, c.xendelm,
                      c.yendelm, c.x_axis, c.y_axis, c.data, c.variances, c.title, c.xlabel, c.ylabel, c.zlabel,
                      c.variances_exist, c.file_name, c.retstat, c.status);
}

void fio_write_spread(FioOutCall& c)
{
    // Writes only the values of the region; no axes, texts or variances are passed.
    fio_out_spread(c.gui, c.input_file, c.file_defined, c.xmaxdat, c.ymaxdat, c.xstrelm, c.ystrelm, c.xendelm,
                   c.yendelm, c.data, c.file_name, c.retstat, c.status);
}

void fio_write_morvane(FioOutCall& c)
{
    // A 1-D writer with the same arguments as the GSAS writer.
    fio_out_morvane(c.gui, c.input_file, c.file_defined, c.xmaxdat, c.ymaxdat, c.xstrelm, c.ystrelm, c.xendelm,
                    c.yendelm, c.x_axis, c.y_axis, c.data, c.variances, c.title, c.xlabel, c.ylabel, c.zlabel,
                    c.variances_exist, c.file_name, c.retstat, c.status);
}

void fio_write_3cam(FioOutCall& c)
{
    // Asks nothing and takes no name, so neither GUI nor INPUT_FILE is passed, and RETSTAT keeps
    // the front end's value.
    fio_out_3cam(c.xmaxdat, c.ymaxdat, c.xstrelm, c.ystrelm, c.xendelm, c.yendelm, c.x_axis, c.y_axis, c.data,
                 c.variances, c.title, c.xlabel, c.ylabel, c.zlabel, c.status);
}

void fio_write_mca(FioOutCall& c)
{
    // Only the region of DATA is written; RETSTAT is left as the front end set it.
    fio_out_mca(c.xmaxdat, c.ymaxdat, c.xstrelm, c.ystrelm, c.xendelm, c.yendelm, c.data, c.status);
}
