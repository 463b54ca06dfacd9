// The interactive definition of a variable: its name, its type from a
// keyboard menu and its value. Owns the position of the variable defined
// last, from which the next definition proposes the following one.
#include "io/dialogue/io_variable.hpp"
#include "io/dialogue/io_variables.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/dialogue/io_questions.hpp"
#include "io/io_internal.hpp"
#include "io/io_status.hpp"

#include <array>

namespace {

// Keeps state between calls to io_variable; its only field is the table position that the next
// definition steps on from.
struct IoVariableDialogue {
    int last = 0; // table position of the variable defined last
};
// The single instance that io_variable reads and updates and that io_variable_reset_for_tests
// clears.
IoVariableDialogue dialogue;

// One entry of the type menu: the item text shown, its help line and the type letter it stands
// for.
struct TypeItem {
    const char* item;
    const char* help;
    char type;
};

// The menu order of the items passed to io_menu; several items give the same letter ('l', 'r' and
// 's' each appear twice).
constexpr std::array<TypeItem, 7> type_items = {{
    {"BOOLEAN VALUE", "BOOLEAN VALUE: (Same as \"LOGICAL (BOOLEAN) VALUE\")", 'l'},
    {"CHARACTER STRING VALUE", "CHARACTER STRING VALUE: Alpha-numeric character string value", 's'},
    {"FLOATING POINT (REAL) VALUE", "FLOATING POINT (REAL) VALUE: Floating point value", 'r'},
    {"INTEGER VALUE", "INTEGER VALUE: Store as an integer value", 'i'},
    {"LOGICAL (BOOLEAN) VALUE", "LOGICAL (BOOLEAN) VALUE: Logical \"true\" or \"false\" value", 'l'},
    {"REAL VALUE", "REAL VALUE: (Same as \"FLOATING POINT (REAL) VALUE\")", 'r'},
    {"STRING VALUE", "STRING VALUE: (Same as \"CHARACTER STRING VALUE\")", 's'},
}};

// The menu item that shows a type letter; empty for 'u' and '*'.
std::string item_of(char type)
{
    // The returned text is used as the menu default and later compared, as text, with the chosen
    // item.
    switch (type) {
    case 's': return "CHARACTER STRING VALUE";
    case 'r': return "FLOATING POINT (REAL) VALUE";
    case 'i': return "INTEGER VALUE";
    case 'l': return "LOGICAL (BOOLEAN) VALUE";
    default: return {};
    }
}

// Looks the item up by exact text; text that matches no item gives 's'.
char type_of(std::string_view item)
{
    for (const TypeItem& t : type_items)
        if (item == t.item) return t.type;
    return 's';
}

} // namespace

// With last at 0, the next io_variable call proposes table entry 1.
void io_variable_reset_for_tests()
{
    dialogue = IoVariableDialogue{};
}

void io_variable(std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_VARIABLE V0.3 ")) return;

    // The proposed name: "#IN", or the entry after the one defined last.
    int count = 0;
    int retstat = 0;
    std::string name = "#IN";
    char type = 0;
    int integer = 0;
    bool logical = false;
    float real = 0.0f;
    int length = 0;
    std::string string;
    // Position 0 is used here only to learn COUNT, the number of entries in the table.
    io_inq_varnum(0, count, retstat, name, type, integer, logical, real, length, string, status);
    if (count > 0) {
        // Steps to the next entry and wraps to the first. With COUNT 3: last 0 gives 1, last 1
        // gives 2, and last 3 gives 1.
        dialogue.last = dialogue.last >= count ? 1 : dialogue.last + 1;
        // Fills NAME and the value fields from that entry, so its name becomes the proposed
        // default.
        io_inq_varnum(dialogue.last, count, retstat, name, type, integer, logical, real, length, string, status);
    }

    {
        const std::string help[] = {"Enter name of internal variable to define"};
        const std::string error[] = {"Enter string"};
        io_inptoken(true, "ENTER NAME OF VARIABLE", 1, help, 1, error, 101, name, status);
        if (status != STATUS_GOOD) return;
    }

    // A defined variable offers its type and value as the defaults.
    int found = 1;
    // FOUND 0 means the name is defined; its current type and value then replace the fields and
    // serve as defaults.
    io_inq_variable(name, found, type, integer, logical, real, length, string, status);
    const bool defined = found == 0;
    // No type default is offered for an undefined name or for a type letter without a menu item
    // ('u', '*').
    std::string command = defined ? item_of(type) : std::string();
    const bool type_default = !command.empty();
    if (type_default) io_write("INFO: Data type is: " + command, status);

    std::array<std::string, type_items.size()> items;
    std::array<std::string, type_items.size()> helps;
    for (std::size_t i = 0; i < type_items.size(); ++i) {
        items[i] = type_items[i].item;
        helps[i] = type_items[i].help;
    }
    const std::string menu_error[] = {"Choice one of the available data types"};
    const int n = static_cast<int>(items.size());
    // A copy is kept because io_menu overwrites COMMAND with the chosen item.
    const std::string offered = command;
    io_menu(type_default, "ENTER DATA TYPE OF VARIABLE", n, helps.data(), 1, menu_error, n, n, items.data(),
            command, status);
    if (status != STATUS_GOOD) return;
    const char new_type = type_of(command);

    // Another item than the offered one (or another type than that of an
    // untyped symbol or a variable without value) makes a new variable.
    bool value_default = defined && type_default;
    // The first test compares item text, not letters. The second test is true for every defined
    // name without a type default, since new_type is always 's', 'r', 'i' or 'l'.
    if ((type_default && command != offered) || (defined && !type_default && new_type != type)) {
        io_write("WARNING: Data type has been changed !", status);
        int removed = 0;
        // After removal no value default is offered.
        io_unset_variable(name, removed, status);
        value_default = false;
    }

    switch (new_type) {
    case 's': {
        const std::string help[] = {"Enter character string value for variable to define"};
        const std::string error[] = {"Enter string"};
        // Clears LENGTH so that no earlier text is offered as the initial answer.
        if (!value_default) length = 0;
        io_inps(value_default, "ENTER CHARACTER STRING", 1, help, 1, error, 1, length, string, status);
        break;
    }
    case 'r': {
        const std::string help[] = {"Enter floating point value for variable"};
        const std::string error[] = {"Enter valid floating point value"};
        io_inpr(false, 0.0f, 0.0f, value_default, "ENTER FLOATING POINT VALUE", 1, help, 1, error, real, status);
        break;
    }
    case 'i': {
        const std::string help[] = {"Enter integer value for variable"};
        const std::string error[] = {"Enter valid integer value"};
        io_inpi(false, 0, 0, value_default, "ENTER INTEGER VALUE", 1, help, 1, error, integer, status);
        break;
    }
    // type_of gives only 's', 'r', 'i' or 'l', so this branch handles 'l'.
    default: {
        const std::string help[] = {"Enter logical/boolean value for variable"};
        const std::string error[] = {"Enter \"YES\" or \"NO\""};
        io_inpl(false, false, false, value_default, "ENTER LOGICAL (BOOLEAN) VALUE", 1, help, 1, error, logical,
                status);
        break;
    }
    }
    if (status != STATUS_GOOD) return;

    io_set_variable(name, new_type, integer, logical, real, length, string, retstat, status);
    // RETSTAT 1 means the table is full; 2 or 3 means the string store ran out of space.
    if (retstat == 1) {
        io_write("WARNING: Variable could not be defined as variable table is full", status);
    } else if (retstat == 2 || retstat == 3) {
        io_write("WARNING: Variable improperly defined owing to insufficient space in", status);
        io_write("         character string store", status);
    }
    // The position is recorded even after a warning, and the next call proposes the entry after
    // it.
    dialogue.last = io_var_number(name, status);
}
