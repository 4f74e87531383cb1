#pragma once

#include <oc_juceui/library/PersonalRadioFeedListBox.h>
#include <oc_juceui/library/TrackSourceDetailPanel.h>

namespace oc
{
/** The detail panel of a personal radio: its header, the table of its stations and its track list.
    [[ message_thread ]] */
class OVPersonalRadioPanel : public TrackSourceDetailPanel
{
public:
    OVPersonalRadioPanel(CoreView& coreView, ILibrary::Ptr library, OVPersonalRadio::Ptr personalRadio,
                         TrackList::Ptr trackList);

    PersonalRadioFeedListBox& getStationTable() { return stationTable; }

protected:
    void layOutBelowHeader(juce::Rectangle<int> area) override;
    void closeMiddleParts() override { stationTable.aboutToClose(); }

private:
    PersonalRadioFeedListBox stationTable;
};
} // namespace oc
