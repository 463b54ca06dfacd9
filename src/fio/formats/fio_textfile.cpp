// Text lines in and whole text files out for the text formats: whole lines
// from the input stream, the token split, text files written under a
// temporary name, and the taking of one scan from the arrays. Keeps no
// state.
#include "fio/formats/fio_text_internal.hpp"

#include "fio/fio_files.hpp"
#include "io/io.hpp"


bool fio_text_line(int unit, std::size_t keep, std::string& line, bool& too_long)
{
    // Reset here so that it reports only on the line read by this call.
    too_long = false;
    if (!io_read_linec(unit, line, keep, too_long)) return false;
    // The rest of a line longer than the reader holds is passed over (the
    // text readers open regular files only, so the line ends).
    std::string rest;
    // Each further read keeps nothing and clears MORE once the end of the long line is reached.
    // The end of the file also stops it.
    for (bool more = too_long; more;) {
        if (!io_read_linec(unit, rest, 0, more)) break;
    }
    // A trailing carriage return from CR LF line ends is removed, so those files give the same
    // lines as LF files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

std::vector<std::string> fio_text_tokens(std::string_view line, int max_tokens, std::int32_t& status)
{
    std::vector<std::string> tokens;
    // The flag and count filled by io_tokens stay local; callers get only the token list.
    bool all = true;
    int count = 0;
    io_tokens(line, max_tokens, all, count, tokens, status);
    return tokens;
}

bool FioTextFile::open(std::string_view file_name, std::int32_t& status)
{
    // Reopening first drops the unfinished temporary file of any earlier open, and the named file
    // is left as it was.
    discard();
    int retstat = 0;
    std::string path;
    io_trans_path(file_name, retstat, path, status);
    // A failed name translation, a nonzero RETSTAT or an empty path refuses the open before any
    // file is created.
    if (status != STATUS_GOOD || retstat != 0 || path.empty()) return false;
    return out_.open(path);
}

bool FioTextFile::line(std::string_view text)
{
    // The line feed is appended to a copy so the line goes out in a single write.
    std::string l(text);
    l += '\n';
    return out_.write(l);
}

bool FioTextFile::write(std::string_view text)
{
    return out_.write(text);
}

bool FioTextFile::finish()
{
    // On a file that was never opened this is false and no commit is tried.
    return out_.is_open() && out_.commit();
}

void FioTextFile::discard()
{
    out_.abandon();
}

void fio_text_create(bool prompt, std::string& file_name, FioTextFile& file, int& retstat, std::int32_t& status)
{
    // RETSTAT is set to 0 only after a successful open, so every early return reports the file as
    // not open.
    retstat = 1;
    static const std::string help[] = {"Enter Name of file"};
    static const std::string error[] = {"Unacceptable input"};
    for (;;) {
        if (prompt) {
            io_inpc(true, "FILE NAME", 1, help, 1, error, 11, file_name, status);
            // A status that is not good after the question, such as a user escape, returns with
            // STATUS as the question left it.
            if (status != STATUS_GOOD) return;
        }
        // An empty name is never opened; with PROMPT the loop asks again.
        if (slen(file_name) > 0 && file.open(file_name, status)) {
            retstat = 0;
            return;
        }
        // Without PROMPT there is no second try.
        if (status != STATUS_GOOD || !prompt) return;
        if (!io_ask_name_again("WARNING: Error in opening file, Please retype name", "", file_name, status)) return;
    }
}

void fio_scan_auto(FioScanChoice& choice, int xstrelm, int ystrelm, int xendelm, int yendelm)
{
    // The first test wins, so a region of one element gives a column. A region wider and higher
    // than one keeps the earlier choice.
    if (xstrelm == xendelm) choice.output_row = false;
    else if (ystrelm == yendelm) choice.output_row = true;
    // For example, a kept row 1 with region rows 5 to 9 becomes row 5.
    if (choice.row < ystrelm || choice.row > yendelm) choice.row = ystrelm;
    if (choice.column < xstrelm || choice.column > xendelm) choice.column = xstrelm;
}

FioScan fio_scan_take(const FioScanChoice& choice, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                      int xendelm, int yendelm, const float* x_axis, const float* y_axis, const float* data,
                      const float* variances)
{
    FioScan scan;
    // Element numbers here count from 1, which is why the axis arrays are indexed with x - 1.
    Array2<const float> d(data, xmaxdat, ymaxdat);
    if (choice.output_row) {
        for (int x = xstrelm; x <= xendelm; ++x) {
            scan.x.push_back(x_axis[x - 1]);
            scan.y.push_back(d(x, choice.row));
            if (variances != nullptr)
                scan.variances.push_back(Array2<const float>(variances, xmaxdat, ymaxdat)(x, choice.row));
        }
    } else {
        for (int y = ystrelm; y <= yendelm; ++y) {
            scan.x.push_back(y_axis[y - 1]);
            scan.y.push_back(d(choice.column, y));
            if (variances != nullptr)
                scan.variances.push_back(Array2<const float>(variances, xmaxdat, ymaxdat)(choice.column, y));
        }
    }
    return scan;
}
