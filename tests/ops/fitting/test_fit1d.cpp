// The multiple 1-D fit on the recording window: the click set-up replayed
// from a macro (menu choices, clicked points, typed orders), the feature
// evaluation, the constraint pages, the row loop with its vectors and
// memory rows, the report and the live display.
#include "gs/widgets/widget_fixture.hpp"
#include "support/qalto_test.hpp"

#include "ma/ma.hpp"
#include "ops/fitting/qto_fit1d.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr int NX = 64;
constexpr int NY = 20;

class Fit1d : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        qto_lsqvorninc_reset_for_tests();
        for (int i = 0; i < NX; ++i) axis.push_back(static_cast<float>(i) + 0.5f);
        for (int j = 0; j < NY; ++j) yaxis.push_back(static_cast<float>(j) + 0.5f);
        data.assign(NX * NY, 10.0f);
        mdata.assign(NX * NY, -1.0f);
        mxaxis.assign(NX, 0.0f);
        myaxis.assign(NY, 0.0f);
        mask.assign(NX * NY, 0);
        memory.data = mdata.data();
        memory.xaxis = mxaxis.data();
        memory.yaxis = myaxis.data();
    }
    void TearDown() override
    {
        qto_lsqvorninc_reset_for_tests();
        WidgetTest::TearDown();
    }

    // The set-up on row ROW replayed from LINES (then EXIT); the terminal's
    // text back.
    std::string init(std::vector<std::string> lines, int row = 2, int max_parameters = QTO_MAX_PARAMETERS,
                     int max_results = QTO_MAX_RESULTS)
    {
        lines.push_back("EXIT");
        replay(lines);
        qtest::TerminalCapture terminal;
        initialise(row, max_parameters, max_results);
        std::int32_t ok = STATUS_GOOD;
        io_close_inmacro(ok);
        return terminal.text();
    }
    // The set-up on row ROW of the data (columns XS..XE, which follow the
    // zoom).
    void initialise(int row, int max_parameters = QTO_MAX_PARAMETERS, int max_results = QTO_MAX_RESULTS)
    {
        QtoDataSet set;
        set.xnumdat = NX;
        set.ynumdat = NY;
        set.set_roi({xs, 1, xe, NY});
        set.title = "T";
        set.xlabel = "X";
        set.zlabel = "Z";
        set.data = data.data();
        set.xaxis = axis.data();
        qto_1dinitialise(false, {NX, NY}, set, row, mask.data(), max_parameters, max_results, model, memory, status);
        xs = set.xstrelm;
        xe = set.xendelm;
    }
    static std::vector<std::string> click(float x, float y) { return {"1", std::to_string(x), std::to_string(y)}; }
    static std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
    {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    }
    std::vector<std::string> names() const
    {
        return {model.list.parnames.begin(), model.list.parnames.begin() + model.list.num_parameters};
    }
    // Texts drawn ending with TEXT.
    static int drawn_ending(const std::string& text)
    {
        return static_cast<int>(std::count_if(tg_record_log(0).begin(), tg_record_log(0).end(), [&](const std::string& l) {
            return l.rfind("text ", 0) == 0 && l.size() >= text.size() &&
                   l.compare(l.size() - text.size(), text.size(), text) == 0;
        }));
    }
    static int drawn_count(const std::string& text)
    {
        return static_cast<int>(std::count_if(tg_record_log(0).begin(), tg_record_log(0).end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }
    float& d(int i, int j) { return data[static_cast<std::size_t>((i - 1) + (j - 1) * NX)]; }
    float& m(int i, int j) { return mdata[static_cast<std::size_t>((i - 1) + (j - 1) * NX)]; }

    std::vector<float> axis, yaxis, data, mdata, mxaxis, myaxis;
    std::vector<MaskByte> mask;
    QtoDataSet memory;
    QtoVornModel model;
    int xs = 1, xe = NX;
};

// ---- Set-up ---------------------------------------------------------------------------

// A one-column region only warns: list, block and memory stay.
TEST_F(Fit1d, OneColumnRegionWarnsAndChangesNothing)
{
    model.list.num_parameters = 7;
    model.shape.num_features = 2;
    xs = xe = 10;
    replay({});
    qtest::TerminalCapture terminal;
    initialise(2);
    const std::string text = terminal.text();
    EXPECT_EQ(status, STATUS_GOOD);
    for (const char* line : {"The data is only 1 column wide !", "If the data is a vertical column, use",
                             "\"TRANSPOSE\" to create a 1-D row"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(model.list.num_parameters, 7);
    EXPECT_EQ(model.shape.num_features, 2);
    EXPECT_FALSE(model.exist);
    EXPECT_FALSE(memory.defined);
    EXPECT_EQ(m(1, 2), -1.0f);
}

// Half-height clicks two elements from the top: the widths of each peak.
TEST_F(Fit1d, PeakWidthsFromTheHalfHeightClick)
{
    struct Case {
        const char* item;
        int type;
        std::vector<float> widths;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"GAUSSIAN", QTO_1D_GAUSSIAN, {1.6987f}, {"GAU 1 POS ", "GAU 1 MAX ", "GAU 1  SD "}},
        {"LORENTZIAN", QTO_1D_LORENTZIAN, {2.0f}, {"LOR 1 POS ", "LOR 1 MAX ", "LOR 1HWHM "}},
        {"VOIGTIAN", QTO_1D_VOIGTIAN, {0.8493f, 1.0f}, {"VOI 1 POS ", "VOI 1 MAX ", "VOI 1  SD ", "VOI 1HWHM "}},
    };
    for (const Case& c : cases) {
        model = QtoVornModel{};
        status = STATUS_GOOD;
        init(join({{c.item}, click(32.5f, 110.0f), click(34.5f, 60.0f)}));
        ASSERT_EQ(status, STATUS_GOOD) << c.item;
        ASSERT_EQ(model.list.num_parameters, 2 + static_cast<int>(c.widths.size())) << c.item;
        EXPECT_EQ(names(), c.names);
        EXPECT_FLOAT_EQ(model.list.params[0], 32.5f);
        EXPECT_FLOAT_EQ(model.list.params[1], 100.0f);
        EXPECT_EQ(model.list.info[0], 20010001 + 100 * c.type) << c.item; // a position, parameter 1, feature 1
        for (std::size_t w = 0; w < c.widths.size(); ++w) {
            EXPECT_NEAR(model.list.params[2 + w], c.widths[w], 1e-4f) << c.item;
            EXPECT_EQ(qto_info_decode(model.list.info[2 + w]).unit, QTO_UNIT_WIDTH);
        }
        EXPECT_FLOAT_EQ(model.list.scale_factors[1], 10.0f); // sqrt of the height
        // The peak is taken off the working copy (the memory's row): the
        // height at its top is gone.
        EXPECT_NEAR(m(33, 2), 10.0f - 100.0f, 0.01f) << c.item;
    }
}

// A Gaussian, a Voigtian and a background of order 2: three features, ten
// parameters in feature order, three result names; the memory holds the
// row less the starting model.
TEST_F(Fit1d, ThreeFeaturesMakeTenParameters)
{
    const std::string text = init(join({{"GAUSSIAN"}, click(20.0f, 60.0f), click(22.0f, 35.0f), {"VOIGTIAN"},
                                        click(44.0f, 40.0f), click(45.0f, 25.0f), {"POLYNOMIAL", "2", "2"}}));
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_NE(text.find("NOTE: Unlike the program VORN you need to click on \"POLYNOMIAL\""), std::string::npos);
    EXPECT_EQ(model.shape.num_features, 3);
    EXPECT_EQ(model.shape.order, 2);
    ASSERT_EQ(model.list.num_parameters, 10);
    EXPECT_EQ(names(), (std::vector<std::string>{"GAU 1 POS ", "GAU 1 MAX ", "GAU 1  SD ", "VOI 1 POS ", "VOI 1 MAX ",
                                                 "VOI 1  SD ", "VOI 1HWHM ", "POL    0  ", "POL    1  ",
                                                 "POL    2  "}));
    ASSERT_EQ(model.num_results, 3);
    EXPECT_EQ(model.resnames[0], "GAU 1 INT ");
    EXPECT_EQ(model.resnames[1], "VOI 1 INT ");
    EXPECT_EQ(model.resnames[2], "VOI 1FWHM ");
    EXPECT_EQ(model.list.info[0], 20010201);
    EXPECT_EQ(model.list.info[7], 60010503); // the constant term, halved for display
    EXPECT_EQ(model.list.info[8], 20503);
    EXPECT_TRUE(model.exist);
    EXPECT_TRUE(std::none_of(model.list.constraints.begin(), model.list.constraints.end(), [](bool c) { return c; }));
    EXPECT_TRUE(memory.defined);
    EXPECT_EQ(memory.title, "RESIDUALS OF INTITIAL FIT MODEL");
    EXPECT_EQ(memory.xnumdat, NX);
    EXPECT_EQ(mxaxis[10], axis[10]);
    // The memory's row is the row less the starting model.
    std::vector<float> row(NX, 0.0f);
    for (int k = 1; k <= 3; ++k)
        qto_1dfeature(model.shape, qto_row_grid(NX, 1, NX, axis.data()), k, QTO_MAX_PARAMETERS,
                      model.list.params.data(), model.list.info.data(), 10, row.data(), status);
    for (int i : {5, 20, 21, 44, 60})
        EXPECT_NEAR(m(i, 2), d(i, 2) - row[static_cast<std::size_t>(i - 1)], 1e-3f) << i;
}

// A second background is refused; one the points cannot support fails and
// is asked again.
TEST_F(Fit1d, PolynomialOnceAndAskedAgainAfterAFailure)
{
    std::string text = init({"POLYNOMIAL", "1", "0", "POLYNOMIAL"});
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_NE(text.find("The polynomial is already defined"), std::string::npos);
    EXPECT_EQ(model.list.num_parameters, 2);
    EXPECT_NEAR(model.list.params[0], 20.0f, 1e-4f); // the Chebyshev constant term, twice the level
    EXPECT_NEAR(model.list.params[1], 0.0f, 1e-4f);

    model = QtoVornModel{};
    xs = 10;
    xe = 11;
    text = init({"POLYNOMIAL", "2", "2", "POLYNOMIAL", "1", "1"});
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_NE(text.find("Failed to fit polynomial coefficients"), std::string::npos);
    EXPECT_EQ(model.list.num_parameters, 2);
    EXPECT_EQ(model.shape.num_features, 1);
}

// Two clicks at the same X: the feature has no width and is refused; the
// list is as it was and the menu goes on.
TEST_F(Fit1d, ZeroWidthClicksRefuseTheFeature)
{
    for (const char* item : {"GAUSSIAN", "EXP. DECAY", "SINUSOIDAL"}) {
        model = QtoVornModel{};
        status = STATUS_GOOD;
        const std::string text = init(join({{item}, click(30.0f, 50.0f), click(30.0f, 20.0f), {"GAUSSIAN"},
                                            click(10.0f, 50.0f), click(12.0f, 30.0f)}));
        EXPECT_EQ(status, STATUS_GOOD) << item;
        EXPECT_NE(text.find("The two clicks are at the same X"), std::string::npos) << item;
        EXPECT_EQ(model.shape.num_features, 1) << item;
        EXPECT_EQ(model.list.num_parameters, 3) << item;
        EXPECT_EQ(model.list.parnames[0], "GAU 1 POS ") << item;
    }
}

// Decays and sinusoids: their parameters from the two clicks.
TEST_F(Fit1d, DecayAndSinusoidFromTheirClicks)
{
    init(join({{"EXP. DECAY"}, click(10.0f, 90.0f), click(14.0f, 50.0f), {"SINUSOIDAL"}, click(30.0f, 20.0f),
               click(33.0f, 10.0f)}));
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(names(), (std::vector<std::string>{"EXP 1 POS ", "EXP 1 MAX ", "EXP 1 H-L ", "TRI 1 POS ", "TRI 1 AMP ",
                                                 "TRI 1 PER "}));
    const float expected[6] = {10.0f, 80.0f, 4.0f, 30.0f, 5.0f, 6.0f};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(model.list.params[static_cast<std::size_t>(i)], expected[i]) << i;
    EXPECT_EQ(model.num_results, 0);
}

// A feature that would pass the parameters, the results or the 32
// features is refused before its clicks.
TEST_F(Fit1d, FullListRefusesTheFeature)
{
    struct Case {
        int max_parameters, max_results, peaks;
        const char* refused;
        int parameters;
    };
    const Case cases[] = {{5, QTO_MAX_RESULTS, 1, "VOIGTIAN", 3},
                          {QTO_MAX_PARAMETERS, 1, 1, "LORENTZIAN", 3},
                          {QTO_MAX_PARAMETERS, QTO_MAX_RESULTS, 32, "GAUSSIAN", 96}};
    for (const Case& c : cases) {
        model = QtoVornModel{};
        status = STATUS_GOOD;
        std::vector<std::string> lines;
        for (int k = 0; k < c.peaks; ++k)
            lines = join({lines, {"GAUSSIAN"}, click(1.0f + k, 50.0f), click(2.0f + k, 30.0f)});
        lines.push_back(c.refused);
        const std::string text = init(lines, 2, c.max_parameters, c.max_results);
        EXPECT_EQ(status, STATUS_GOOD) << c.refused;
        EXPECT_NE(text.find(QTO_ROOM_WARNING), std::string::npos) << c.refused;
        EXPECT_EQ(model.list.num_parameters, c.parameters) << c.refused;
    }
}

// EXIT at once: an empty model that exists.
TEST_F(Fit1d, ExitAtOnceGivesAnEmptyModel)
{
    model.list.num_parameters = 4;
    init({});
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(model.list.num_parameters, 0);
    EXPECT_EQ(model.shape.num_features, 0);
    EXPECT_TRUE(model.exist);
}

// ---- One feature ----------------------------------------------------------------------

TEST_F(Fit1d, FeatureValues)
{
    struct Case {
        int type;
        std::vector<float> p;
        int element;
        float expected;
    };
    const float e = static_cast<float>(std::exp(-0.5));
    const Case cases[] = {
        {QTO_1D_GAUSSIAN, {10.5f, 100.0f, 2.0f}, 13, 100.0f * e},      // one SD from the centre
        {QTO_1D_GAUSSIAN, {10.5f, -5.0f, 2.0f}, 11, 0.0f},             // a negative height counts as 1e-37
        {QTO_1D_LORENTZIAN, {10.5f, 100.0f, 2.0f}, 13, 50.0f},         // one half width away
        {QTO_1D_VOIGTIAN, {10.5f, 100.0f, 2.0f, 0.0f}, 11, 100.0f},    // the height at the centre
        {QTO_1D_EXPDECAY, {10.5f, 80.0f, 4.0f}, 15, 40.0f},            // one half-life on
        {QTO_1D_EXPDECAY, {10.5f, 80.0f, 4.0f}, 7, 160.0f},            // before the origin too
        {QTO_1D_SINUSOID, {10.5f, 5.0f, 8.0f}, 15, -5.0f},             // half a period on
        {QTO_1D_CHEBYSHEV, {20.0f, 3.0f}, 64, 13.0f},                  // 20/2 + 3 T1(1)
        {QTO_1D_CHEBYSHEV, {20.0f, 3.0f}, 1, 7.0f},                    // 20/2 + 3 T1(-1)
        {99, {10.5f, 100.0f, 2.0f}, 11, 0.0f},                         // an unknown type adds nothing
    };
    for (const Case& c : cases) {
        QtoFitModel list;
        for (std::size_t j = 0; j < c.p.size(); ++j) {
            list.params[j] = c.p[j];
            list.info[j] = qto_info_encode({1, c.type, static_cast<int>(j) + 1, false, 0});
        }
        list.num_parameters = static_cast<int>(c.p.size());
        QtoLsqvorninc shape;
        shape.order = 1;
        shape.x_min_poly = axis.front();
        shape.x_max_poly = axis.back();
        std::vector<float> row(NX, 0.0f);
        status = STATUS_GOOD;
        qto_1dfeature(shape, qto_row_grid(NX, 1, NX, axis.data()), 1, QTO_MAX_PARAMETERS, list.params.data(),
                      list.info.data(), list.num_parameters, row.data(), status);
        ASSERT_EQ(status, STATUS_GOOD) << c.type;
        EXPECT_NEAR(row[static_cast<std::size_t>(c.element - 1)], c.expected, 0.01f * std::max(1.0f, c.expected))
            << c.type << " " << c.element;
    }
}

// ---- Constraint pages -------------------------------------------------------------------

// The pages' buttons are the parameter numbers without leading blanks: a
// replayed macro could never choose "  3" (answers are read as tokens).
TEST_F(Fit1d, ConstraintsInPagesOfTwelve)
{
    struct Case {
        int parameters;
        std::vector<std::string> answers;
        int pages;
        std::vector<int> constrained; // 1-based
    };
    const Case cases[] = {{12, {"3", "YES", "O.K."}, 1, {3}}, {13, {"O.K.", "13", "YES", "O.K."}, 2, {13}}, {0, {}, 0, {}}};
    for (const Case& c : cases) {
        std::vector<std::string> names(static_cast<std::size_t>(std::max(c.parameters, 1)), "GAU 1 POS ");
        bool flags[QTO_MAX_PARAMETERS] = {};
        float values[QTO_MAX_PARAMETERS] = {};
        clear_logs();
        replay(c.answers);
        status = STATUS_GOOD;
        std::string text;
        {
            qtest::TerminalCapture terminal;
            qto_1dconstraints(QTO_MAX_PARAMETERS, c.parameters, names.data(), flags, values, status);
            text = terminal.text();
        }
        std::int32_t ok = STATUS_GOOD;
        io_close_inmacro(ok);
        EXPECT_EQ(status, STATUS_GOOD) << c.parameters;
        EXPECT_EQ(drawn_count("FIT PARAMETERS STATES:") > 0, c.pages > 0) << c.parameters;
        for (int i = 1; i <= c.parameters; ++i)
            EXPECT_EQ(flags[i - 1], std::find(c.constrained.begin(), c.constrained.end(), i) != c.constrained.end())
                << c.parameters << " " << i << text;
    }
}

// ---- The fit -----------------------------------------------------------------------------

// A Gaussian (feature 1) as a parameter list with all parameters free.
QtoVornModel gaussian_model(float centre, float height, float sigma)
{
    QtoVornModel m;
    const float values[3] = {centre, height, sigma};
    const int units[3] = {QTO_UNIT_POSITION, QTO_UNIT_NONE, QTO_UNIT_WIDTH};
    const char* names[3] = {"GAU 1 POS", "GAU 1 MAX", "GAU 1  SD"};
    for (int j = 0; j < 3; ++j) {
        const auto i = static_cast<std::size_t>(j);
        m.list.params[i] = values[j];
        m.list.info[i] = qto_info_encode({1, QTO_1D_GAUSSIAN, j + 1, false, units[j]});
        m.list.parnames[i] = qto_name10(names[j]);
        m.list.scale_factors[i] = j == 1 ? 10.0f : 1.0f;
    }
    m.list.num_parameters = 3;
    m.shape.num_features = 1;
    m.num_results = 1;
    m.resnames[0] = qto_name10("GAU 1 INT");
    m.exist = true;
    return m;
}

class Fit1dRows : public Fit1d {
protected:
    void SetUp() override
    {
        Fit1d::SetUp();
        values.assign(static_cast<std::size_t>(max_values * max_vectors), 0.0f);
        str.assign(static_cast<std::size_t>(max_vectors), max_values + 1);
        end.assign(static_cast<std::size_t>(max_vectors), 0);
        titles.assign(static_cast<std::size_t>(max_vectors), "");
        current.data = data.data();
        current.xaxis = axis.data();
        current.yaxis = yaxis.data();
        current.xstrelm = current.ystrelm = 1;
        current.xendelm = NX;
        current.yendelm = NY;
        current.title = "T";
        current.xlabel = "X";
        current.zlabel = "Z";
    }
    // Row r holds a Gaussian of height 100 and SD 2 at 20 + 0.5 r on a
    // level of 0.
    void drifting()
    {
        std::fill(data.begin(), data.end(), 0.0f);
        for (int r = 1; r <= NY; ++r)
            ma_1dgaussian(NX, 1, NX, 100.0f, 20.0f + 0.5f * static_cast<float>(r), 2.0f, 5.0f, 9,
                          data.data() + (r - 1) * NX, status);
        ASSERT_EQ(status, STATUS_GOOD);
    }
    std::string optimise(int start)
    {
        qtest::TerminalCapture terminal;
        QtoVectors vectors{max_values, max_vectors, num_vectors, str.data(), end.data(), titles.data(), values.data()};
        qto_vornoptimise(true, false, {NX, NY}, current, mask.data(), start, settings, model, fit, memory, display_type,
                         vectors, status);
        return terminal.text();
    }
    float vector(int v, int row) const
    {
        return values[static_cast<std::size_t>(row - 1) + static_cast<std::size_t>(v - 1) * max_values];
    }

    int max_values = 500, max_vectors = 50, num_vectors = 0;
    std::vector<float> values;
    std::vector<int> str, end;
    std::vector<std::string> titles;
    QtoDataSet current;
    QtoVornSettings settings;
    QtoVornFit fit;
    std::string display_type = "image";
};

// A peak drifting half an element per row, set up on row 10 and started
// from either end: its position vector follows the drift and the memory's
// row r holds row r's model.
TEST_F(Fit1dRows, PositionVectorFollowsTheDrift)
{
    drifting();
    settings.dis_freq = 0;
    for (int start : {10, 1, NY}) {
        model = gaussian_model(20.0f + 0.5f * static_cast<float>(start) + 0.3f, 90.0f, 2.5f);
        std::fill(values.begin(), values.end(), 0.0f);
        status = STATUS_GOOD;
        optimise(start);
        ASSERT_EQ(status, STATUS_GOOD) << start;
        EXPECT_EQ(num_vectors, 4);
        EXPECT_EQ(titles[0], "GAU 1 POS ");
        EXPECT_EQ(titles[3], "GAU 1 INT ");
        EXPECT_EQ(str[0], 1);
        EXPECT_EQ(end[0], NY);
        for (int r = 1; r <= NY; ++r) {
            EXPECT_NEAR(vector(1, r), 20.0f + 0.5f * static_cast<float>(r), 0.01f) << start << " row " << r;
            EXPECT_NEAR(m(static_cast<int>(20.0f + 0.5f * r) + 1, r), d(static_cast<int>(20.0f + 0.5f * r) + 1, r),
                        0.5f)
                << start << " row " << r;
        }
        // With evolution the starting model became the fit of the start row.
        EXPECT_NEAR(model.list.params[0], 20.0f + 0.5f * static_cast<float>(start), 0.01f) << start;
        EXPECT_EQ(memory.yendelm, NY);
        EXPECT_EQ(memory.ynumdat, NY);
        EXPECT_EQ(myaxis[NY - 1], yaxis[NY - 1]);
        EXPECT_EQ(display_type, "image"); // no live display
    }
}

// DIS. FREQ. 5 from row 10 of 1..20 shows rows 10, 15, 20 and 5.
TEST_F(Fit1dRows, LiveDisplayEveryFifthRowOutward)
{
    drifting();
    model = gaussian_model(25.3f, 90.0f, 2.5f);
    clear_logs();
    optimise(10);
    ASSERT_EQ(status, STATUS_GOOD);
    for (int r = 1; r <= NY; ++r)
        EXPECT_EQ(drawn_ending("'T: Row " + std::to_string(r) + "'"), r == 5 || r == 10 || r == 15 || r == 20 ? 1 : 0)
            << r;
    EXPECT_EQ(display_type, "optimise");
    EXPECT_GT(drawn_count("Residuals"), 0);
}

// The results and the report of one row, all parameters held: areas in
// the units of the X axis, the Voigtian's area and width (with a zero and
// with a non-zero Lorentzian width), the halved constant term,
// R_p of a row that sums to zero.
TEST_F(Fit1dRows, ReportOfOneRow)
{
    struct Case {
        const char* what;
        int type;
        std::vector<float> p;
        float step;
        std::vector<std::string> lines;
    };
    // clang-format off
    const Case cases[] = {
        {"gaussian", QTO_1D_GAUSSIAN, {30.0f, 100.0f, 2.0f}, 0.5f, {"GAU 1  SD   1.00000E+00", "GAU 1 INT   2.507E+02"}},
        {"voigtian", QTO_1D_VOIGTIAN, {30.0f, 100.0f, 2.0f, 0.0f}, 1.0f,
         {"VOI 1 INT   5.013E+02", "VOI 1FWHM   4.708E+00"}},
        {"voigtian, both widths", QTO_1D_VOIGTIAN, {30.0f, 100.0f, 2.0f, 1.0f}, 1.0f,
         {"VOI 1 INT   7.170E+02", "VOI 1FWHM   5.842E+00"}},
        {"polynomial", QTO_1D_CHEBYSHEV, {10.0f}, 1.0f, {"POL    0    5.00000E+00"}},
        {"zero row", QTO_1D_GAUSSIAN, {30.0f, 0.0f, 2.0f}, 1.0f, {"      R_p =    0.00%"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        model = QtoVornModel{};
        for (std::size_t j = 0; j < c.p.size(); ++j) {
            const int unit = c.type == QTO_1D_CHEBYSHEV ? QTO_UNIT_HALVED : j == 0 ? QTO_UNIT_POSITION
                                                                         : j == 1 ? QTO_UNIT_NONE
                                                                                  : QTO_UNIT_WIDTH;
            model.list.params[j] = c.p[j];
            model.list.info[j] = qto_info_encode({1, c.type, static_cast<int>(j) + 1, false, unit});
            model.list.constraints[j] = true;
            model.list.scale_factors[j] = 1.0f;
        }
        const std::string prefix = c.type == QTO_1D_VOIGTIAN ? "VOI 1" : c.type == QTO_1D_GAUSSIAN ? "GAU 1" : "POL   ";
        const char* suffixes[4] = {" POS", " MAX", "  SD", "HWHM"};
        for (std::size_t j = 0; j < c.p.size(); ++j)
            model.list.parnames[j] = qto_name10(c.type == QTO_1D_CHEBYSHEV ? "POL    0" : prefix + suffixes[j]);
        model.list.num_parameters = static_cast<int>(c.p.size());
        model.shape.num_features = 1;
        model.shape.x_min_poly = 0.0f;
        model.shape.x_max_poly = 1.0f;
        if (c.type == QTO_1D_GAUSSIAN) model.resnames[0] = qto_name10("GAU 1 INT");
        if (c.type == QTO_1D_VOIGTIAN) {
            model.resnames[0] = qto_name10("VOI 1 INT");
            model.resnames[1] = qto_name10("VOI 1FWHM");
        }
        for (int i = 0; i < NX; ++i) axis[static_cast<std::size_t>(i)] = 3.0f + c.step * static_cast<float>(i);
        std::fill(data.begin(), data.end(), 0.0f);
        current.ystrelm = current.yendelm = 3;
        status = STATUS_GOOD;
        const std::string text = optimise(3);
        ASSERT_EQ(status, STATUS_GOOD) << c.what;
        for (const std::string& l : c.lines) {
            const bool in_listing = std::find(fit.text.begin(), fit.text.end(), l) != fit.text.end();
            EXPECT_TRUE(in_listing || text.find(l) != std::string::npos) << c.what << ": " << l;
        }
        EXPECT_EQ(fit.text[0], "FITTED PARAMETERS");
        EXPECT_EQ(fit.text[2], "No Quantity    Value");
        EXPECT_TRUE(fit.results_exist);
    }
}

// A region at the last element takes the display step from the element
// before it: nothing is read beyond the axis.
TEST_F(Fit1dRows, DisplayStepAtTheLastElement)
{
    for (int i = 0; i < NX; ++i) axis[static_cast<std::size_t>(i)] = 3.0f + 0.5f * static_cast<float>(i);
    model = gaussian_model(NX - 0.5f, 10.0f, 2.0f);
    for (int j = 0; j < 3; ++j) model.list.constraints[static_cast<std::size_t>(j)] = true;
    current.xstrelm = current.xendelm = NX;
    current.ystrelm = current.yendelm = 2;
    settings.dis_freq = 0;
    optimise(2);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_FLOAT_EQ(vector(1, 2), axis[NX - 1]); // the centre of the last element
    EXPECT_FLOAT_EQ(vector(3, 2), 1.0f);         // 2 elements of 0.5
}

// A weighted row with a negative variance is not fitted.
TEST_F(Fit1dRows, NegativeVarianceRowIsNotFitted)
{
    drifting();
    std::vector<float> variances(data.size(), 1.0f);
    variances[static_cast<std::size_t>(5 + 2 * NX)] = -1.0f; // row 3
    current.variances = variances.data();
    current.ystrelm = 3;
    current.yendelm = 4;
    settings.weighted = true;
    settings.dis_freq = 0;
    model = gaussian_model(21.8f, 90.0f, 2.5f);
    qtest::TerminalCapture terminal;
    QtoVectors vectors{max_values, max_vectors, num_vectors, str.data(), end.data(), titles.data(), values.data()};
    qto_vornoptimise(true, true, {NX, NY}, current, mask.data(), 3, settings, model, fit, memory, display_type, vectors,
                     status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_NE(terminal.text().find("WARNING: Problem with variance values"), std::string::npos);
    EXPECT_EQ(vector(1, 3), 0.0f);
    EXPECT_NEAR(vector(1, 4), 22.0f, 0.01f);
}

// Rows beyond the vectors' length and vectors beyond their number are not
// written; one warning.
TEST_F(Fit1dRows, VectorsBeyondTheirLimitsAreNotWritten)
{
    max_values = 5;
    max_vectors = 2;
    values.assign(static_cast<std::size_t>(max_values * max_vectors), 0.0f);
    str.assign(static_cast<std::size_t>(max_vectors), max_values + 1);
    end.assign(static_cast<std::size_t>(max_vectors), 0);
    titles.assign(static_cast<std::size_t>(max_vectors), "");
    drifting();
    settings.dis_freq = 0;
    current.ystrelm = 1;
    current.yendelm = 8;
    model = gaussian_model(21.0f, 90.0f, 2.5f);
    const std::string text = optimise(1);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(num_vectors, 2);
    EXPECT_EQ(end[0], 5);
    EXPECT_NEAR(vector(1, 5), 22.5f, 0.01f);
    const auto at = text.find("are not stored");
    EXPECT_NE(at, std::string::npos);
    EXPECT_EQ(text.find("are not stored", at + 1), std::string::npos);
}

// The settings form: O.K. takes the values; WEIGHTED only with variances.
TEST_F(Fit1d, SettingsForm)
{
    QtoVornSettings s;
    replay({"DIS. FREQ.", "0", "EVOLUTION", "NO", "O.K."});
    {
        qtest::TerminalCapture terminal;
        qto_vornsetup(false, s, status);
    }
    std::int32_t ok = STATUS_GOOD;
    io_close_inmacro(ok);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(s.dis_freq, 0);
    EXPECT_FALSE(s.evolution);
    EXPECT_FLOAT_EQ(s.itsperpar, 11.5f);
    EXPECT_FALSE(drawn_count("WEIGHTED FITTING") > 0);
}

} // namespace
