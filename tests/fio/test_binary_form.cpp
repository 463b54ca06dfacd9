// The raw binary forms while the window is open (answered from a replayed
// macro by the form's rules): the input layout form with its data-type
// field and CANCEL, the raw output form refusing an empty range, and the
// DENZO form.
#include "fio_fixture.hpp"

#include "fio/formats/fio_binary.hpp"
#include "gs/widgets/widget_fixture.hpp"

namespace {

class BinaryForm : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        fio_binary_reset_for_tests();
    }
    static bool drew(const std::string& text)
    {
        for (const std::string& l : window())
            if (l.rfind("text ", 0) == 0 && l.find("'" + text + "'") != std::string::npos) return true;
        return false;
    }
};

TEST_F(BinaryForm, LayoutFormGivesTheReadersLayout)
{
    const std::string file = dir.file("f.raw");
    fiotest::write_bytes(file, fiotest::Bytes{1, 2, 3, 4, 5, 6});
    struct Case {
        const char* name;
        std::vector<std::string> macro;
        int retstat, xnum, ynum;
        float first;
    };
    const Case cases[] = {
        {"bytes", {"X-PIXELS", "3", "Y-PIXELS", "2", "DATA TYPE", "BYTE VALUES", "O.K."}, 0, 3, 2, 1.0f},
        {"header skipped", {"X-PIXELS", "2", "Y-PIXELS", "1", "STARTING BYTE", "5", "O.K."}, 0, 2, 1, 5.0f},
        {"cancelled", {"X-PIXELS", "1", "CANCEL"}, -1, -7, -7, -99.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t closed = STATUS_GOOD;
        io_close_inmacro(closed);
        replay(c.macro);
        clear_logs();
        std::vector<float> data(16, -99.0f), x_axis(4), y_axis(4);
        int retstat = -9, xnum = -7, ynum = -7;
        std::string name = file, title, xlabel, ylabel, zlabel;
        bool variances = false;
        float xp = 1.0e-4f, yp = 1.0e-4f, overload = 0.0f;
        std::int32_t s = STATUS_GOOD;
        {
            qtest::TerminalCapture terminal;
            fio_in_binary(true, true, 4, 4, variances, name, retstat, xnum, ynum, x_axis.data(), y_axis.data(),
                          data.data(), nullptr, title, xlabel, ylabel, zlabel, xp, yp, overload, s);
        }
        EXPECT_EQ(s, STATUS_GOOD);
        EXPECT_EQ(retstat, c.retstat);
        EXPECT_EQ(xnum, c.xnum);
        EXPECT_EQ(ynum, c.ynum);
        EXPECT_EQ(data[0], c.first);
        EXPECT_TRUE(drew("TYPE AND SIZE OF FILE DATA"));
    }
}

TEST_F(BinaryForm, OutputFormsRefuseAnEmptyRange)
{
    const std::vector<float> data = {0, 5, 10, 20};
    const std::string raw = dir.file("r.bin"), denzo = dir.file("d.cor");
    // The raw form: the range 10..10 is refused, then 0..20 taken.
    replay({"FILE NAME", raw, "BIG ENDIAN", "NO", "LOWER RANGE", "10", "UPPER RANGE", "10", "O.K.", "LOWER RANGE", "0",
            "UPPER RANGE", "20", "O.K."});
    int retstat = -9;
    std::int32_t s = STATUS_GOOD;
    {
        qtest::TerminalCapture terminal;
        fio_out_binary(true, "in.dat", 2, 2, 1, 1, 2, 2, data.data(), "", "", "", "", 1.0e-4f, 1.0e-4f, true, 2,
                       retstat, s);
    }
    ASSERT_EQ(s, STATUS_GOOD);
    ASSERT_EQ(retstat, 0);
    EXPECT_TRUE(drew("BINARY OUTPUT CONTROL"));
    EXPECT_TRUE(drew("THE SCALING RANGE IS INVALID"));
    const fiotest::Bytes bytes = fiotest::read_bytes(raw);
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(bytes[6] | bytes[7] << 8, 65535); // little endian now: 20 is the top of the range
    EXPECT_FALSE(qtest::read_file(raw + ".info").empty());

    // The DENZO form: CANCEL writes nothing and gives the user escape.
    std::int32_t closed = STATUS_GOOD;
    io_close_inmacro(closed);
    replay({"FILE NAME", denzo, "CANCEL"});
    {
        qtest::TerminalCapture terminal;
        fio_out_mar(true, "in.dat", 2, 2, 1, 1, 2, 2, data.data(), retstat, s);
    }
    EXPECT_EQ(s, STATUS_ESCAPE);
    EXPECT_TRUE(qtest::read_file(denzo).empty());
    s = STATUS_GOOD;
    io_close_inmacro(closed);
    replay({"FILE NAME", denzo, "RECORD LEN.", "16", "O.K."});
    {
        qtest::TerminalCapture terminal;
        fio_out_mar(true, "in.dat", 2, 2, 1, 1, 2, 2, data.data(), retstat, s);
    }
    ASSERT_EQ(s, STATUS_GOOD);
    EXPECT_EQ(retstat, 0);
    const fiotest::Bytes bytes_d = fiotest::read_bytes(denzo);
    ASSERT_EQ(bytes_d.size(), 32u); // the header record and one of the four values
    EXPECT_EQ(bytes_d[19], 10); // (1, 2) follows (1, 1): column order, big endian, unscaled
}

} // namespace
