// Answer translation: quoted answers. Continuation lines, comments,
// assignments and the substitution of variables are not part of this
// build yet: answers otherwise pass through unchanged. Keeps no state.
#include "io/io_variables.hpp"

#include "io/io_message.hpp"
#include "io/io_status.hpp"

void io_quotedstring(int& length, std::string& text, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_QUOTEDSTRING V0.2 ")) return;
    if (length < 1 || static_cast<std::size_t>(length) > text.size()) return;
    const std::string_view t = std::string_view(text).substr(0, static_cast<std::size_t>(length));
    if (t.front() != '\'' || t.back() != '\'') return;
    const std::string_view inside = t.size() >= 2 ? t.substr(1, t.size() - 2) : std::string_view();
    std::string out;
    for (std::size_t i = 0; i < inside.size(); ++i) {
        if (inside[i] != '\'') {
            out += inside[i];
        } else if (i + 1 < inside.size() && inside[i + 1] == '\'') {
            out += '\'';
            ++i;
        }
    }
    // The freed positions are blanked; text after LENGTH keeps its place.
    length = static_cast<int>(out.size());
    if (t.size() < text.size()) out.resize(t.size(), ' ');
    text.replace(0, t.size(), out);
}

void io_translate(int& length, std::string& text, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_TRANSLATE V0.1 ")) return;
    length = slen(text);
    retstat = 1;
}
