// A fresh dialogue and database for the diffraction operations, with the
// terminal captured and answers given as lines of text.
#pragma once

#include "ops/diffraction/qto_diffraction.hpp"
#include "ops/diffraction/qto_dif_internal.hpp"
#include "support/dialogue_probe.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

class GeometryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtest::reset_dialogue();
        qto_geometry_file_reset_for_tests();
        qto_polarisation_reset_for_tests();
        capture_ = std::make_unique<qtest::TerminalCapture>();
    }
    void TearDown() override
    {
        answers_.reset();
        capture_.reset();
    }
    // The answers of the questions that follow.
    void answer(const std::string& lines)
    {
        answers_.reset();
        answers_ = std::make_unique<qtest::Answers>(lines);
    }
    std::vector<std::string> lines() const { return capture_->lines(); }
    std::string text() const { return capture_->text(); }

    // A real key: its value, or nothing when absent.
    static std::optional<float> key(const std::string& name)
    {
        float value = -12345.0f;
        int retstat = 0;
        std::int32_t status = STATUS_GOOD;
        io_inq_rkeyvalue(name, value, retstat, status);
        if (retstat != 0) return std::nullopt;
        return value;
    }

    qtest::TempDir dir_;

private:
    std::unique_ptr<qtest::TerminalCapture> capture_;
    std::unique_ptr<qtest::Answers> answers_;
};
