#pragma once

#include <oc_engine/updater/IAppUpdater.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** What the updater panel and the About panel say about an offered update, in one place so both say
    it alike, and the count of such views open: while one shows the offer, the main window opens no
    dialog of its own for it. [[ message_thread ]] */
class UpdateOffer
{
public:
    /** True for the states in which an update is offered (available or downloaded, skipped or not). */
    static bool isOffer(IAppUpdater::State state);
    /** True for the states that end a download without a package (invalid, aborted, failed). */
    static bool isFailure(IAppUpdater::State state);
    /** The offer's question with the version filled in; empty for a state that offers nothing. */
    static juce::String questionFor(IAppUpdater::State state, const juce::String& version);
    /** The text of the button that acts on the offer; empty for a state that offers nothing. */
    static juce::String actionFor(IAppUpdater::State state);
    /** "Downloading Update N%": the whole percentage of done out of total, 0 unless both are positive. */
    static juce::String progressText(long long done, long long total);

    /** True while a view that shows the offer (updater panel, About panel) exists. */
    static bool isShownSomewhere() { return openViews > 0; }

    /** Held by each view that shows the offer, for as long as it lives. */
    class OpenView
    {
    public:
        OpenView() { ++openViews; }
        ~OpenView() { --openViews; }
        OpenView(const OpenView&) = delete;
        OpenView& operator=(const OpenView&) = delete;
    };

private:
    static inline int openViews = 0;
};
} // namespace oc
