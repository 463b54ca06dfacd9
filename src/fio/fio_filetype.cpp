// Input format recognition: fio_file_type (the ordered rules on the
// extension, companion files and first bytes, else the format menu) and
// the content tests fio_is_adsc, fio_is_tevra and fio_is_bruker. Owns the
// table of rules and the table of the format menu; keeps nothing between
// calls.
#include "fio/fio_front.hpp"

#include "fio/fio_files.hpp"
#include "fio/fio_internal.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"

#include <cctype>
#include <iterator>

namespace {

// What a rule decided.
enum class Outcome {
    next,      // the rule does not apply: try the next one
    format,    // FORMAT is set
    no_format, // no format can be obtained (RETSTAT 1)
};

// A rule that looks further than the extension. NAME is the used name;
// FORMAT is set when the outcome says so.
using RuleAction = Outcome (*)(std::string& file_name, std::string& format, std::int32_t& status);

// One rule: the extensions it applies to (lower case, separated by
// blanks; "*" any extension, "" none) and either the format it gives or
// the action that decides.
struct RecognitionRule {
    const char* extensions;
    const char* format;
    RuleAction action;
};

// The input stream is closed when the guard ends, whatever happened.
struct InputStreamGuard {
    ~InputStreamGuard()
    {
        int retstat = 0;
        fio_fileclosec(FIO_INPUT_STREAM, retstat);
    }
};

bool exists(const std::string& name, int& type)
{
    bool found = false;
    int retstat = 0;
    std::int32_t own = STATUS_GOOD;
    if (name.empty()) return false;
    io_fileexist(name, found, type, retstat, own);
    return own == STATUS_GOOD && found;
}

bool exists(const std::string& name)
{
    int type = 0;
    return exists(name, type);
}

bool regular_file(const std::string& name)
{
    int type = 0;
    return exists(name, type) && type == 1;
}

bool ends_with(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// No extension: the gas-detector pair of a header file and its "hm" file.
Outcome gas_detector(std::string& file_name, std::string& format, std::int32_t&)
{
    const std::string name(io_used(file_name));
    if (!ends_with(name, "hm")) {
        if (!exists(name + "hm")) return Outcome::next;
    } else {
        const std::string header = name.substr(0, name.size() - 2);
        if (!exists(header)) return Outcome::next;
        file_name = header;
    }
    format = "GAS 2-D DETECTOR (NARV)";
    return Outcome::format;
}

// A numerical extension ("001"): a Bruker frame when its content says so.
Outcome numbered_frame(std::string& file_name, std::string& format, std::int32_t& status)
{
    int retstat = 1;
    fio_is_bruker(io_used(file_name), retstat, status);
    if (retstat != 0) return Outcome::next;
    format = "BRUKER";
    return Outcome::format;
}

Outcome kvz(std::string& file_name, std::string& format, std::int32_t& status)
{
    int retstat = 1;
    fio_is_tevra(io_used(file_name), retstat, status);
    if (retstat == 0) {
        format = "TEVRA";
        return Outcome::format;
    }
    gs_warn(fio_graphical(),
            {"The file has an extension \"kvz\", but is not a",
             "properly written \"kvz\" file (the first character is", "not open curly bracket \"{\").",
             "QALTO will try to input the file as a binary file"},
            status);
    format = "BINARY";
    return Outcome::format;
}

// ".info": the raw data file it describes is the one to read.
Outcome info(std::string& file_name, std::string& format, std::int32_t&)
{
    const std::string name(io_used(file_name));
    const std::string data = name.substr(0, name.size() - 5);
    if (!regular_file(data)) return Outcome::no_format;
    file_name = data;
    format = "BINARY";
    return Outcome::format;
}

// ".img": a Fuji pair, else ADSC by content, else Hamamatsu.
Outcome img(std::string& file_name, std::string& format, std::int32_t& status)
{
    const std::string name(io_used(file_name));
    const std::string base = name.substr(0, name.size() - 3);
    for (const char* companion : {"inf", "INF"}) {
        if (regular_file(base + companion)) {
            file_name = base + companion;
            format = "FUJI BAS-2000";
            return Outcome::format;
        }
    }
    int retstat = 1;
    fio_is_adsc(name, retstat, status);
    format = retstat == 0 ? "ADSC" : "HAMAMATSU PHOTONICS";
    return Outcome::format;
}

bool three_digits(std::string_view extension)
{
    return extension.size() >= 3 && std::isdigit(static_cast<unsigned char>(extension[0])) &&
           std::isdigit(static_cast<unsigned char>(extension[1])) &&
           std::isdigit(static_cast<unsigned char>(extension[2]));
}

// The rules in the order they are tried. "#" marks the numerical
// extensions (three leading digits).
constexpr RecognitionRule rules[] = {
    {"", nullptr, gas_detector},
    {"#", nullptr, numbered_frame},
    {"_dk _ff", "BRUKER", nullptr},
    {"gel", "IMAGEQUANT", nullptr},
    {"bin cor cor2 corr final", "BINARY", nullptr},
    {"bsl", "BSL/OTOKO", nullptr},
    {"mrv", "MORVANE", nullptr},
    {"kvz", nullptr, kvz},
    {"image", "MAR FORMAT", nullptr},
    {"inf", "FUJI BAS-2000", nullptr},
    {"info", nullptr, info},
    {"img", nullptr, img},
    {"qto", "QALTO STANDARD FORMAT", nullptr},
    {"mar1200 mar1600 mar1800 mar2000 mar2300 mar3450", "MAR FORMAT", nullptr},
    {"osc", "RIGAKU R-AXIS", nullptr},
    {"pck", "MAR-PCK", nullptr},
    {"pmi", "PHOTOMETRICS CCD FORMAT", nullptr},
    {"spe", "PRINCETON CCD FORMAT", nullptr},
    {"tif tiff mccd", "TIFF", nullptr},
};

bool rule_applies(const RecognitionRule& rule, const std::string& extension)
{
    const std::string_view list = rule.extensions;
    if (list.empty()) return extension.empty();
    if (list == "#") return three_digits(extension);
    if (extension.empty()) return false;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(' ', start);
        if (end == std::string_view::npos) end = list.size();
        if (list.substr(start, end - start) == extension) return true;
        start = end + 1;
    }
    return false;
}

// The format menu: item, help line, and the format it gives ("" none).
struct MenuItem {
    const char* item;
    const char* help;
    const char* format;
};

constexpr MenuItem menu[] = {
    {"CANCEL", "CANCEL: Exit without inputting data from a file", ""},
    {"?", "?: List of available formats and commands", ""},
    {"HELP", "HELP: Help text on menu and available choices", ""},
    {"2-D ASCII", "2-D ASCII: Free format ASCII text input", "2-D ASCII"},
    {"ADSC", "ADSC: ADSC detector data format e.g. Quantum 4", "ADSC"},
    {"BINARY", "BINARY: Flexible interactive input of unformatted data", "BINARY"},
    {"BRUKER", "BRUKER: Bruker Area Detector Frame Data Format, e.g. SMART CCD", "BRUKER"},
    {"BSL/OTOKO", "BSL/OTOKO: Daresbury BSL and Hamburg OTOKO SAXS formats", "BSL/OTOKO"},
    {"MORVANE", "MORVANE: Simple ASCII X/Y column format data", "MORVANE"},
    {"QALTO", "QALTO: Self describing readable QALTO standard format", "QALTO STANDARD FORMAT"},
    {"FUJI (BAS)", "FUJI (BAS): FUJI BAS-2000, BAS-1500 image plate scanners", "FUJI BAS-2000"},
    {"HAMAMATSU", "HAMAMATSU: (PHOTONICS) C4880 CCD detector format", "HAMAMATSU PHOTONICS"},
    {"IMAGEQUANT", "IMAGEQUANT: IMAGEQUANT TIFF based format (Molecular Dynamics)", "IMAGEQUANT"},
    {"TEVRA", "TEVRA: Simplified subset of the KVZ header-plus-binary format", "TEVRA"},
    {"MAR", "MAR: MarResearch \"image\" format for on-line IP systems", "MAR FORMAT"},
    {"MAR-PCK", "MAR-PCK: Compressed old MarResearch \"image\" format", "MAR-PCK"},
    {"PHOTOMETRICS", "PHOTOMETRICS: CCD Format (NARV X-ray Image intensifier system)",
     "PHOTOMETRICS CCD FORMAT"},
    {"PRINCETON", "PRINCETON: CCD Format (NARV X-ray Image intensifier system)", "PRINCETON CCD FORMAT"},
    {"RIGAKU R-AXIS", "RIGAKU R-AXIS: Riguka image plate scanner format", "RIGAKU R-AXIS"},
    {"TIFF", "TIFF: Limited TIFF input (compressed data not supported)", "TIFF"},
};
constexpr int MENU_COUNT = static_cast<int>(std::size(menu));
static_assert(MENU_COUNT == 20);

// Asks the format in the menu, on a cleared page when graphical. True with
// FORMAT set; false when none was chosen.
bool ask_format(std::string& format, std::int32_t& status)
{
    std::string items[MENU_COUNT], help[MENU_COUNT];
    for (int i = 0; i < MENU_COUNT; ++i) {
        items[i] = menu[i].item;
        help[i] = menu[i].help;
    }
    static const std::string help_text[] = {
        "The file format of the file that you have specified",
        "is not known from it's file extension type. You can",
        "choose one of the available input formats. If the",
        "format you need is not available press the \"CANCEL\"",
        "button.",
        " ",
        "(In the \"INPUT\" command of the \"KEYBOARD\" interface",
        "there may be more input file formats available.)"};
    if (fio_graphical()) gs_background(status);
    for (;;) {
        std::string answer = "CANCEL";
        fio_menu_choice("SELECT FILE FORMAT:", MENU_COUNT, items, help, 20, 12, answer, status);
        if (status == STATUS_ESCAPE) {
            st_def_system(status);
            return false;
        }
        if (status != STATUS_GOOD) return false;
        if (answer == "?") {
            fio_show_text(true, false, MENU_COUNT, help, status);
            continue;
        }
        if (answer == "HELP") {
            fio_show_text(true, false, static_cast<int>(std::size(help_text)), help_text, status);
            continue;
        }
        for (const MenuItem& m : menu) {
            if (answer != m.item) continue;
            if (*m.format == '\0') return false;
            format = m.format;
            return true;
        }
    }
}

// The common content test of ADSC and TEVRA files: a "{" first, in a file
// of at least 1,024 bytes.
void first_byte_is_brace(std::string_view file_name, int& retstat, std::int32_t& status)
{
    InputStreamGuard guard;
    int file_id = 0;
    fio_fileopen(file_name, "READ", retstat, file_id, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        io_write("WARNING: Error in opening file", status);
        return;
    }
    unsigned char buffer[1024];
    std::int64_t num_read = 0;
    fio_filereadc(file_id, sizeof buffer, sizeof buffer, 0, retstat, num_read, buffer);
    if (retstat != 0 || num_read < static_cast<std::int64_t>(sizeof buffer)) {
        retstat = -3;
        return;
    }
    retstat = buffer[0] == '{' ? 0 : 1;
}

} // namespace

void fio_file_type(std::string& file_name, int& retstat, std::string& format, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_FILE_TYPE V0.7 ";
    if (st_bad(status, pos)) return;
    InputStreamGuard guard;

    std::string extension;
    io_extension(io_used(file_name), extension, status);
    if (status != STATUS_GOOD) return;
    extension = io_lower(io_used(extension));

    for (const RecognitionRule& rule : rules) {
        if (!rule_applies(rule, extension)) continue;
        if (rule.action == nullptr) {
            format = rule.format;
            retstat = 0;
            return;
        }
        std::string name(io_used(file_name));
        std::string found;
        const Outcome outcome = rule.action(name, found, status);
        if (status != STATUS_GOOD) return;
        if (outcome == Outcome::next) continue;
        if (outcome == Outcome::no_format) {
            retstat = 1;
            return;
        }
        file_name = name;
        format = found;
        retstat = 0;
        return;
    }
    retstat = ask_format(format, status) ? 0 : 1;
}

void fio_is_adsc(std::string_view file_name, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine FIO_IS_ADSC V0.2 ")) return;
    first_byte_is_brace(file_name, retstat, status);
}

void fio_is_tevra(std::string_view file_name, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine FIO_IS_TEVRA V0.2 ")) return;
    first_byte_is_brace(file_name, retstat, status);
}

void fio_is_bruker(std::string_view file_name, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine FIO_IS_BRUKER V0.2 ")) return;
    InputStreamGuard guard;
    int file_id = 0;
    fio_fileopen(file_name, "READ", retstat, file_id, status);
    if (status != STATUS_GOOD || retstat != 0) return;
    char line[80];
    std::int64_t num_read = 0;
    fio_filereadc(file_id, sizeof line, sizeof line, 0, retstat, num_read, line);
    if (retstat != 0 || num_read < static_cast<std::int64_t>(sizeof line)) {
        io_write("WARNING: Error in inputting header line", status);
        retstat = 2;
        return;
    }
    // A header line: a keyword of 7 characters, then its value.
    const std::string_view keyword(line, 7);
    std::string_view value(line + 8, 72);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    if (keyword != "FORMAT ") {
        retstat = 1;
        return;
    }
    retstat = 0;
    bool success = false;
    int version = 0;
    io_tokti(io_used(value), success, version, status);
    if (!success || version != 86) {
        io_write("WARNING: The file appears to be a Bruker format file, but the format", status);
        io_write("         version number appears to have changed !?!?", status);
    }
}
