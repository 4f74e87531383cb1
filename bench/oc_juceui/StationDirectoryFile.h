#pragma once

#include <juce_core/juce_core.h>

namespace orvane_bench
{
/** Writes a data file for the web API stand-in with that many stations ("Station 1" ...; server ids from
    1001, all Pop at 128 kbit/s) and returns it. */
juce::File writeStationDirectory(const juce::File& file, int stations);
} // namespace orvane_bench
