// Fuzz entry: format recognition of any file under names whose extensions
// take the content tests (Bruker frames, ".img", ".kvz"); the format menu,
// when reached, is answered "CANCEL".
#include "fuzz_input.hpp"

#include "fio/fio_front.hpp"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::write_input(data, size);
    for (const char* extension : {".001", ".img", ".kvz"}) {
        const std::string name = fuzz::input_path() + extension;
        if (std::rename(fuzz::input_path().c_str(), name.c_str()) != 0) return 0;
        {
            fuzz::Dialogue dialogue("CANCEL\n");
            std::string file_name = name;
            std::string format;
            int retstat = 0;
            std::int32_t status = STATUS_GOOD;
            fio_file_type(file_name, retstat, format, status);
        }
        std::rename(name.c_str(), fuzz::input_path().c_str());
    }
    return 0;
}
