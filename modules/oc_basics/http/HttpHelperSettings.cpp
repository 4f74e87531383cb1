#include <oc_basics/http/HttpHelper.h>

namespace oc
{
juce::String HttpHelper::HomePageUrl() { return {}; }
juce::String HttpHelper::PiwikUrl() { return HomePageUrl() + "/pa/piwik.php"; }
juce::String HttpHelper::CrashReportUrl() { return HomePageUrl() + "/crash_v200.php"; }
juce::String HttpHelper::CAFile() { return {}; }
} // namespace oc
