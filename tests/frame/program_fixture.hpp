// The program run in-process on the recording window: the frame's state
// blocks fresh, program arrays of the fixture's size bound to the record,
// and the run state the interfaces take.
#pragma once

#include "frame/qto.hpp"
#include "frame/qto_internal.hpp"
#include "frame/qto_reset.hpp"

#include "gs/widgets/widget_fixture.hpp"
#include "support/program_arrays.hpp"

class InProcessProgram : public WidgetTest {
protected:
    InProcessProgram(int xmax, int ymax, qtest::ProgramArrays::Needs needs)
        : arrays(xmax, ymax, needs),
          xmax_(xmax),
          ymax_(ymax),
          needs_(needs)
    {
    }
    InProcessProgram(int xmax, int ymax) : InProcessProgram(xmax, ymax, qtest::ProgramArrays::Needs{}) {}

    void SetUp() override
    {
        WidgetTest::SetUp();
        qto_frame_reset_for_tests();
        arrays.make(xmax_, ymax_, needs_);
        run = QtoRun{};
        run.memory_exist = needs_.memory;
        run.variances_exist = needs_.variances;
        run.mask_exist = needs_.mask;
    }
    void TearDown() override
    {
        qto_com_arrays_reset_for_tests();
        qto_frame_reset_for_tests();
        WidgetTest::TearDown();
    }

    qtest::ProgramArrays arrays;
    QtoRun run;

private:
    int xmax_, ymax_;
    qtest::ProgramArrays::Needs needs_;
};
