// The two terminal sub-menus of small calculations: the reverse-Polish
// calculator on complex numbers (a stack of 50, a memory, four registers,
// photon energy and wavelength, results handed to program variables) and
// the Bragg equation (d-spacing, two-theta angle, wavelength and energy).
// Owns their values, kept for the whole run. Angles are in degrees in the
// dialogue, with pi taken as QTO_PI.
#include "frame/qto.hpp"
#include "frame/qto_internal.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ops/diffraction/qto_geometry.hpp"

#include <array>
#include <cmath>

namespace {

using Complex = std::complex<float>;
using Complex64 = std::complex<double>;

constexpr int STACK_SIZE = 50;

struct CalculatorState {
    // Each element is a complex number in single precision; the stack holds at most STACK_SIZE of
    // them, and qto_pushstack drops the bottom one when it is full.
    std::array<Complex, STACK_SIZE> stack{};
    // Counts the elements held, so the top is stack[sp - 1]. CLEAR only sets it to 0 and leaves
    // the old values in place, where nothing reads them.
    int sp = 0; // the top element, 0 when empty
    Complex memory{};
    std::array<Complex, 4> registers{};
    // The number of the program variable last offered or defined by VARIABLE. The next VARIABLE
    // offers the one after it, starting again at 1 past the last.
    int variable_cursor = 0;
};

// Values shared by the three Bragg questions, kept in SI units. Each question offers the current
// value as its default, so the defaults below are what the first question shows.
struct BraggState {
    double d_spacing = 3.9e-9;     // metres
    // 0.34907 rad is shown as about 20 degrees in the dialogue.
    double two_theta = 0.34907;    // radians
    double wavelength = 1.540614e-10; // metres
};

// File-scope state that lives for the whole run; only qto_calculator_state_reset_for_tests puts it
// back to these defaults.
CalculatorState calc;
BraggState bragg;

// Trigonometric commands take and give degrees; this factor converts both ways: multiply to get
// radians, divide to get degrees.
constexpr double DEGREES_TO_RADIANS = static_cast<double>(QTO_PI) / 180.0;
constexpr double ANGSTROM = 1.0e-10;

// What a command does with the stack.
enum class Op {
    help, add, subtract, multiply, divide, reciprocal, absolute, acos, asin, atan, clear, cosine,
    sine, tangent, duplicate, push, pop, exchange, energy, wavelength, exponential, ln, log10,
    sqrt, power, integer, modulus, maximum, minimum, negation, pi, store, recall, memory, s1, s2,
    s3, s4, r1, r2, r3, r4, registers, stack, variable, exit
};

struct CalcCommand {
    const char* name;
    const char* help;
    // run_command refuses the command with a message, and leaves the stack untouched, when sp is
    // below this. That guarantees top() and lower() are valid whenever a command uses them.
    int needs;   // the least stack size
    // When true and the stack is not empty afterwards, run_command prints the new top as RESULT.
    bool result; // the top is written afterwards
    Op op;
};

// The dialogue matches answers against these names, then runs the first row whose name equals the
// matched command. Several names share one Op as synonyms. Order here is also the order of the
// help list.
constexpr CalcCommand calc_commands[] = {
    {"?", "?: List of available commands", 0, false, Op::help},
    {"+", "+: Add top two elements of stack", 2, true, Op::add},
    {"-", "-: Subtract lower element of stack from top element", 2, true, Op::subtract},
    {"*", "*: Multiply top two elements of stack", 2, true, Op::multiply},
    {"/", "/: Divide top element of stack by lower element", 2, true, Op::divide},
    {"1/X", "1/X: Reciprocal of top element of stack", 1, true, Op::reciprocal},
    {"ABSOLUTE", "ABSOLUTE: Modulus of top element of stack", 1, true, Op::absolute},
    {"ACOSINE", "ACOSINE: Arc cosine (degrees) of top element", 1, true, Op::acos},
    {"ARCCOSINE", "ARCCOSINE: Arc cosine (degrees) of top element", 1, true, Op::acos},
    {"ARCSINE", "ARCSINE: Arc sine (degrees) of top element", 1, true, Op::asin},
    {"ARCTANGENT", "ARCTANGENT: Arc tangent (degrees) of top element", 1, true, Op::atan},
    {"ASINE", "ASINE: Arc sine (degrees) of top element", 1, true, Op::asin},
    {"ATANGENT", "ATANGENT: Arc tangent (degrees) of top element", 1, true, Op::atan},
    {"ADDITION", "ADDITION: Add top two elements of stack", 2, true, Op::add},
    {"CLEAR", "CLEAR: Remove all elements from the stack", 0, false, Op::clear},
    {"COSINE", "COSINE: Cosine of top element (degrees)", 1, true, Op::cosine},
    {"DIVISION", "DIVISION: Divide top element of stack by lower element", 2, true, Op::divide},
    {"DUPLICATE", "DUPLICATE: Push a copy of the top element onto the stack", 1, false,
     Op::duplicate},
    {"ENERGY", "ENERGY: Convert wavelength (Angstroms) to energy (keV)", 1, true, Op::energy},
    {"EXCHANGE", "EXCHANGE: Swap top two elements of stack", 2, true, Op::exchange},
    {"EXIT", "EXIT: Leave the calculator", 0, false, Op::exit},
    {"EXPONENTIAL", "EXPONENTIAL: Exponential of top element", 1, true, Op::exponential},
    {"INTEGER", "INTEGER: Integer part of top element", 1, true, Op::integer},
    {"LN", "LN: Natural logarithm of top element", 1, true, Op::ln},
    {"LOGARITHM", "LOGARITHM: Logarithm to base 10 of top element", 1, true, Op::log10},
    {"MAXIMUM", "MAXIMUM: Larger of top two elements of stack", 2, true, Op::maximum},
    {"MEMORY", "MEMORY: Show the value in the memory", 0, false, Op::memory},
    {"MINIMUM", "MINIMUM: Smaller of top two elements of stack", 2, true, Op::minimum},
    {"MODULUS", "MODULUS: Remainder of top element divided by lower element", 2, true,
     Op::modulus},
    {"MULTIPLICATION", "MULTIPLICATION: Multiply top two elements of stack", 2, true,
     Op::multiply},
    {"NEGATION", "NEGATION: Change the sign of the top element", 1, true, Op::negation},
    {"PI", "PI: Push the value of pi onto the stack", 0, true, Op::pi},
    {"POP", "POP: Remove the top element from the stack", 0, true, Op::pop},
    {"POWER", "POWER: Raise lower element to the power of the top element", 2, true, Op::power},
    {"PUSH", "PUSH: Push a copy of the top element onto the stack", 0, false, Op::push},
    {"QUIT", "QUIT: Leave the calculator", 0, false, Op::exit},
    {"R1", "R1: Push register 1 onto the stack", 0, true, Op::r1},
    {"R2", "R2: Push register 2 onto the stack", 0, true, Op::r2},
    {"R3", "R3: Push register 3 onto the stack", 0, true, Op::r3},
    {"R4", "R4: Push register 4 onto the stack", 0, true, Op::r4},
    {"RECALL", "RECALL: Push the value in the memory onto the stack", 0, true, Op::recall},
    {"RECIPROCAL", "RECIPROCAL: Reciprocal of top element of stack", 1, true, Op::reciprocal},
    {"REGISTERS", "REGISTERS: Show the values of the four registers", 0, false, Op::registers},
    {"S1", "S1: Store top element in register 1", 1, false, Op::s1},
    {"S2", "S2: Store top element in register 2", 1, false, Op::s2},
    {"S3", "S3: Store top element in register 3", 3, false, Op::s3},
    {"S4", "S4: Store top element in register 4", 4, false, Op::s4},
    {"SINE", "SINE: Sine of top element (degrees)", 1, true, Op::sine},
    {"SQUARE ROOT", "SQUARE ROOT: Square root of top element", 1, true, Op::sqrt},
    {"SQRT", "SQRT: Square root of top element", 1, true, Op::sqrt},
    {"STACK", "STACK: Show the elements of the stack", 0, false, Op::stack},
    {"STORE", "STORE: Store the top element in the memory", 1, false, Op::store},
    {"SUBTRACTION", "SUBTRACTION: Subtract lower element of stack from top element", 2, true,
     Op::subtract},
    {"SYMBOL", "SYMBOL: (Same as the \"VARIABLE\" command)", 0, false, Op::variable},
    {"TANGENT", "TANGENT: Tangent of top element (degrees)", 1, true, Op::tangent},
    {"VARIABLE", "VARIABLE: Store real part of top element in a program variable", 0, false,
     Op::variable},
    {"WAVELENGTH", "WAVELENGTH: Convert energy (keV) to wavelength (Angstroms)", 1, true,
     Op::wavelength},
};
// The help list and the name table are sized by this count; the assert makes any added or removed
// row a compile error until the count is updated.
constexpr int NUM_CALC_COMMANDS = static_cast<int>(std::size(calc_commands));
static_assert(NUM_CALC_COMMANDS == 57);

// Precondition: sp >= 1. Writing through the reference changes the stack in place.
Complex& top()
{
    return calc.stack[static_cast<std::size_t>(calc.sp - 1)];
}

// Precondition: sp >= 2; the element just below the top.
Complex& lower()
{
    return calc.stack[static_cast<std::size_t>(calc.sp - 2)];
}

void push(Complex value)
{
    qto_pushstack(value, STACK_SIZE, calc.sp, calc.stack.data());
}

// Replaces the lower element by VALUE and pops the top.
void combine(Complex value)
{
    lower() = value;
    --calc.sp;
}

std::string pair_text(Complex value)
{
    // Both parts are printed in the format "(2(1pg14.7))" for RESULT, MEMORY, REGISTERS and STACK.
    return io_fmt("(2(1pg14.7))", {value.real(), value.imag()});
}

// A / B by dividing by the larger of B's parts first.
Complex divide(Complex a, Complex b)
{
    // The work is done in double and only the quotient is narrowed back to float.
    const double ar = a.real(), ai = a.imag(), br = b.real(), bi = b.imag();
    if (std::fabs(br) >= std::fabs(bi)) {
        const double ratio = bi / br, den = br + bi * ratio;
        return {static_cast<float>((ar + ai * ratio) / den),
                static_cast<float>((ai - ar * ratio) / den)};
    }
    const double ratio = br / bi, den = br * ratio + bi;
    return {static_cast<float>((ar * ratio + ai) / den),
            static_cast<float>((ai * ratio - ar) / den)};
}

// The complex library functions are run in double via wide() and brought back to the stack's float
// with narrow().
Complex narrow(Complex64 value)
{
    return {static_cast<float>(value.real()), static_cast<float>(value.imag())};
}

Complex64 wide(Complex value)
{
    return {value.real(), value.imag()};
}

// The real part of the top for a real-only command.
double real_only()
{
    std::int32_t status = STATUS_GOOD;
    if (top().imag() != 0.0f)
        io_write("WARNING: Imaginary part of number will be ignored for this operation", status);
    return top().real();
}

void set_top_real(double value)
{
    top() = Complex(static_cast<float>(value), 0.0f);
}

// The real part of the top becomes a program variable: an integer when it
// is one to within 1e-5 of its size, a real otherwise.
void to_variable(std::int32_t& status)
{
    int count = 0, retstat = 0, integer = 0, length = 0;
    std::string name = "#VALUE", string;
    char type = ' ';
    bool logical = false;
    float real = 0.0f;
    // Index 0 only asks how many variables exist, in COUNT.
    io_inq_varnum(0, count, retstat, name, type, integer, logical, real, length, string, status);
    if (count == 0) {
        name = "#VALUE";
    } else {
        // Example: with 3 variables and a cursor of 3, the next name offered is variable 1. The
        // name offered is only the default of the question.
        calc.variable_cursor = calc.variable_cursor >= count ? 1 : calc.variable_cursor + 1;
        io_inq_varnum(calc.variable_cursor, count, retstat, name, type, integer, logical, real,
                      length, string, status);
    }
    const std::string help[] = {"Enter name of internal variable to define"};
    const std::string error[] = {"Enter string"};
    io_inptoken(true, "ENTER VARIABLE NAME", 1, help, 1, error, 101, name, status);
    if (status != STATUS_GOOD) return;
    const double x = top().real();
    const double nearest = std::round(x);
    // Guards the cast to int below; values at or beyond the int range are stored as reals.
    const bool fits = std::fabs(nearest) < 2147483647.0;
    if (fits && (x == 0.0 || std::fabs(nearest - x) < 1.0e-5 * std::fabs(x)))
        io_set_variable(name, 'i', static_cast<int>(nearest), false, 0.0f, 0, "", retstat, status);
    else
        io_set_variable(name, 'r', 0, false, static_cast<float>(x), 0, "", retstat, status);
    // The cursor follows the name just set, so the next VARIABLE offers the variable after it.
    calc.variable_cursor = io_var_number(name, status);
}

// Runs one matched command; false when it leaves the calculator.
bool run_command(const CalcCommand& c, std::int32_t& status)
{
    if (calc.sp < c.needs) {
        io_write("Not enough operands for operator", status);
        return true;
    }
    bool result = c.result;
    switch (c.op) {
    case Op::help: {
        // Copies every help string, in table order, into one list for io_text.
        std::string lines[NUM_CALC_COMMANDS];
        for (int i = 0; i < NUM_CALC_COMMANDS; ++i) lines[i] = calc_commands[i].help;
        io_text(NUM_CALC_COMMANDS, lines, status);
        break;
    }
    case Op::add: combine(lower() + top()); break;
    // The order differs from ADDITION: the top minus the lower element, as the help text says.
    // DIVISION likewise divides the top by the lower. POWER raises the lower element to the top.
    case Op::subtract: combine(top() - lower()); break;
    case Op::multiply: combine(lower() * top()); break;
    case Op::divide: combine(divide(top(), lower())); break;
    case Op::reciprocal: top() = divide(Complex(1.0f, 0.0f), top()); break;
    case Op::absolute: set_top_real(std::abs(wide(top()))); break;
    // acos and asin of a real outside -1..1 give NaN; the argument is the real part only.
    case Op::acos: set_top_real(std::acos(real_only()) / DEGREES_TO_RADIANS); break;
    case Op::asin: set_top_real(std::asin(real_only()) / DEGREES_TO_RADIANS); break;
    case Op::atan: set_top_real(std::atan(real_only()) / DEGREES_TO_RADIANS); break;
    case Op::clear: calc.sp = 0; break;
    // COSINE and SINE keep complex arguments, whereas TANGENT uses only the real part.
    case Op::cosine: top() = narrow(std::cos(wide(top()) * DEGREES_TO_RADIANS)); break;
    case Op::sine: top() = narrow(std::sin(wide(top()) * DEGREES_TO_RADIANS)); break;
    case Op::tangent: set_top_real(std::tan(real_only() * DEGREES_TO_RADIANS)); break;
    case Op::duplicate: push(top()); break;
    case Op::push:
        // PUSH on an empty stack pushes zero; otherwise it acts as DUPLICATE, which needs one
        // operand.
        if (calc.sp == 0)
            push(Complex(0.0f, 0.0f));
        else
            push(top());
        break;
    case Op::pop:
        if (calc.sp == 0) {
            io_write("The stack is empty !", status);
            return true;
        }
        --calc.sp;
        // RESULT then shows the element now on top, and nothing when the pop emptied the stack.
        result = calc.sp > 0;
        break;
    case Op::exchange: std::swap(top(), lower()); break;
    case Op::energy:
    case Op::wavelength:
        if (top().real() == 0.0f) {
            io_write(c.op == Op::energy ? "WARNING: Wavelength cannot be 0.0"
                                        : "WARNING: Energy cannot be 0.0",
                     status);
            return true;
        }
        // One formula serves both directions, since QTO_HC divided by a value in either unit gives
        // the other. Only the real part is checked against 0; a nonzero imaginary part enters the
        // division.
        top() = divide(Complex(static_cast<float>(QTO_HC), 0.0f), top());
        break;
    case Op::exponential: top() = narrow(std::exp(wide(top()))); break;
    case Op::ln: top() = narrow(std::log(wide(top()))); break;
    case Op::log10: set_top_real(std::log10(real_only())); break;
    case Op::sqrt: top() = narrow(std::sqrt(wide(top()))); break;
    case Op::power: combine(narrow(std::pow(wide(lower()), wide(top())))); break;
    case Op::integer: set_top_real(std::trunc(top().real())); break;
    case Op::modulus: {
        // Both operands are truncated to integers first. Example: top 7.9, lower 3.2 gives fmod(7,
        // 3) = 1. The sign follows the top.
        const double divisor = std::trunc(lower().real());
        if (divisor == 0.0) {
            io_write("WARNING: The modulus with respect to 0 is not defined", status);
            return true;
        }
        combine(Complex(static_cast<float>(std::fmod(std::trunc(top().real()), divisor)), 0.0f));
        break;
    }
    // MAXIMUM and MINIMUM compare real parts and leave a real result, discarding both imaginary
    // parts.
    case Op::maximum: combine(Complex(std::max(lower().real(), top().real()), 0.0f)); break;
    case Op::minimum: combine(Complex(std::min(lower().real(), top().real()), 0.0f)); break;
    case Op::negation: top() = -top(); break;
    case Op::pi: push(Complex(QTO_PI, 0.0f)); break;
    case Op::store: calc.memory = top(); break;
    case Op::recall: push(calc.memory); break;
    case Op::memory: io_write("MEMORY: " + pair_text(calc.memory), status); break;
    case Op::s1: calc.registers[0] = top(); break;
    case Op::s2: calc.registers[1] = top(); break;
    case Op::s3: calc.registers[2] = top(); break;
    case Op::s4: calc.registers[3] = top(); break;
    case Op::r1: push(calc.registers[0]); break;
    case Op::r2: push(calc.registers[1]); break;
    case Op::r3: push(calc.registers[2]); break;
    case Op::r4: push(calc.registers[3]); break;
    case Op::registers:
        for (int i = 0; i < 4; ++i)
            io_write("REGISTER " + io_itoc(i + 1) + ": " +
                         pair_text(calc.registers[static_cast<std::size_t>(i)]),
                     status);
        break;
    case Op::stack:
        if (calc.sp == 0) io_write("The stack is empty", status);
        for (int i = 1; i <= calc.sp; ++i)
            io_write("Element " + io_fmt_i(i, 2) + " = " +
                         pair_text(calc.stack[static_cast<std::size_t>(i - 1)]),
                     status);
        break;
    case Op::variable:
        if (calc.sp == 0) {
            io_write("WARNING: No value is defined", status);
            return true;
        }
        to_variable(status);
        break;
    case Op::exit: return false;
    }
    // The result line is skipped after any failed status, so the message of that failure is not
    // followed by a stale result.
    if (result && status == STATUS_GOOD && calc.sp > 0)
        io_write("RESULT: " + pair_text(top()), status);
    return true;
}

// One answer of the calculator; false when it leaves.
bool calculator_cycle(std::int32_t& status)
{
    const std::string help[] = {
        "Enter a value to put it onto the stack or enter an operator to perform",
        "an operation on existing values on the stack. Enter ? for list of",
        "available operators and commands."};
    const std::string error[] = {"Enter valid text"};
    std::string answer;
    io_inpc(false, "ENTER VALUE OR OPERATOR", 3, help, 1, error, 2, answer, status);
    if (status != STATUS_GOOD) return true;
    std::string text(io_used(answer));
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return true;
    text.erase(0, first);
    // The single-character operators are turned into their word names before the tokens and the
    // command match are taken from the text.
    if (text == "+") text = "ADDITION";
    else if (text == "-") text = "SUBTRACTION";
    else if (text == "*") text = "MULTIPLICATION";
    else if (text == "/") text = "DIVISION";

    bool all = false;
    int count = 0;
    std::vector<std::string> tokens;
    io_tokens(text, 10, all, count, tokens, status);
    if (status != STATUS_GOOD || count == 0) return true;
    bool is_number = false;
    float re = 0.0f, im = 0.0f;
    // A first token that reads as a number makes the whole answer a value. The second token, if it
    // is numeric, gives the imaginary part. Example: "3 4" pushes (3,4), and "3 X" pushes (3,0).
    io_toktr(tokens[0], is_number, re, status);
    if (is_number) {
        bool ok = false;
        if (count >= 2) io_toktr(tokens[1], ok, im, status);
        if (!ok) im = 0.0f;
        push(Complex(re, im));
        return true;
    }

    // Built once on the first call, from the table's names in table order.
    static const std::array<std::string, NUM_CALC_COMMANDS> names = [] {
        std::array<std::string, NUM_CALC_COMMANDS> n;
        for (int i = 0; i < NUM_CALC_COMMANDS; ++i)
            n[static_cast<std::size_t>(i)] = calc_commands[i].name;
        return n;
    }();
    int retstat = 0;
    std::string command;
    io_command(text, NUM_CALC_COMMANDS, NUM_CALC_COMMANDS, names.data(), retstat, command, status);
    if (status != STATUS_GOOD) return true;
    // -1 means no name matches the answer; -2 means it matches more than one name.
    if (retstat == -1) {
        const std::string lines[] = {
            "WARNING: Entered text does not correspond to any of the available choices.",
            "Please enter a command from the menu."};
        io_text(2, lines, status);
        return true;
    }
    if (retstat == -2) {
        io_write("WARNING: Entered command is ambiguous. Please enter more letters.", status);
        return true;
    }
    // Only the first row with the matched name runs, even where other rows share its Op.
    for (const CalcCommand& c : calc_commands)
        if (command == c.name) return run_command(c, status);
    io_write("WARNING: Unknown command, please enter new command", status);
    return true;
}

} // namespace

void qto_calculator_state_reset_for_tests()
{
    calc = CalculatorState{};
    bragg = BraggState{};
}

// Example: with max 50 and sp 50, elements 2..50 move down one place, the bottom element is lost,
// sp stays 50, and VALUE becomes element 50. max below 1 pushes nothing.
void qto_pushstack(Complex value, int max, int& sp, Complex stack[])
{
    if (max < 1) return;
    if (sp < max) {
        ++sp;
    } else {
        for (int i = 1; i < max; ++i) stack[i - 1] = stack[i];
        sp = max;
    }
    stack[sp - 1] = value;
}

void qto_calculator(std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_CALCULATOR V0.9 ")) return;
    // Each answer is handled inside the loop; the calculator is left only on EXIT or QUIT, or when
    // gs_inp_reset returns false after a failed status.
    while (true) {
        const bool go_on = calculator_cycle(status);
        // An escape status is handed to st_def_system before the check below, so it is handled
        // like any other failed status.
        if (status == STATUS_ESCAPE) st_def_system(status);
        if (status != STATUS_GOOD) {
            st_out(status);
            if (!gs_inp_reset(false, status)) return;
        }
        if (!go_on) return;
    }
}

namespace {

// The wavelength question the diffraction dialogues share (Angstrom, or
// 0.0 for an energy in keV). WAVELENGTH in metres.
void inp_wavelength(double& wavelength, std::int32_t& status)
{
    // The value passes through float both ways, and BRAGG.wavelength changes only when the
    // question succeeds.
    float metres = static_cast<float>(wavelength);
    qto_inp_wavelength(false, metres, status);
    if (status == STATUS_GOOD) wavelength = metres;
}

void inp_two_theta(std::int32_t& status)
{
    const std::string help[] = {"Enter two theta angle in degrees"};
    const std::string error[] = {"Must be valid real number"};
    float degrees = static_cast<float>(bragg.two_theta / DEGREES_TO_RADIANS);
    // Accepted range 0 to 180 degrees. The answer is stored back in radians.
    io_inpr(true, 0.0f, 180.0f, true, "TWO THETA ANGLE (Degrees)", 1, help, 1, error, degrees,
            status);
    if (status == STATUS_GOOD) bragg.two_theta = degrees * DEGREES_TO_RADIANS;
}

void inp_d_spacing(std::int32_t& status)
{
    const std::string help[] = {"Enter d-spacing in Anstroms (1 Angstrom = 0.1nm)"};
    const std::string error[] = {"Must be valid real number"};
    float angstrom = static_cast<float>(bragg.d_spacing / ANGSTROM);
    // Accepted range 0.001 to 1000000 Angstrom, stored in metres.
    io_inpr(true, 0.001f, 1000000.0f, true, "D-SPACING (Angstroms)", 1, help, 1, error, angstrom,
            status);
    if (status == STATUS_GOOD) bragg.d_spacing = angstrom * ANGSTROM;
}

void d_spacing(QtoCall& c)
{
    inp_wavelength(bragg.wavelength, c.status);
    inp_two_theta(c.status);
    // One check after both questions: nothing is computed if either failed.
    if (c.status != STATUS_GOOD) return;
    // d = lambda / (2 sin theta), with theta half the stored angle. With the defaults, 1.540614
    // Angstrom and 20 degrees: 1.540614 / (2 * 0.173648) = 4.4360 Angstrom. The result is printed
    // but not kept in BRAGG.
    const double d = bragg.wavelength / (2.0 * std::sin(bragg.two_theta / 2.0));
    io_write("INFO: D-spacing (Angstroms) = " + io_fmt_f(d / ANGSTROM, 12, 5), c.status);
}

void two_theta(QtoCall& c)
{
    inp_wavelength(bragg.wavelength, c.status);
    inp_d_spacing(c.status);
    if (c.status != STATUS_GOOD) return;
    // If the wavelength is more than twice the d-spacing, the argument of asin is above 1 and the
    // stored angle becomes NaN.
    bragg.two_theta = 2.0 * std::asin(bragg.wavelength / (2.0 * bragg.d_spacing));
    io_write("INFO: Two theta angle (Degrees) = " + io_fmt_f(bragg.two_theta / DEGREES_TO_RADIANS, 12, 5), c.status);
}

void wavelength(QtoCall& c)
{
    inp_d_spacing(c.status);
    inp_two_theta(c.status);
    if (c.status != STATUS_GOOD) return;
    bragg.wavelength = 2.0 * bragg.d_spacing * std::sin(bragg.two_theta / 2.0);
    const double angstrom = bragg.wavelength / ANGSTROM;
    io_write("INFO: Wavelength (Angstroms) = " + io_fmt_f(angstrom, 12, 5), c.status);
    // The energy is QTO_HC divided by the wavelength in Angstrom, the same conversion as the
    // calculator's ENERGY command.
    io_write("INFO: Energy (keV) = " + io_fmt_f(QTO_HC / angstrom, 12, 5), c.status);
}

// The fourth field of each row names another row or is QTO_NEXT_SAME, and the fifth is the handler
// called with the menu's QtoCall.
constexpr QtoMenuRow bragg_rows[] = {
    {"D-SPACING", "D-SPACING: Calculate D-spacing from two theta angle/ wavelength", NEED_NOTHING,
     "TWO THETA ANGLE", d_spacing},
    {"EXIT", "EXIT: Return to main menu", NEED_NOTHING, QTO_NEXT_SAME, qto_menu_exit},
    {"QUIT", "QUIT: Return to main menu", NEED_NOTHING, QTO_NEXT_SAME, qto_menu_exit},
    {"TWO THETA ANGLE", "TWO THETA ANGLE: 2 theta angle from d-spacing/ wavelength", NEED_NOTHING, "D-SPACING",
     two_theta},
    {"WAVELENGTH/ENERGY", "WAVELENGTH/ENERGY: Calculate from d-spacing/ 2 theta angle", NEED_NOTHING, "D-SPACING",
     wavelength},
};
const QtoMenuEntry bragg_equation_entry{"BRAGG EQUATION", bragg_rows};

} // namespace

void qto_bragg(std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_BRAGG V0.4 ")) return;
    const std::string error[] = {"Enter one of the available commands"};
    QtoMenu menu;
    menu.title = "Bragg equation sub-menu: ENTER COMMAND";
    menu.rows = bragg_rows;
    menu.presenter = QtoPresenter::terminal;
    menu.escape_resets = false;
    // The prompt starts at D-SPACING, and the menu is shown as terminal text like the calculator's
    // prompts.
    menu.ask_reset = true;
    menu.start = "D-SPACING";
    menu.errors = error;
    std::string display_type;
    qto_menu_run_own(menu, nullptr, false, display_type, status);
}
