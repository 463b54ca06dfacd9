// Fuzzing the expression evaluator: any text is evaluated with variables of
// every type defined. The evaluation must end, leave STATUS good, stay
// within its tables, and either fail with error 2 or 4 or give a value of a
// known type.
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

void define(std::string_view name, char type, int integer, bool logical, float real, std::string_view string = "")
{
    std::int32_t status = STATUS_GOOD;
    int retstat = 0;
    io_set_variable(name, type, integer, logical, real, static_cast<int>(string.size()), string, retstat, status);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::FILE* const nowhere = std::fopen("/dev/null", "w");
    qtest::reset_dialogue();
    io_stream_attach(IO_UNIT_STDOUT, nowhere, false);
    define("I", 'i', 3, false, 0.0f);
    define("BIG", 'i', 2147483647, false, 0.0f);
    define("R", 'r', 0, false, 0.5f);
    define("L", 'l', 0, true, 0.0f);
    define("S", 's', 0, false, 0.0f, "abcdef");
    define("U", 'u', 0, false, 0.0f, "2.5");

    std::string text(reinterpret_cast<const char*>(data), size);
    int length = static_cast<int>(text.size());
    int error = -1, integer = 0, string_length = -1;
    char type = '?';
    bool logical = false;
    float real = 0.0f;
    std::string string;
    std::int32_t status = STATUS_GOOD;
    io_evaluate(length, text, error, type, integer, logical, real, string_length, string, status);

    if (status != STATUS_GOOD) __builtin_trap();
    if (error != 0 && error != 2 && error != 4) __builtin_trap();
    if (error == 0 && std::string_view("ilrsu").find(type) == std::string_view::npos) __builtin_trap();
    if (error == 0 && (type == 's' || type == 'u') && string_length != static_cast<int>(string.size()))
        __builtin_trap();
    if (length < 0 || static_cast<std::size_t>(length) > text.size()) __builtin_trap();
    return 0;
}
