#include "OrvaneApp.h"
#include "platform/SelfRestart.h"

#include <oc_juceui/general/RestartRequest.h>

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new OrvaneApp();
}

int main(int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    const int code = juce::JUCEApplicationBase::main(argc, (const char**) argv);
    // JUCE has shut everything down by now: the data folder's lock and socket are free for the new start.
    if (code == 0 && oc::RestartRequest::isRequested())
    {
        orvane::SelfRestart::exec(argv);
        return 1;
    }
    return code;
}
