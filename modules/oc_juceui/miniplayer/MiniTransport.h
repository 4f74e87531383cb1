#pragma once

#include <oc_juceui/miniplayer/MiniTransportComponent.h>

namespace oc
{
/** The container the mini player places; it passes its size and calls on to the controls inside.
    [[ message_thread ]] */
class MiniTransport : public juce::Component
{
public:
    explicit MiniTransport(CoreView& coreView);

    void aboutToClose() { component.aboutToClose(); }
    void selectTrackView(TrackView::Ptr view) { component.selectTrackView(std::move(view)); }
    MiniTransportComponent& getComponent() { return component; }

    void resized() override;

private:
    CoreView& coreView;
    MiniTransportComponent component;
};
} // namespace oc
