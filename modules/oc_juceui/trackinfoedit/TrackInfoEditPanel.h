#pragma once

#include <oc_juceui/controls/OVTextButton.h>

#include <oc_engine/core/CoreView.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace oc
{
/** Edits the tags of one or several tracks: title, artist, year, album, track number and comments, and for
    one track shows its recording's duration, format, source station and recording time. OK saves each
    track through the library; a field counts as changed only when its final text differs from the text it
    was shown with, so a field typed in and typed back keeps every track's own value.
    [[ message_thread ]] */
class TrackInfoEditPanel : public juce::Component, public juce::Button::Listener
{
public:
    using TrackRefs = std::vector<ITrackRef::Ptr>;

    /** Opens the editor in a dialog window of its own, centred on the screen, for the references that have
        a track; nothing opens when none has. Returns the window (owned by itself), or null. */
    static juce::DialogWindow* launchAsync(CoreView& view, ILibrary::Ptr library, TrackRefs refs,
                                           juce::Colour background);

    /** The references must all have a track (launchAsync drops the others). */
    TrackInfoEditPanel(CoreView& view, ILibrary::Ptr library, TrackRefs refs);
    ~TrackInfoEditPanel() override;

    enum Field
    {
        title,
        artist,
        year,
        album,
        trackNumber,
        comments,
        numFields
    };

    juce::TextEditor& getEditor(Field f) { return editors[(size_t) f]; }
    juce::Label& getCaption(Field f) { return captions[(size_t) f]; }
    /** The value label of an info line: 0 duration, 1 format, 2 source, 3 recorded. */
    juce::Label& getInfoValue(int line) { return infoValues[(size_t) line]; }
    OVTextButton& getOKButton() { return okButton; }
    OVTextButton& getCancelButton() { return cancelButton; }
    bool isSingle() const { return single; }
    /** The editor's final text differs from the text it was shown with. */
    bool isChanged(Field f) const;

    /** Sends the changed fields to the library, one update per track with a recording. */
    void save();

    void resized() override;
    void buttonClicked(juce::Button*) override;

private:
    CoreView& view;
    ILibrary::Ptr library;
    TrackRefs refs;
    bool single;
    std::array<juce::Label, numFields> captions;
    std::array<juce::TextEditor, numFields> editors;
    std::array<juce::String, numFields> shownTexts;
    std::array<juce::Label, 4> infoCaptions, infoValues;
    OVTextButton okButton{"OK Button"};
    OVTextButton cancelButton{"Cancel Button"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TrackInfoEditPanel)
};
} // namespace oc
