#include <oc_core/audio/RMSAnalyzer.h>

#include <gtest/gtest.h>

#include <cmath>

TEST(RMSAnalyzer, SimpleCalculation)
{
    const double values[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

    oc::RMSAnalyzer<double> mono(1);
    mono.Process(values, 10);
    EXPECT_NEAR(mono.RMS(), 6.205, 0.0005);

    // The same ten values read as five stereo frames give the same level.
    oc::RMSAnalyzer<double> stereo(2);
    stereo.Process(values, 5);
    EXPECT_NEAR(stereo.RMS(), 6.205, 0.0005);

    // Each window stands alone: an earlier window's sums do not leak into the next one.
    const double quiet[] = {0.5, -0.5};
    stereo.Process(quiet, 1);
    EXPECT_DOUBLE_EQ(stereo.RMS(), 0.5);
}
