#pragma once

#include <oc_juceui/controls/OVTextButton.h>
#include <oc_juceui/export/SettingsExportPanel.h>

#include <oc_engine/export/TrackExport.h>

namespace oc
{
/** The dialog that opens when the user exports tracks: the export settings page with "Export" (closes
    its window with 1) and "Cancel" (0), and a link to the maker's legal page. [[ message_thread ]] */
class ExportSettingsDialog : public juce::Component, private juce::Button::Listener
{
public:
    ExportSettingsDialog(const TrackExport::TrackRefs& trackRefs, const juce::String& playlistName);
    ~ExportSettingsDialog() override;

    const TrackExport::TrackRefs& getTrackRefs() const { return trackRefs; }
    juce::String getPlaylistName() const { return page.getPlaylistName(); }
    SettingsExportPanel& getPage() { return page; }

    /** The maker's legal page in the user's language. */
    static juce::String legalPageUrl();

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void buttonClicked(juce::Button*) override;

    TrackExport::TrackRefs trackRefs;
    SettingsExportPanel page;
    OVTextButton exportButton{"Export Button"}, cancelButton{"Cancel Button"};
    juce::HyperlinkButton legalLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ExportSettingsDialog)
};
} // namespace oc
