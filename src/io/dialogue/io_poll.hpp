// Whether an answer waits: for the menus that poll instead of waiting.
#pragma once

// Whether the next answer can be taken without waiting: false only while
// the answers come from standard input in command mode (no input macro
// open, the current line used up) and neither a line nor the end of the
// input is waiting there. A menu that polls asks it before it reads.
bool io_answer_waiting();
