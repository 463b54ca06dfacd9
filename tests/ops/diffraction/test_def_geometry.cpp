// The over-ride form: its answers are stored as the defaults and flags
// that the next data input takes in place of the file's values.
#include "geometry_fixture.hpp"

#include "fio/fio_front.hpp"
#include "fio/fio_internal.hpp"
#include "fio/formats/fio_qalto.hpp"

namespace {

class DefGeometry : public GeometryTest {
protected:
    void SetUp() override
    {
        GeometryTest::SetUp();
        qto_def_geometry_reset_for_tests();
        fio_input_reset_for_tests();
    }
    static std::optional<bool> flag(const std::string& name)
    {
        bool value = false;
        int retstat = 0;
        std::int32_t status = STATUS_GOOD;
        io_inq_lkeyvalue(name, value, retstat, status);
        if (retstat != 0) return std::nullopt;
        return value;
    }
    // A 3 x 2 image file whose header gives 50 x 75 micron pixels.
    std::string image()
    {
        const std::string path = dir_.file("in.qto");
        std::vector<float> data(6, 1.0f), x_axis{0.5f, 1.5f, 2.5f}, y_axis{0.5f, 1.5f};
        answer(path + "\n");
        std::int32_t status = STATUS_GOOD;
        int retstat = -9;
        fio_out_qalto(false, "", 3, 2, 1, 1, 3, 2, x_axis.data(), y_axis.data(), data.data(), nullptr, "T", "X", "Y",
                      "Z", false, 5.0e-5f, 7.5e-5f, retstat, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(retstat, 0);
        return path;
    }
    // INPUT DATA of PATH: the pixel sizes it gives.
    std::pair<float, float> input(const std::string& path)
    {
        std::string name = "none";
        bool variances = false, defined = false;
        std::vector<float> x_axis(3), y_axis(2), data(6), var(6);
        QtoDataSet set;
        set.xaxis = x_axis.data(), set.yaxis = y_axis.data(), set.data = data.data(), set.variances = var.data();
        answer("QALTO\n" + path + "\n");
        std::int32_t status = STATUS_GOOD;
        fio_input(QtoSizes{3, 2}, name, variances, defined, set, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_TRUE(defined);
        return {set.x_pixel_size, set.y_pixel_size};
    }
};

TEST_F(DefGeometry, OverrideKeysMakeTheNextInputTakeTheDefaults)
{
    const std::string file = image();
    // Without the form the file's pixel sizes stand and no distance is set.
    EXPECT_EQ(input(file), std::make_pair(5.0e-5f, 7.5e-5f));
    EXPECT_FALSE(key("SAMPLE_DISTANCE"));

    // Distance and pixel sizes over-ridden, the wavelength default kept but
    // not forced.
    answer("YES\n250\nNO\n\nYES\n125\n200\n");
    std::int32_t status = STATUS_GOOD;
    qto_def_geometry(0.1f, 1.5e-10f, 1.0e-4f, 1.0e-4f, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_NE(text().find("OVER-RIDE SAMPLE TO DETECTOR DISTANCE ON INPUT"), std::string::npos) << text();
    EXPECT_EQ(flag("OVERRIDE_DISTANCE"), true);
    EXPECT_EQ(flag("OVERRIDE_WAVELENGTH"), false);
    EXPECT_EQ(flag("OVERRIDE_PIXEL_SIZES"), true);
    EXPECT_FLOAT_EQ(key("DEFAULT_SAMPLE_DISTANCE").value_or(0), 0.25f);
    EXPECT_FLOAT_EQ(key("DEFAULT_WAVELENGTH").value_or(0), 1.5e-10f);
    EXPECT_FLOAT_EQ(key("DEFAULT_X_PIXEL_SIZE").value_or(0), 1.25e-4f);
    EXPECT_FLOAT_EQ(key("DEFAULT_Y_PIXEL_SIZE").value_or(0), 2.0e-4f);

    const auto [xps, yps] = input(file);
    EXPECT_FLOAT_EQ(xps, 1.25e-4f);
    EXPECT_FLOAT_EQ(yps, 2.0e-4f);
    EXPECT_FLOAT_EQ(key("SAMPLE_DISTANCE").value_or(0), 0.25f);
    EXPECT_FLOAT_EQ(key("X_PIXEL_SIZE").value_or(0), 1.25e-4f);
    EXPECT_FALSE(key("WAVELENGTH"));

    // The next call offers the stored values, not its arguments: taking
    // every default keeps the keys.
    answer("\n\n\n\n\n\n\n");
    qto_def_geometry(0.5f, 1.0e-10f, 1.0e-5f, 1.0e-5f, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(flag("OVERRIDE_DISTANCE"), true);
    EXPECT_EQ(flag("OVERRIDE_WAVELENGTH"), false);
    EXPECT_FLOAT_EQ(key("DEFAULT_SAMPLE_DISTANCE").value_or(0), 0.25f);
    EXPECT_FLOAT_EQ(key("DEFAULT_WAVELENGTH").value_or(0), 1.5e-10f);
    EXPECT_FLOAT_EQ(key("DEFAULT_Y_PIXEL_SIZE").value_or(0), 2.0e-4f);

    // Switched off again: the file's values stand once more.
    answer("NO\n\n\n\nNO\n\n\n");
    qto_def_geometry(0.5f, 1.0e-10f, 1.0e-5f, 1.0e-5f, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(input(file), std::make_pair(5.0e-5f, 7.5e-5f));
}

TEST_F(DefGeometry, EscapeStoresNothing)
{
    answer("YES\n250\n\\\\\n");
    std::int32_t status = STATUS_GOOD;
    qto_def_geometry(0.1f, 1.5e-10f, 1.0e-4f, 1.0e-4f, status);
    EXPECT_EQ(status, STATUS_ESCAPE);
    for (const char* k : {"OVERRIDE_DISTANCE", "OVERRIDE_WAVELENGTH", "OVERRIDE_PIXEL_SIZES"}) EXPECT_FALSE(flag(k)) << k;
    for (const char* k : {"DEFAULT_SAMPLE_DISTANCE", "DEFAULT_WAVELENGTH", "DEFAULT_X_PIXEL_SIZE", "DEFAULT_Y_PIXEL_SIZE"})
        EXPECT_FALSE(key(k)) << k;
}

} // namespace
