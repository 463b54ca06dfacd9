// The terminal line editor (io_readlinec) and the raw key read
// (io_input_keyc). Owns the terminal state of the run: the bytes of a read
// not yet taken (a pasted line beyond the Return that ended the previous
// one) and whether the last read found the terminal at its end.
//
// The terminal is in raw mode only while a line or a key is read; its mode
// is restored on every return and, when a signal ends the program meanwhile,
// by the signal handler before the signal takes its course.
#include "io/dialogue/io_terminal.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/io_format.hpp"
#include "io/io_internal.hpp"
#include "io/io_status.hpp"
#include "io/io_streams.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int READ_SIZE = 256; // one key press is one read of up to 256 bytes
constexpr char BELL = 7;
constexpr int MAX_SHOWN_WITHOUT_ASKING = 60;

struct TerminalState {
    std::string pending;      // bytes read but not yet taken as keys
    bool last_read_empty = false;
};
TerminalState terminal;

// Terminal settings to put back from a signal handler.
int signal_fd = -1;
termios signal_saved{};
constexpr int caught_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void restore_and_reraise(int sig)
{
    if (signal_fd >= 0) tcsetattr(signal_fd, TCSANOW, &signal_saved);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Canonical input and echo off (at least one byte per read, a read timer
// of a tenth of a second) for the life of the object.
class RawMode {
public:
    explicit RawMode(int fd) : fd_(fd)
    {
        if (tcgetattr(fd_, &saved_) != 0) return;
        active_ = true;
        signal_fd = fd_;
        signal_saved = saved_;
        for (std::size_t i = 0; i < std::size(caught_signals); ++i) {
            struct sigaction now {};
            sigaction(caught_signals[i], nullptr, &old_[i]);
            installed_[i] = old_[i].sa_handler == SIG_DFL;
            if (!installed_[i]) continue;
            now.sa_handler = restore_and_reraise;
            sigemptyset(&now.sa_mask);
            sigaction(caught_signals[i], &now, nullptr);
        }
        termios raw = saved_;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 1;
        tcsetattr(fd_, TCSANOW, &raw);
    }
    ~RawMode()
    {
        if (!active_) return;
        tcsetattr(fd_, TCSANOW, &saved_);
        for (std::size_t i = 0; i < std::size(caught_signals); ++i)
            if (installed_[i]) sigaction(caught_signals[i], &old_[i], nullptr);
        signal_fd = -1;
    }
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;
    bool active() const { return active_; }

private:
    int fd_;
    termios saved_{};
    bool active_ = false;
    struct sigaction old_[std::size(caught_signals)] {};
    bool installed_[std::size(caught_signals)] = {};
};

void put(int fd, std::string_view s)
{
    while (!s.empty()) {
        const ssize_t n = write(fd, s.data(), s.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        s.remove_prefix(static_cast<std::size_t>(n));
    }
}

// One read of up to MAXIMUM bytes; 0 at the end of input or on an error.
int read_some(int fd, char* buffer, int maximum)
{
    while (true) {
        const ssize_t n = read(fd, buffer, static_cast<std::size_t>(maximum));
        if (n < 0 && errno == EINTR) continue;
        return n > 0 ? static_cast<int>(n) : 0;
    }
}

void flush_stdout()
{
    if (std::FILE* f = io_stream(IO_UNIT_STDOUT)) std::fflush(f);
    std::fflush(stdout);
}

// Without a terminal: one plain line, the rest of an over-long line
// discarded. False when the input is at its end before any byte.
bool read_plain_line(int fd, int capacity, std::string& line)
{
    line.clear();
    char c = 0;
    std::size_t count = 0;
    while (read_some(fd, &c, 1) == 1) {
        if (c == '\n') return true;
        // A line without end (a device, an endless pipe) ends the input
        // after a bounded amount.
        if (++count > IO_FILE_LINE_MOST) return false;
        if (static_cast<int>(line.size()) < capacity) line.push_back(c);
    }
    return count > 0;
}

bool printable(unsigned char c)
{
    return (c >= 32 && c <= 126) || c >= 160;
}

int CompareStrings(const std::string& a, const std::string& b)
{
    return a.compare(b);
}

// Bytes of the escape sequence at the start of SEQ: ESC "[" with its
// parameters and final byte, ESC "O" and one byte, or ESC and one byte.
std::size_t escape_length(std::string_view seq)
{
    if (seq.size() < 2) return seq.size();
    if (seq[1] == 'O') return std::min<std::size_t>(3, seq.size());
    if (seq[1] != '[') return 2;
    std::size_t i = 2;
    while (i < seq.size() && seq[i] >= 0x20 && seq[i] <= 0x3F) ++i;
    return std::min(i + 1, seq.size());
}

enum class Ending { none, line, escape };

class Editor {
public:
    Editor(int in, int out, std::string prompt, int capacity, std::string line)
        : in_(in), out_(out), prompt_(std::move(prompt)), capacity_(capacity), line_(std::move(line)),
          cursor_(static_cast<int>(line_.size()))
    {
    }

    const std::string& line() const { return line_; }

    void OutputPrompt()
    {
        if (!prompt_.empty()) put(out_, prompt_);
        if (!line_.empty()) put(out_, line_);
    }

    // Takes the keys of one read (every byte of a paste is taken as typed);
    // the bytes after the key that ends the line are given back in REST.
    Ending keys(std::string bytes, std::string& rest)
    {
        bytes_ = std::move(bytes);
        next_ = 0;
        const Ending ending = take_keys();
        rest = bytes_.substr(std::min(next_, bytes_.size()));
        return ending;
    }

private:
    int in_, out_;
    std::string prompt_;
    int capacity_;
    std::string line_;
    int cursor_;
    std::string bytes_; // the read being taken
    std::size_t next_ = 0;

    Ending take_keys()
    {
        if (bytes_.size() == 1 && bytes_[0] == 27) {
            next_ = 1;
            return Ending::escape;
        }
        while (next_ < bytes_.size()) {
            const std::string_view seq = std::string_view(bytes_).substr(next_);
            const unsigned char c = static_cast<unsigned char>(seq[0]);
            if (c == 27) {
                if (seq.size() == 1) {
                    ++next_;
                    return Ending::escape; // ESC at the end of a paste
                }
                const std::string_view key = seq.substr(0, escape_length(seq));
                next_ += key.size();
                if (key.size() == 3 && key[1] == '[' && key[2] >= 'A' && key[2] <= 'D') arrow(key[2]);
                else if (key == "\x1b[3~") delete_under_cursor();
                else unknown(key);
                continue;
            }
            ++next_;
            if (c == '\n' || c == '\r') return Ending::line;
            if (c == 4) delete_under_cursor();
            else if (c == 20) exchange();
            else if (c == 8 || c == 127) DeletePreviousCharacter();
            else if (c == 9) complete();
            else if (printable(c)) insert(static_cast<char>(c));
            else unknown(seq.substr(0, 1));
        }
        return Ending::none;
    }

    // One key for a question of the editor: the next byte of the read being
    // taken, or a new read.
    char question_key()
    {
        if (next_ < bytes_.size()) return bytes_[next_++];
        char key[READ_SIZE];
        return read_some(in_, key, READ_SIZE) > 0 ? key[0] : '\0';
    }

    int length() const { return static_cast<int>(line_.size()); }
    void bell() { put(out_, std::string_view(&BELL, 1)); }
    void backspaces(int n) { put(out_, std::string(static_cast<std::size_t>(std::max(n, 0)), '\b')); }

    // Shows the question again with the terminal cursor where the line's is.
    void show_again()
    {
        OutputPrompt();
        backspaces(length() - cursor_);
    }

    void insert(char c)
    {
        if (length() >= capacity_) return bell();
        line_.insert(static_cast<std::size_t>(cursor_), 1, c);
        put(out_, std::string_view(line_).substr(static_cast<std::size_t>(cursor_)));
        ++cursor_;
        backspaces(length() - cursor_);
    }

    void DeletePreviousCharacter()
    {
        if (cursor_ == 0) return bell();
        line_.erase(static_cast<std::size_t>(cursor_ - 1), 1);
        --cursor_;
        put(out_, "\b" + line_.substr(static_cast<std::size_t>(cursor_)) + " ");
        backspaces(length() - cursor_ + 1);
    }

    void delete_under_cursor()
    {
        if (cursor_ >= length()) return bell();
        put(out_, std::string_view(line_).substr(static_cast<std::size_t>(cursor_), 1));
        ++cursor_;
        DeletePreviousCharacter();
    }

    void exchange()
    {
        if (cursor_ < 1 || cursor_ >= length()) return bell();
        std::swap(line_[static_cast<std::size_t>(cursor_ - 1)], line_[static_cast<std::size_t>(cursor_)]);
        put(out_, "\b" + line_.substr(static_cast<std::size_t>(cursor_ - 1), 2));
        ++cursor_;
    }

    void arrow(char which)
    {
        switch (which) {
        case 'A':
            put(out_, "\nUp-arrow\n");
            show_again();
            break;
        case 'B':
            put(out_, "\nDown-arrow\n");
            show_again();
            break;
        case 'C':
            if (cursor_ >= length()) return bell();
            put(out_, std::string_view(line_).substr(static_cast<std::size_t>(cursor_), 1));
            ++cursor_;
            break;
        default:
            if (cursor_ == 0) return bell();
            put(out_, "\b");
            --cursor_;
            break;
        }
    }

    void unknown(std::string_view seq)
    {
        std::string s = "\nUn-known sequence with " + io_fmt_i(static_cast<int>(seq.size()), 0) + " character(s)\n";
        for (std::size_t k = 0; k < seq.size(); ++k) {
            const unsigned char c = static_cast<unsigned char>(seq[k]);
            s += "Character " + io_fmt_i(static_cast<int>(k), 0) + " equals ";
            s += c >= 41 && c <= 126 ? std::string(1, static_cast<char>(c)) : io_fmt_i(c, 0);
            s += "\n";
        }
        put(out_, s);
        show_again();
    }

    void append(std::string_view text)
    {
        const std::size_t room = static_cast<std::size_t>(std::max(capacity_ - length(), 0));
        const std::string_view taken = text.substr(0, std::min(room, text.size()));
        line_ += taken;
        cursor_ = length();
        put(out_, taken);
    }

    // File-name completion of the whole line.
    void complete()
    {
        put(out_, std::string_view(line_).substr(static_cast<std::size_t>(cursor_)));
        cursor_ = length();

        std::string path = line_;
        const std::size_t tilde = line_.find('~');
        if (tilde != std::string::npos) {
            const std::size_t slash = line_.find('/', tilde + 1);
            const std::string name = line_.substr(tilde + 1, (slash == std::string::npos ? line_.size() : slash) - tilde - 1);
            const passwd* user = slash == tilde + 1 ? getpwuid(getuid()) : name.empty() ? nullptr : getpwnam(name.c_str());
            if (user == nullptr || user->pw_dir == nullptr) return bell();
            if (slash == std::string::npos) {
                path = std::string(user->pw_dir) + "/";
                append("/");
            } else {
                path = std::string(user->pw_dir) + line_.substr(slash);
            }
        }
        const std::size_t last = path.rfind('/');
        const std::string directory = last == std::string::npos ? "./" : path.substr(0, last + 1);
        const std::string stem = last == std::string::npos ? path : path.substr(last + 1);

        DIR* dir = opendir(directory.c_str());
        if (dir == nullptr) {
            put(out_, "\nProblem openning directory: " + directory + "\n");
            OutputPrompt();
            return bell();
        }
        std::vector<std::string> names;
        std::string common;
        bool first_is_directory = false;
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == ".." || name.compare(0, stem.size(), stem) != 0) continue;
            struct stat info {};
            if (stat((directory + name).c_str(), &info) != 0) {
                stat_problem(errno, name);
                continue;
            }
            if (names.empty()) {
                common = name;
                first_is_directory = S_ISDIR(info.st_mode);
            } else {
                std::size_t k = 0;
                while (k < common.size() && k < name.size() && common[k] == name[k]) ++k;
                common.resize(k);
            }
            names.push_back(name);
        }
        closedir(dir);

        if (names.empty()) return bell();
        if (common.size() > stem.size()) {
            append(std::string_view(common).substr(stem.size()));
            if (names.size() == 1 && first_is_directory) append("/");
            return;
        }
        if (names.size() > 1) list(names);
    }

    void stat_problem(int error, const std::string& name)
    {
        const char* line = "\nERROR: from stat: unknown ??";
        switch (error) {
        case EACCES: line = "\nWARNING: from stat: EACCES"; break;
        case EBADF: line = "\nWARNING: from stat: EBADF"; break;
        case ENAMETOOLONG: line = "\nWARNING: from stat: ENAMETOOLONG"; break;
        case ENOENT: line = "\nERROR: from stat: ENOENT"; break;
        case ENOTDIR: line = "\nERROR: from stat: ENOTDIR"; break;
        default: break;
        }
        put(out_, std::string(line) + "Problem with file or directory: " + name + " \n");
        OutputPrompt();
    }

    // The candidates in columns on lines of 80 positions.
    void list(std::vector<std::string> names)
    {
        if (names.size() > MAX_SHOWN_WITHOUT_ASKING) {
            put(out_, "\nThere are " + io_fmt_i(static_cast<int>(names.size()), 0) +
                          " possible files. Do you wish to see them all ? (y or n) ");
            const char answer = question_key();
            put(out_, std::string(1, answer) + "\n");
            if (answer != 'y' && answer != 'Y') return OutputPrompt();
        }
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return CompareStrings(a, b) < 0; });
        std::string text = "\n";
        int used = 0;
        for (const std::string& name : names) {
            const int size = static_cast<int>(name.size());
            int field = 26;
            if (size >= 27 && size < 54) {
                field = 53;
                if (80 - used < 53) {
                    text += "\n";
                    used = 0;
                }
            } else if (size >= 54) {
                field = 80;
                if (used > 0) {
                    text += "\n";
                    used = 0;
                }
            }
            text += name + std::string(static_cast<std::size_t>(std::max(field - size, 0)), ' ');
            used += std::max(field, size);
            if (80 - used < 26) {
                text += "\n";
                used = 0;
            } else {
                text += " ";
                ++used;
            }
        }
        put(out_, text + "\n");
        OutputPrompt();
    }
};

} // namespace

int io_readline_fd(int in_fd, int out_fd, const char* prompt, int capacity, int& length, char* buffer)
{
    flush_stdout();
    capacity = std::max(capacity, 0);
    length = std::clamp(length, 0, capacity);
    RawMode raw(in_fd);
    if (!raw.active()) {
        std::string line;
        const bool got = read_plain_line(in_fd, capacity, line);
        std::memcpy(buffer, line.data(), line.size());
        length = static_cast<int>(line.size());
        buffer[length] = '\0';
        return got ? IO_READLINE_LINE : IO_READLINE_END;
    }

    Editor editor(in_fd, out_fd, prompt != nullptr ? prompt : "", capacity, std::string(buffer, static_cast<std::size_t>(length)));
    editor.OutputPrompt();
    Ending ending = Ending::none;
    int result = IO_READLINE_LINE;
    while (ending == Ending::none) {
        std::string bytes;
        if (!terminal.pending.empty()) {
            bytes.swap(terminal.pending);
        } else {
            char chunk[READ_SIZE];
            const int n = read_some(in_fd, chunk, READ_SIZE);
            if (n == 0) {
                // Nothing read: the terminal is gone or failed. Taken as ESC
                // once; a second empty read in a row is the end of input.
                result = terminal.last_read_empty ? IO_READLINE_END : IO_READLINE_ESCAPE;
                terminal.last_read_empty = true;
                break;
            }
            terminal.last_read_empty = false;
            bytes.assign(chunk, static_cast<std::size_t>(n));
        }
        ending = editor.keys(bytes, terminal.pending);
        if (ending == Ending::escape) result = IO_READLINE_ESCAPE;
    }
    const std::string& line = editor.line();
    std::memcpy(buffer, line.data(), line.size());
    length = static_cast<int>(line.size());
    buffer[length] = '\0';
    put(out_fd, "\n");
    return result;
}

int io_readlinec(const char* prompt, int capacity, int& length, char* buffer)
{
    return io_readline_fd(STDIN_FILENO, STDOUT_FILENO, prompt, capacity, length, buffer);
}

void io_readc(std::string_view prompt, int& length, std::string& buffer, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_READC V0.3 ";
    if (st_bad(status, pos)) return;
    // One character beyond the longest answer is taken, so that the
    // answer reading can refuse an over-long line rather than cut it.
    char line[READ_SIZE + 2] = {};
    length = std::clamp(length, 0, std::min(READ_SIZE, static_cast<int>(buffer.size())));
    std::memcpy(line, buffer.data(), static_cast<std::size_t>(length));
    const std::string text(prompt);
    const int result = io_readlinec(text.c_str(), READ_SIZE + 1, length, line);
    buffer.assign(line, static_cast<std::size_t>(length));
    if (result == IO_READLINE_ESCAPE) status = STATUS_ESCAPE;
    else if (result == IO_READLINE_END) st_error(status, ST_IO + 1001, pos);
}

void io_input_key_fd(int in_fd, int& count, char* buffer, int maximum)
{
    flush_stdout();
    count = 0;
    RawMode raw(in_fd);
    if (!raw.active()) return;
    count = read_some(in_fd, buffer, std::clamp(maximum, 0, READ_SIZE));
}

void io_input_keyc(int& count, char* buffer, int maximum)
{
    io_input_key_fd(STDIN_FILENO, count, buffer, maximum);
}

void io_terminal_reset_for_tests()
{
    terminal = TerminalState{};
}
