#include <oc_juceui/library/OVPersonalRadioPanel.h>

namespace oc
{
OVPersonalRadioPanel::OVPersonalRadioPanel(CoreView& view, ILibrary::Ptr lib,
                                           OVPersonalRadio::Ptr personalRadio, TrackList::Ptr list)
    : TrackSourceDetailPanel(view, lib, OVTrackSource::Ptr(personalRadio.get()), std::move(list)),
      stationTable(view, lib, personalRadio)
{
    connect(&stationTable);
}

void OVPersonalRadioPanel::layOutBelowHeader(juce::Rectangle<int> area)
{
    // The station table takes a fifth of the height below the header, the tracks the rest.
    const int stationHeight = (int) ((getHeight() - headerHeight) * 0.22);
    stationTable.setBounds(area.getX(), area.getY(), area.getWidth(), stationHeight);
    const int trackTop = area.getY() + stationHeight + 15;
    trackListBox.setBounds(area.getX(), trackTop, area.getWidth(), juce::jmax(0, getHeight() - trackTop));
}
} // namespace oc
