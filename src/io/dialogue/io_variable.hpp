// The interactive definition of a variable.
#pragma once

#include <cstdint>

// The interactive definition of one variable: name, type and value.
void io_variable(std::int32_t& status);
