#pragma once

#include <oc_juceui/library/FeedSelectionTree.h>
#include <oc_juceui/library/PopupStackPanel.h>

namespace oc
{
/** The station chooser of one personal radio: it walks the library's radio selection (favourites and the
    directory lookups) and toggles stations in and out of the personal radio. [[ message_thread ]] */
class FeedSelectionPanel : public PopupStackPanel
{
public:
    /** The library's radio selection tree. */
    static constexpr int radioSelectionTree = 3;

    /** Opens the chooser (320 x 400) on the radio selection of the core view's library, in a call-out box
        at the area (in the opener's coordinates; the opener's bounds when empty) inside the opener's
        window. Returns the panel, owned by the box; null without a library. */
    static FeedSelectionPanel* launchAsync(CoreView& coreView, OVPersonalRadio::Ptr personalRadio,
                                           juce::Component& opener, juce::Rectangle<int> areaInOpener = {});

    FeedSelectionPanel(CoreView& coreView, OVPersonalRadio::Ptr personalRadio);
    ~FeedSelectionPanel() override;

    /** Shows the library's fixed tree of that number as the first page; nothing when that library is
        shown already. */
    void selectRoot(CoreView& coreView, ILibrary::Ptr library, int treeNumber);
    FeedSelectionTree* getShownTree();
    void resized() override;

private:
    CoreView& coreView;
    OVPersonalRadio::Ptr personalRadio;
    ILibrary::Ptr library;
};
} // namespace oc
