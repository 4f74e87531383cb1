#include <cstdlib>
#include <oc_basics/http/HttpHelper.h>
namespace oc
{
juce::String HttpHelper::HomePageUrl()
{
    return {};
}
juce::String HttpHelper::PiwikUrl()
{
    return {};
}
juce::String HttpHelper::CrashReportUrl()
{
    return {};
}
juce::String HttpHelper::CAFile()
{
    const char* path = std::getenv("ORVANE_CA_FILE");
    return path != nullptr ? juce::String::fromUTF8(path) : juce::String();
}
} // namespace oc
