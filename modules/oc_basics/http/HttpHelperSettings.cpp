#include <oc_basics/http/HttpHelper.h>

#include <oc_basics/settings/Options.h>

#include <cstdlib>

namespace oc
{
juce::String HttpHelper::HomePageUrl()
{
    return Options::HomePageUrl().trimCharactersAtEnd("/");
}
juce::String HttpHelper::PiwikUrl()
{
    return Options::PiwikUrl();
}
juce::String HttpHelper::CrashReportUrl()
{
    return Options::CrashReportUrl();
}

juce::String HttpHelper::CAFile()
{
    // A path, so like the other path overrides it comes from the environment.
    const char* path = std::getenv("ORVANE_CA_FILE");
    return path != nullptr ? juce::String::fromUTF8(path) : juce::String();
}
} // namespace oc
