// Number and text forms: values written as the short texts that prompts,
// defaults, stored keys and labels show, and tokens read back as values.
// The conversions report failure only through SUCCESS (or CONVERTED); they
// never change STATUS and never write a message.
#pragma once

#include "io/io_toktx.hpp"  // text to values
#include "io/io_totext.hpp" // values to text
