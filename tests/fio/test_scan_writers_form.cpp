// The writers of one scan (MORVANE, GSAS, PowderCIF) in the graphical
// interface: the output name and the row or column come from the
// row/column form (answered from a replayed macro by the form's rules),
// and CANCEL writes nothing.
#include "fio_fixture.hpp"

#include "fio/fio_front.hpp"
#include "fio/formats/fio_morvane.hpp"
#include "fio/formats/fio_textout.hpp"
#include "gs/widgets/widget_fixture.hpp"

#include <filesystem>
#include <functional>

namespace {

class ScanWritersForm : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        fio_textout_reset_for_tests();
        fio_morvane_reset_for_tests();
    }
    static bool drew(const std::string& text)
    {
        for (const std::string& l : window())
            if (l.rfind("text ", 0) == 0 && l.find(text) != std::string::npos) return true;
        return false;
    }
};

using Writer = std::function<void(std::string&, int&, std::int32_t&)>;

// A 3 by 2 region: a row holds 3 points, a column 2.
const std::vector<float> DATA{1, 2, 3, 4, 5, 6}, X_AXIS{0.5f, 1.5f, 2.5f}, Y_AXIS{0.5f, 1.5f};

void morvane(std::string& name, int& retstat, std::int32_t& status)
{
    fio_out_morvane(true, "in.dat", false, 3, 2, 1, 1, 3, 2, X_AXIS.data(), Y_AXIS.data(), DATA.data(), nullptr, "T",
                    "X", "Y", "Z", false, name, retstat, status);
}
void gsas(std::string& name, int& retstat, std::int32_t& status)
{
    fio_out_gsas(true, "in.dat", false, 3, 2, 1, 1, 3, 2, X_AXIS.data(), Y_AXIS.data(), DATA.data(), nullptr, "T", "X",
                 "Y", "Z", false, name, retstat, status);
}
void cif(std::string& name, int& retstat, std::int32_t& status)
{
    fio_out_powdercif(true, "in.dat", false, 3, 2, 1, 1, 3, 2, X_AXIS.data(), Y_AXIS.data(), DATA.data(), nullptr, "T",
                      "X", "Y", "Z", false, name, retstat, status);
}

TEST_F(ScanWritersForm, RowOrColumnComesFromTheFormAndCancelWritesNothing)
{
    struct Case {
        const char* name;
        Writer write;
        std::string column_count; // in the file when column 2 (2 points) was written
    };
    const Case cases[] = {
        {"MORVANE", morvane, "          2"},
        {"GSAS", gsas, "BANK    1    2    1"},
        {"PowderCIF", cif, "_pd_meas_number_of_points      2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".out");
        for (const bool cancel : {true, false}) {
            std::vector<std::string> macro = {"FILE NAME", path, "OUTPUT ROWS", "NO", "COLUMN NUMBER", "2"};
            macro.push_back(cancel ? "CANCEL" : "O.K.");
            replay(macro);
            clear_logs();
            std::string name = "unchanged";
            int retstat = -9;
            std::int32_t s = STATUS_GOOD;
            {
                qtest::TerminalCapture terminal;
                c.write(name, retstat, s);
            }
            EXPECT_EQ(s, STATUS_GOOD);
            EXPECT_TRUE(drew("ROW OR COLUMN TO OUTPUT"));
            io_close_inmacro(status);
            if (cancel) {
                EXPECT_EQ(retstat, 1);
                EXPECT_FALSE(std::filesystem::exists(path));
                continue;
            }
            EXPECT_EQ(retstat, 0);
            EXPECT_EQ(name, path);
            std::string text;
            for (const std::string& l : wtest::file_lines(path)) text += l + "\n";
            EXPECT_NE(text.find(c.column_count), std::string::npos) << text;
        }
    }
}

} // namespace
