// Fuzzing answer translation: the first line of the input is the answer,
// the lines after it answer the continuation prompts (as standard input in
// command mode). Translation must end and return a length within its text,
// whatever the answer: assignments, strings, comments and continuations.
#include "io/io.hpp"
#include "support/dialogue_probe.hpp"
#include "support/qalto_test.hpp"

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::FILE* const nowhere = std::fopen("/dev/null", "w");
    qtest::reset_dialogue();
    io_stream_attach(IO_UNIT_STDOUT, nowhere, false);

    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t end = input.find('\n');
    std::string text = input.substr(0, end);
    const qtest::Answers continuation(end == std::string::npos ? "" : input.substr(end + 1));

    int length = static_cast<int>(text.size());
    int retstat = -9;
    std::int32_t status = STATUS_GOOD;
    io_translate(length, text, retstat, status);
    if (status == STATUS_GOOD && (length < 0 || static_cast<std::size_t>(length) > text.size())) __builtin_trap();
    return 0;
}
