// Shared helpers of the 2-D fit tests: an image of pixel-centre axes, a
// parameter list built feature by feature, and a fresh state per test.
#pragma once

#include "ops/fitting/qto_fitting.hpp"
#include "support/dialogue_probe.hpp"
#include "support/qalto_test.hpp"

#include "io/io.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fittest {

// An N by M image with pixel-centre axes (i - 0.5) and an empty mask.
struct Image {
    int nx, ny;
    std::vector<float> xaxis, yaxis, data, model;
    std::vector<MaskByte> mask;
    Image(int x, int y)
        : nx(x), ny(y), xaxis(static_cast<std::size_t>(x)), yaxis(static_cast<std::size_t>(y)),
          data(static_cast<std::size_t>(x * y), 0.0f), model(static_cast<std::size_t>(x * y), 0.0f),
          mask(static_cast<std::size_t>(x * y), 0)
    {
        for (int i = 0; i < x; ++i) xaxis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
        for (int j = 0; j < y; ++j) yaxis[static_cast<std::size_t>(j)] = static_cast<float>(j) + 0.5f;
    }
    float& at(int x, int y) { return data[static_cast<std::size_t>((x - 1) + nx * (y - 1))]; }
    float& model_at(int x, int y) { return model[static_cast<std::size_t>((x - 1) + nx * (y - 1))]; }
};

// A parameter list built feature by feature.
struct List {
    QtoFitModel m;
    int features = 0;
    // Adds a feature of TYPE with VALUES (parameter numbers 1..).
    void add(int type, const std::vector<float>& values)
    {
        ++features;
        for (std::size_t j = 0; j < values.size(); ++j) {
            const auto i = static_cast<std::size_t>(m.num_parameters);
            m.params[i] = values[j];
            m.info[i] = qto_info_encode({features, type, static_cast<int>(j) + 1, false, 0});
            m.scale_factors[i] = 1.0f;
            m.parnames[i] = "P" + std::to_string(m.num_parameters + 1);
            ++m.num_parameters;
        }
    }
};

class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtest::reset_dialogue();
        qto_lsqinc_reset_for_tests();
        qto_polar_centre_reset_for_tests();
        qto_fit_reset_for_tests();
    }
    void TearDown() override
    {
        qto_lsqinc_reset_for_tests();
        qto_polar_centre_reset_for_tests();
        qto_fit_reset_for_tests();
        qtest::reset_dialogue();
    }
    std::int32_t status = STATUS_GOOD;
};

} // namespace fittest
