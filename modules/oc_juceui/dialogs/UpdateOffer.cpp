/*
 * Maps updater states and download counts to the texts a view shows. Both offer texts and
 * isOffer() rest on the same two state groups, available and ready, each including its
 * version-skipped variant, so a state has either both a question and an action or neither.
 */
#include <oc_juceui/dialogs/UpdateOffer.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
namespace
{
bool isReady(IAppUpdater::State state)
{
    return state == IAppUpdater::ready || state == IAppUpdater::readyVersionSkipped;
}

bool isAvailable(IAppUpdater::State state)
{
    return state == IAppUpdater::updateAvailable || state == IAppUpdater::updateAvailableVersionSkipped;
}
} // namespace

bool UpdateOffer::isOffer(IAppUpdater::State state)
{
    return isAvailable(state) || isReady(state);
}

bool UpdateOffer::isFailure(IAppUpdater::State state)
{
    return state == IAppUpdater::invalidDownload || state == IAppUpdater::aborted ||
           state == IAppUpdater::failed;
}

juce::String UpdateOffer::questionFor(IAppUpdater::State state, const juce::String& version)
{
    juce::String key;
    if (isAvailable(state))
        key = "Orvane {version} is available. Would you like to download the update now?";
    else if (isReady(state))
        key = "Orvane {version} is downloaded and ready to install. Would you like to restart Orvane and "
              "install the update now?";
    // Translated before the version goes in, so that the lookup key stays the same for each
    // version.
    return key.isEmpty() ? juce::String() : Resources::Translate(key).replace("{version}", version);
}

juce::String UpdateOffer::actionFor(IAppUpdater::State state)
{
    if (isAvailable(state))
        return Resources::Translate("Download Now");
    if (isReady(state))
        return Resources::Translate("Update and Restart Now");
    return {};
}

juce::String UpdateOffer::progressText(long long done, long long total)
{
    // Counts of 1 out of 3 give 33, as the cast drops the fraction; a total of 0 gives 0 without a
    // division.
    const long long percent =
        done > 0 && total > 0 ? (long long) ((double) done / (double) total * 100.0) : 0;
    return Resources::Translate("Downloading Update") + " " + juce::String(percent) + "%";
}
} // namespace oc
