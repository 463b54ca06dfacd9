// Helpers shared by the text readers and writers of this folder: whole
// lines from the text input stream, text files written whole or not at all,
// and the row/column choice of the writers of one scan.
#pragma once

#include "fio/fio_internal.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The unit the text readers read on.
constexpr int FIO_TEXT_UNIT = 9;

// Reads one line of stream UNIT into LINE (line end removed), keeping its
// first KEEP characters; the rest of a longer line is dropped (TOO_LONG
// tells that it passed the longest line the text reader holds). False at
// the end of the file.
bool fio_text_line(int unit, std::size_t keep, std::string& line, bool& too_long);

// The tokens of LINE (separators of the dialogue), at most MAX_TOKENS.
std::vector<std::string> fio_text_tokens(std::string_view line, int max_tokens, std::int32_t& status);

// A text file being written under a temporary name; it replaces the named
// file only when finished after every line was written.
class FioTextFile {
public:
    FioTextFile() = default;
    FioTextFile(const FioTextFile&) = delete;
    FioTextFile& operator=(const FioTextFile&) = delete;
    ~FioTextFile() { discard(); }
    // Creates the file for FILE_NAME ("~" expanded); false when it cannot.
    bool open(std::string_view file_name, std::int32_t& status);
    // Writes TEXT and a line feed; false when the write failed.
    bool line(std::string_view text);
    // Writes TEXT as it is.
    bool write(std::string_view text);
    // Closes and renames; false (the old file kept) when anything failed.
    bool finish();
    // Drops the temporary file; the old file is kept.
    void discard();
    bool is_open() const { return out_.is_open(); }
    // The system error of the first failure (0 none).
    int error() const { return out_.error(); }

private:
    IoSaveFile out_;
};

// Opens FILE for writing FILE_NAME; with PROMPT the question "FILE NAME" is
// asked first and, at the keyboard, asked again while the file cannot be
// created (answers from a macro or standard input are not: the name is
// refused). RETSTAT 0 open, 1 not open (a user escape leaves STATUS as it
// is).
void fio_text_create(bool prompt, std::string& file_name, FioTextFile& file, int& retstat, std::int32_t& status);

// The kept choice of a writer of one scan: a row (ROW) or a column (COLUMN).
struct FioScanChoice {
    bool output_row = true;
    int row = 1;
    int column = 1;
};

// The automatic choice for a region one column wide (a column) or one row
// high (a row), then ROW and COLUMN reset into the region.
void fio_scan_auto(FioScanChoice& choice, int xstrelm, int ystrelm, int xendelm, int yendelm);

// The questions "OUTPUT ROWS" and "NUMBER OF ROW TO OUTPUT" or "NUMBER OF
// COLUMN TO OUTPUT", in the terminal or (GUI) as graphical prompts. With
// RESET_CHOSEN only the chosen kind's number is first reset into the region.
void fio_scan_ask(bool gui, bool reset_chosen, FioScanChoice& choice, int xstrelm, int ystrelm, int xendelm,
                  int yendelm, std::int32_t& status);

// One scan taken from the arrays by the choice: X from X_AXIS (a row) or
// Y_AXIS (a column), the values and, when VARIANCES is given, the variances.
struct FioScan {
    std::vector<float> x, y, variances;
};
FioScan fio_scan_take(const FioScanChoice& choice, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                      int xendelm, int yendelm, const float* x_axis, const float* y_axis, const float* data,
                      const float* variances);
