#pragma once

#include <common/TempFolder.h>
#include <oc_basics/tracer/CTracer.h>

namespace orvane_test
{
/** Sends the tracer's lines to a file of its own for the object's lifetime, so a test can read them. */
class TraceCapture
{
public:
    TraceCapture()
    {
        oc::CTracer::Instance().SetTraceFile(folder.getChild("trace.log"));
        oc::CTracer::Instance().SetTraceLevel(oc::CTracer::DETAIL);
    }
    ~TraceCapture() { oc::CTracer::Instance().SetTraceLevel(oc::CTracer::NONE); }

    juce::String text()
    {
        oc::CTracer::Instance().CloseTraceFile();
        auto t = folder.getChild("trace.log").loadFileAsString();
        oc::CTracer::Instance().OpenTraceFile();
        return t;
    }

    int count(const juce::String& needle)
    {
        const auto t = text();
        int n = 0;
        for (int i = t.indexOf(needle); i >= 0; i = t.indexOf(i + 1, needle))
            ++n;
        return n;
    }

private:
    TempFolder folder;
};
} // namespace orvane_test
