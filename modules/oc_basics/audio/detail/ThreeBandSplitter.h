#pragma once

#include <cmath>

namespace oc::detail
{
/** The classic three-band equaliser: two chains of four one-pole low-passes split a signal at a low and a
    high corner. Field order is kept as the state record it was designed as. */
struct EQSTATE
{
    double lf = 0;
    double f1p0 = 0, f1p1 = 0, f1p2 = 0, f1p3 = 0;
    double hf = 0;
    double f2p0 = 0, f2p1 = 0, f2p2 = 0, f2p3 = 0;
    double sdm1 = 0, sdm2 = 0, sdm3 = 0;
    double lg = 1.0, mg = 1.0, hg = 1.0;
    double lastLow = 0, lastMid = 0, lastHigh = 0;
};

// Keeps the poles out of the denormal range, where silence would make the filters crawl.
constexpr double denormalBias = 1.0 / 4294967295.0;

inline void init_3band_state(EQSTATE& es, int lowHz, int highHz, int rate)
{
    es = EQSTATE();
    es.lf = 2.0 * std::sin(M_PI * ((double) lowHz / (double) rate));
    es.hf = 2.0 * std::sin(M_PI * ((double) highHz / (double) rate));
}

inline void do_3band(EQSTATE& es, double x)
{
    es.f1p0 += (es.lf * (x - es.f1p0)) + denormalBias;
    es.f1p1 += (es.lf * (es.f1p0 - es.f1p1));
    es.f1p2 += (es.lf * (es.f1p1 - es.f1p2));
    es.f1p3 += (es.lf * (es.f1p2 - es.f1p3));
    const double low = es.f1p3;

    es.f2p0 += (es.hf * (x - es.f2p0)) + denormalBias;
    es.f2p1 += (es.hf * (es.f2p0 - es.f2p1));
    es.f2p2 += (es.hf * (es.f2p1 - es.f2p2));
    es.f2p3 += (es.hf * (es.f2p2 - es.f2p3));
    const double high = es.sdm3 - es.f2p3;
    const double mid = es.sdm3 - (high + low);

    es.sdm3 = es.sdm2;
    es.sdm2 = es.sdm1;
    es.sdm1 = x;

    es.lastLow = low;
    es.lastMid = mid;
    es.lastHigh = high;
}
} // namespace oc::detail
