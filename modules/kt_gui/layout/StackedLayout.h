#pragma once

#include <kt_gui/layout/ResizableChild.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kt
{
/** Bands stacked one after another (vertically or horizontally) with a gap; every visible band keeps its
    own height (width), the last one fills the rest. The layout owns its bands.
    [[ message_thread ]]
*/
class StackedLayout : public juce::Component,
                      public ResizableChild,
                      private juce::ComponentListener,
                      private juce::AsyncUpdater
{
public:
    StackedLayout(bool vertical, juce::BorderSize<int> border, int gap);
    ~StackedLayout() override;

    void addBand(juce::Component* band);
    void setBandVisible(int index, bool visible);
    int getNumBands() const { return (int) bands.size(); }
    juce::Component* getBand(int index) const { return bands[(size_t) index].component.get(); }

    void resized() override;
    void resizeStart() override;

private:
    struct Band
    {
        std::unique_ptr<juce::Component> component;
        ResizableChild* child;
    };

    void recalculateLayout();
    void handleAsyncUpdate() override;
    void componentMovedOrResized(juce::Component&, bool, bool) override { triggerAsyncUpdate(); }
    void componentVisibilityChanged(juce::Component&) override { triggerAsyncUpdate(); }
    void componentBeingDeleted(juce::Component&) override;

    bool vertical;
    bool active = false;
    bool laying = false;
    juce::BorderSize<int> border;
    int gap;
    std::vector<Band> bands;
};
} // namespace kt
