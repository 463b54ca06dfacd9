// The single-value questions of the experimental geometry.
#include "geometry_fixture.hpp"

namespace {

using GeometryInputs = GeometryTest;

TEST_F(GeometryInputs, WavelengthZeroAsksTheEnergy)
{
    // Answering 0.0 leads to the energy question. For 12.39852 keV, 12.39852 / 12.39852 gives 1
    // Angstrom, returned as 1e-10 metres.
    answer("0.0\n12.39852\n");
    float wavelength = 1.5e-10f;
    std::int32_t status = STATUS_GOOD;
    qto_inp_wavelength(false, wavelength, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_FLOAT_EQ(wavelength, 1.0e-10f);
    EXPECT_TRUE(qtest::has_line(lines(), "INFO: Wavelength =     1.0000     Angstroms")) << text();
    // The energy of the wavelength handed in is offered.
    EXPECT_NE(text().find("ENERGY OF RADIATION (keV)"), std::string::npos);
    // The offered energy comes from the 1.5 Angstroms handed in: 12.39852 / 1.5 = 8.265680 keV.
    EXPECT_NE(text().find("[8.265680]"), std::string::npos) << text();
}

TEST_F(GeometryInputs, WavelengthInAngstromsWritesTheEnergy)
{
    answer("1.540614\n");
    float wavelength = 1.0e-10f;
    std::int32_t status = STATUS_GOOD;
    qto_inp_wavelength(false, wavelength, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_FLOAT_EQ(wavelength, 1.540614e-10f);
    // A wavelength given directly has its energy written: 12.39852 / 1.540614 = 8.0478 keV.
    EXPECT_TRUE(qtest::has_line(lines(), "INFO: Energy =     8.0478     keV")) << text();
}

TEST_F(GeometryInputs, AnswersAreConvertedToInternalUnits)
{
    // The answers are given in pixels, millimetres, microns and degrees, in the order the four
    // calls ask.
    answer("100.5\n200.25\n150\n50\n75\n-180\n180\n");
    std::int32_t status = STATUS_GOOD;
    float xb = 0.0f, yb = 0.0f, distance = 0.0f, xps = 0.0f, yps = 0.0f, rotation = 0.0f, tilt = 0.0f;
    qto_inp_beamcentre(false, xb, yb, status);
    qto_inp_sampledistance(false, distance, status);
    qto_inp_pixelsizes(false, xps, yps, status);
    qto_inp_detectortilt(false, rotation, tilt, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_FLOAT_EQ(xb, 100.5f);
    EXPECT_FLOAT_EQ(yb, 200.25f);
    // The conversions are 150 mm to 0.15 m, 50 and 75 microns to 5e-5 and 7.5e-5 m, and -180 and
    // 180 degrees to -pi and pi (the nearest float).
    EXPECT_FLOAT_EQ(distance, 0.15f);
    EXPECT_FLOAT_EQ(xps, 50.0e-6f);
    EXPECT_FLOAT_EQ(yps, 75.0e-6f);
    // The pixel sizes are also put into the store under their keys.
    EXPECT_EQ(key("X_PIXEL_SIZE"), xps);
    EXPECT_EQ(key("Y_PIXEL_SIZE"), yps);
    EXPECT_FLOAT_EQ(rotation, -3.1415925f);
    EXPECT_FLOAT_EQ(tilt, 3.1415925f);
}

TEST_F(GeometryInputs, AnswersOutsideTheRangeAreAskedAgain)
{
    // 180.5 is refused and -180 kept, and the tilt takes 0.0. Then 0.05 mm is refused and 0.1 mm
    // is kept as 1e-4 m, so each of the two prompts appears twice.
    answer("180.5\n-180\n0.0\n0.05\n0.1\n");
    std::int32_t status = STATUS_GOOD;
    float rotation = 0.0f, tilt = 0.1f, distance = 0.2f;
    qto_inp_detectortilt(false, rotation, tilt, status);
    qto_inp_sampledistance(false, distance, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_FLOAT_EQ(rotation, -3.1415925f);
    EXPECT_FLOAT_EQ(tilt, 0.0f);
    EXPECT_FLOAT_EQ(distance, 1.0e-4f);
    const std::string out = text();
    const auto count = [&](const std::string& s) {
        int n = 0;
        for (auto at = out.find(s); at != std::string::npos; at = out.find(s, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("TILT PLANE ROTATION ANGLE (DEGREES)"), 2);
    EXPECT_EQ(count("SAMPLE TO DETECTOR DISTANCE (MILLIMETRES)"), 2);
}

TEST_F(GeometryInputs, EscapeChangesNothing)
{
    // 60 answers X and the escape comes at Y; neither the value nor the store changes, although X
    // had been answered.
    answer("60\n\\\\\n");
    std::int32_t status = STATUS_GOOD;
    float xps = 1.0e-4f, yps = 2.0e-4f;
    qto_inp_pixelsizes(false, xps, yps, status);
    EXPECT_EQ(status, STATUS_ESCAPE);
    EXPECT_EQ(xps, 1.0e-4f);
    EXPECT_EQ(yps, 2.0e-4f);
    EXPECT_FALSE(key("X_PIXEL_SIZE"));
}

} // namespace
