// The graphical correction chain on small arrays, on the recording window
// with the form answered in command mode: each step alone and together
// against values computed here, the kept choices and their keys, CANCEL,
// a flat field with a zero pixel, correction images of another size, and
// the spline step with its exchange of data and memory.
#include "corrections_fixture.hpp"

#include "fio/fio.hpp"
#include "gs/widgets/widget_fixture.hpp"
#include "io/io_constants.hpp"

#include <algorithm>
#include <functional>
#include <numeric>

namespace {

constexpr int XMAX = 8, YMAX = 6; // the arrays
constexpr int NX = 6, NY = 5;     // the defined data

float image_value(int i, int j) { return 100.0f + static_cast<float>(i) + 10.0f * static_cast<float>(j); }
float dark_value(int i, int j) { return static_cast<float>(i + j); }
float flat_value(int i, int) { return i % 2 == 0 ? 0.5f : 2.0f; }

class Chain : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        prepare();
    }
    // Fresh choices, database, arrays and window log for a test or a case.
    void prepare()
    {
        fresh();
        clear_logs();
        status = STATUS_GOOD;
        for (auto* v : {&data, &vars, &mdata, &mvars}) v->assign(XMAX * YMAX, 0.0f);
        for (auto* v : {&xaxis, &mxaxis}) v->assign(XMAX, 0.0f);
        for (auto* v : {&yaxis, &myaxis}) v->assign(YMAX, 0.0f);
        for (int j = 1; j <= YMAX; ++j)
            for (int i = 1; i <= XMAX; ++i) data[at(i, j)] = image_value(i, j);
        for (int i = 0; i < XMAX; ++i) xaxis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
        for (int j = 0; j < YMAX; ++j) yaxis[static_cast<std::size_t>(j)] = static_cast<float>(j) + 0.5f;
        std::fill(mdata.begin(), mdata.end(), -5.0f);
        cur = {};
        cur.defined = true;
        cur.xnumdat = NX;
        cur.ynumdat = NY;
        cur.xstrelm = cur.ystrelm = 1;
        cur.xendelm = NX;
        cur.yendelm = NY;
        cur.title = "image";
        cur.x_pixel_size = cur.y_pixel_size = 5.0e-5f;
        cur.data = data.data();
        cur.variances = vars.data();
        cur.xaxis = xaxis.data();
        cur.yaxis = yaxis.data();
        mem = {};
        mem.data = mdata.data();
        mem.variances = mvars.data();
        mem.xaxis = mxaxis.data();
        mem.yaxis = myaxis.data();
        dark = write_image("dark.qto", NX, NY, dark_value);
        flat = write_image("flat.qto", NX, NY, flat_value);
    }
    void TearDown() override
    {
        qto_gui_correction_reset_for_tests();
        WidgetTest::TearDown();
    }
    // A fresh database and chain, without the waits.
    void fresh()
    {
        qtest::reset_dialogue();
        qto_gui_correction_reset_for_tests();
        qto_gui_correction_pauses_for_tests(false);
    }
    static std::size_t at(int i, int j) { return static_cast<std::size_t>((j - 1) * XMAX + (i - 1)); }

    // A ".qto" image of NX_ by NY_ pixels of F(i, j).
    std::string write_image(const std::string& name, int nx, int ny, const std::function<float(int, int)>& f)
    {
        const std::string file = dir.file(name);
        std::vector<float> values(static_cast<std::size_t>(nx * ny)), x(static_cast<std::size_t>(nx)),
            y(static_cast<std::size_t>(ny));
        for (int j = 1; j <= ny; ++j)
            for (int i = 1; i <= nx; ++i) values[static_cast<std::size_t>((j - 1) * nx + i - 1)] = f(i, j);
        for (int i = 0; i < nx; ++i) x[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
        for (int j = 0; j < ny; ++j) y[static_cast<std::size_t>(j)] = static_cast<float>(j) + 0.5f;
        qtest::Answers answers(file + "\n");
        qtest::TerminalCapture terminal;
        int retstat = -9;
        std::int32_t s = STATUS_GOOD;
        fio_out_qalto(false, "", nx, ny, 1, 1, nx, ny, x.data(), y.data(), values.data(), nullptr, name, "X", "Y",
                      "Z", false, 1.0e-4f, 1.0e-4f, retstat, s);
        EXPECT_EQ(s, STATUS_GOOD);
        return file;
    }

    // Runs the chain on the answers ANSWERS.
    void run_chain(const std::string& answers)
    {
        qtest::Answers in(answers);
        qtest::TerminalCapture terminal;
        qto_gui_correction(true, true, XMAX, YMAX, cur, mem, status);
        out = terminal.text();
    }
    // How often the window showed TEXT.
    static long shown(const std::string& text)
    {
        return std::count_if(window().begin(), window().end(), [&](const std::string& l) {
            return l.rfind("text ", 0) == 0 && l.find(text) != std::string::npos;
        });
    }
    static bool lkey(const char* key, bool fallback)
    {
        int retstat = 0;
        std::int32_t s = STATUS_GOOD;
        io_inq_lkeyvalue(key, fallback, retstat, s);
        return fallback;
    }
    static std::string key(const char* name)
    {
        std::string value;
        int len = 0, retstat = 0;
        std::int32_t s = STATUS_GOOD;
        io_inq_keyvalue(name, len, value, retstat, s);
        return retstat == 0 ? value.substr(0, static_cast<std::size_t>(len)) : "(absent)";
    }
    // Every pixel of the defined data against EXPECTED; pixels outside the
    // defined data are never touched.
    void expect_data(const std::function<float(int, int)>& expected) const
    {
        for (int j = 1; j <= YMAX; ++j)
            for (int i = 1; i <= XMAX; ++i) {
                const bool inside = i <= cur.xnumdat && j <= cur.ynumdat;
                EXPECT_FLOAT_EQ(data[at(i, j)], inside ? expected(i, j) : image_value(i, j)) << i << "," << j;
            }
    }

    QtoDataSet cur, mem;
    std::vector<float> data, vars, mdata, mvars, xaxis, yaxis, mxaxis, myaxis;
    std::string dark, flat, out;
};

std::string dark_on(const std::string& file) { return "DARK CURRENT\nYES\nDC FILE\n" + file + "\n"; }
std::string flat_on(const std::string& file) { return "FLAT-FIELD\nYES\nFF FILE\n" + file + "\n"; }
const std::string SCALE_ON = "FF SCALE\nYES\nFF MULTIPLIER\n10\n";

// Each step alone and the steps together: the data over the defined extent
// and what the memory is left holding.
TEST_F(Chain, StepsAloneAndTogether)
{
    enum Memory { untouched, holds_dark, holds_flat };
    struct Case {
        const char* name;
        std::string answers;
        std::function<float(int, int)> expected;
        Memory memory;
    };
    const Case cases[] = {
        {"none", "O.K.\n", image_value, untouched},
        {"dark", dark_on(dark) + "O.K.\n", [](int i, int j) { return image_value(i, j) - dark_value(i, j); },
         holds_dark},
        {"flat", flat_on(flat) + "O.K.\n", [](int i, int j) { return image_value(i, j) / flat_value(i, j); },
         holds_flat},
        {"scale without flat", SCALE_ON + "O.K.\n", image_value, untouched},
        {"flat and scale", flat_on(flat) + SCALE_ON + "O.K.\n",
         [](int i, int j) { return image_value(i, j) / flat_value(i, j) * 10.0f; }, holds_flat},
        {"all", dark_on(dark) + flat_on(flat) + SCALE_ON + "O.K.\n",
         [](int i, int j) { return (image_value(i, j) - dark_value(i, j)) / flat_value(i, j) * 10.0f; },
         holds_flat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare();
        run_chain(c.answers);
        ASSERT_EQ(status, STATUS_GOOD) << out;
        EXPECT_EQ(cur.data, data.data());
        EXPECT_EQ(std::vector<int>({cur.xnumdat, cur.ynumdat, cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm}),
                  std::vector<int>({NX, NY, 1, 1, NX, NY}));
        expect_data(c.expected);
        EXPECT_EQ(mem.defined, c.memory != untouched);
        if (c.memory == untouched) {
            EXPECT_EQ(mdata[at(1, 1)], -5.0f);
            continue;
        }
        EXPECT_EQ(std::vector<int>({mem.xnumdat, mem.ynumdat, mem.xendelm, mem.yendelm}),
                  std::vector<int>({NX, NY, NX, NY}));
        const auto& f = c.memory == holds_dark ? dark_value : flat_value;
        EXPECT_EQ(mdata[at(3, 2)], f(3, 2));
        EXPECT_EQ(mdata[at(NX, NY)], f(NX, NY));
    }
}

// O.K. stores the eight choices; the next form starts from them, and a
// value in the database wins over the one kept. CANCEL stores nothing and
// changes nothing.
TEST_F(Chain, ChoicesAreKeptAndStored)
{
    run_chain("CANCEL\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(key("DARK_CURRENT_FILE"), "(absent)");
    expect_data(image_value);
    EXPECT_FALSE(mem.defined);

    run_chain(dark_on(dark) + SCALE_ON + "SD FILE\n" + dir.file("none.spline") + "\nO.K.\n");
    ASSERT_EQ(status, STATUS_GOOD) << out;
    EXPECT_TRUE(lkey("DARK_CURRENT_CORRECTION", false));
    EXPECT_EQ(key("DARK_CURRENT_FILE"), dark);
    EXPECT_FALSE(lkey("FF_CORRECTION", true));
    EXPECT_EQ(key("FF_FILE"), "flat_field.bin");
    EXPECT_TRUE(lkey("FF_SCALE", false));
    EXPECT_EQ(key("FF_SCALER"), "10");
    EXPECT_FALSE(lkey("SD_CORRECTION", true));
    EXPECT_EQ(key("SD_FILE"), dir.file("none.spline"));

    // The kept choices subtract the dark image a second time.
    run_chain("O.K.\n");
    ASSERT_EQ(status, STATUS_GOOD) << out;
    expect_data([](int i, int j) { return image_value(i, j) - 2.0f * dark_value(i, j); });

    int retstat = 0;
    io_set_lkeyvalue("DARK_CURRENT_CORRECTION", false, retstat, status);
    run_chain("O.K.\n");
    ASSERT_EQ(status, STATUS_GOOD) << out;
    expect_data([](int i, int j) { return image_value(i, j) - 2.0f * dark_value(i, j); });
}

// A flat-field pixel of 0 gives the division marker there and the
// mathematics status, which ends the chain: no scaling, no spline step.
TEST_F(Chain, FlatFieldZeroPixelEndsTheChain)
{
    flat = write_image("zero.qto", NX, NY, [](int i, int j) { return i == 2 && j == 3 ? 0.0f : flat_value(i, j); });
    const std::string spline = dir.file("shift.spline");
    corrtest::write_file(spline, corrtest::shift_file_text());
    run_chain(flat_on(flat) + SCALE_ON + "SPATIAL DIS.\nYES\nSD FILE\n" + spline + "\nO.K.\n");
    EXPECT_EQ(status, ST_MA + 1003);
    EXPECT_EQ(cur.data, data.data());
    expect_data([](int i, int j) {
        return i == 2 && j == 3 ? QTO_DIVIDE_BY_ZERO : image_value(i, j) / flat_value(i, j);
    });
}

// A smaller correction image shrinks the data's extent (and a region that
// reached beyond it) to its own and is applied there; a larger one is not
// applied; a file that cannot be read is skipped and the chain goes on.
TEST_F(Chain, CorrectionImagesOfAnotherSize)
{
    struct Case {
        const char* name;
        int nx, ny;      // of the dark image; 0: no such file
        bool flat_too;
        std::vector<int> after; // extent and region of the data
        bool applied;
        const char* warning;
    };
    const Case cases[] = {
        {"smaller", 4, 3, false, {4, 3, 2, 2, 4, 3}, true, nullptr},
        {"wider", 7, 5, false, {NX, NY, 2, 2, 5, 5}, false, "DARK CURRENT IMAGE LARGER THAN THE DATA:"},
        {"higher", 6, 6, false, {NX, NY, 2, 2, 5, 5}, false, "DARK CURRENT IMAGE LARGER THAN THE DATA:"},
        {"missing, then flat", 0, 0, true, {NX, NY, 2, 2, 5, 5}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare();
        cur.xstrelm = cur.ystrelm = 2;
        cur.xendelm = 5;
        const std::string file =
            c.nx > 0 ? write_image("other.qto", c.nx, c.ny, dark_value) : dir.file("missing.qto");
        run_chain(dark_on(file) + (c.flat_too ? flat_on(flat) : "") + "O.K.\n");
        ASSERT_EQ(status, STATUS_GOOD) << out;
        EXPECT_EQ(std::vector<int>({cur.xnumdat, cur.ynumdat, cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm}),
                  c.after);
        // Pixels beyond the new extent keep their values.
        for (int j = 1; j <= YMAX; ++j)
            for (int i = 1; i <= XMAX; ++i) {
                float expected = image_value(i, j);
                if (i <= cur.xnumdat && j <= cur.ynumdat) {
                    if (c.applied) expected -= dark_value(i, j);
                    if (c.flat_too) expected /= flat_value(i, j);
                }
                EXPECT_FLOAT_EQ(data[at(i, j)], expected) << i << "," << j;
            }
        if (c.warning != nullptr) {
            EXPECT_EQ(shown(c.warning), 1);
        }
        // The memory holds what was read last, with its own extent.
        EXPECT_EQ(mem.defined, c.nx > 0 || c.flat_too);
        if (c.nx > 0) {
            EXPECT_EQ(std::vector<int>({mem.xnumdat, mem.ynumdat}), std::vector<int>({c.nx, c.ny}));
        }
    }
}

// The spline step corrects into the memory and exchanges: the corrected
// image is the current data with the spline's pixel sizes, the image
// before the step (here dark-subtracted) is the memory, both defined, and
// the shift by one pixel keeps the total.
TEST_F(Chain, SplineStepEndsWithTheExchange)
{
    const std::string spline = dir.file("shift.spline");
    corrtest::write_file(spline, corrtest::shift_file_text());
    run_chain(dark_on(dark) + "SPATIAL DIS.\nYES\nSD FILE\n" + spline + "\nO.K.\n");
    ASSERT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(cur.data, static_cast<void*>(mdata.data()));
    EXPECT_EQ(mem.data, static_cast<void*>(data.data()));
    EXPECT_TRUE(cur.defined);
    EXPECT_TRUE(mem.defined);
    EXPECT_EQ(mem.x_pixel_size, 5.0e-5f);
    EXPECT_FLOAT_EQ(cur.x_pixel_size, 1.0e-4f);
    EXPECT_EQ(cur.title, "image");
    EXPECT_EQ(std::vector<int>({mem.xnumdat, mem.ynumdat, mem.xendelm, mem.yendelm}),
              std::vector<int>({NX, NY, NX, NY}));
    double before = 0.0, after = 0.0;
    for (int j = 1; j <= NY; ++j)
        for (int i = 1; i <= NX; ++i) {
            EXPECT_FLOAT_EQ(data[at(i, j)], image_value(i, j) - dark_value(i, j));
            before += data[at(i, j)];
        }
    for (float v : mdata) after += v;
    EXPECT_NEAR(after, before, 1.0e-3 * before);
    EXPECT_GE(shown("CORRECTION COMPLETE"), 1);
}

// Spline files that cannot be used are warned about and end the chain;
// the dark step already done stays applied and nothing is exchanged.
TEST_F(Chain, SplineFileProblemsEndTheChain)
{
    const std::string not_spline = dir.file("text.spline");
    corrtest::write_file(not_spline, "NOT A SPLINE FILE\n");
    struct Case {
        std::string file;
        const char* warning;
    };
    const Case cases[] = {{not_spline, "WRONG TYPE OF FILE"}, {dir.file("missing.spline"), "PROBLEM OPENNING FILE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        prepare();
        run_chain(dark_on(dark) + "SPATIAL DIS.\nYES\nSD FILE\n" + c.file + "\nO.K.\n");
        EXPECT_EQ(status, STATUS_GOOD) << out;
        EXPECT_EQ(shown(c.warning), 1);
        EXPECT_EQ(cur.data, data.data());
        expect_data([](int i, int j) { return image_value(i, j) - dark_value(i, j); });
    }
}

// Without memory arrays the chain only says so.
TEST_F(Chain, WithoutMemoryArraysNothingHappens)
{
    mem = {};
    const QtoDataSet before = cur;
    run_chain(dark_on(dark) + "O.K.\n");
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(shown("MEMORY DOES NOT EXIST"), 1);
    EXPECT_TRUE(cur == before);
    expect_data(image_value);
}

} // namespace
