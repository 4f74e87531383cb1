#pragma once

#include <oc_juceui/controls/LabelButton.h>

#include <oc_engine/views/TrackView.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
class TrackListBox;

/** One cell of the track table: the column's text and, in the title and length columns, small state
    icons (playing, streaming, marked for deletion, pinned, trimmed, play status). Clicks pass through to
    the table's row. A cell is reused for other rows as the table scrolls, so it sets an icon only when
    that indicator changed. [[ message_thread ]] */
class TrackListCell : public juce::Component, public juce::Button::Listener
{
public:
    enum IndicatorIndex
    {
        playing,
        streaming,
        deleted,
        pinned,
        trimmed,
        playStatus,
        numIndicators
    };

    explicit TrackListCell(TrackListBox& owner);
    ~TrackListCell() override;

    /** Retargets the cell to a row of the current snapshot (the item may be null for a row that is gone). */
    void refresh(ITrackRef::Ptr ref, const TrackView::Item* item, int row, int column, bool selected);

    ITrackRef::Ptr getTrackRef() const { return ref; }
    int getRow() const { return row; }
    int getColumn() const { return column; }
    LabelButton& getTextButton() { return text; }
    juce::DrawableButton& getIndicator(IndicatorIndex i) { return *indicators[(size_t) i].button; }
    /** How many times the cell has set an icon (a cell kept on the same row sets none). */
    int getImagesSet() const { return imagesSet; }
    /** How many times the cell was retargeted. */
    int getRefreshes() const { return refreshes; }

    void resized() override;
    void buttonClicked(juce::Button*) override;

private:
    struct Indicator
    {
        std::unique_ptr<juce::DrawableButton> button;
        const juce::Drawable* image = nullptr;
    };

    /** Shows the indicator with that cached icon, or hides it for null. */
    void show(IndicatorIndex, const juce::Drawable* image, const char* tooltip);

    TrackListBox& owner;
    ITrackRef::Ptr ref;
    int row = -1, column = 0, lastPlayStatus = 2, iconGeneration = -1, imagesSet = 0, refreshes = 0;
    std::array<Indicator, numIndicators> indicators;
    LabelButton text{"Text", {}};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TrackListCell)
};
} // namespace oc
