#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace oc
{
/** The factory of the program's built-in icons. Every factory returns a new drawable, owned by the
    caller, in the colours it is given, so one piece of artwork serves every state and palette.

    Most icons are SVG templates, one file per icon in the resources folder "icons" (a designer edits one
    without touching code); their colours are the placeholders "#{fillColour}" and "#{strokeColour}".
    A few icons are built from paths. A template that is missing or does not parse gives null.
    [[ message_thread ]]
*/
class OVIcons
{
public:
    OVIcons() = default;

    /** The template with its placeholders replaced by the colours' text (fill first, then stroke). */
    std::unique_ptr<juce::Drawable> createColouredDrawable(const juce::String& svg, const juce::Colour& fill,
                                                           const juce::Colour& stroke) const;
    /** The drawable of an SVG document; null when the text is not an SVG document. */
    std::unique_ptr<juce::Drawable> createDrawable(const juce::String& svg) const;

    /** "#RRGGBB" in upper case without the alpha; transparent black and transparent white are "none". */
    static juce::String colourToSvgText(const juce::Colour&);
    /** The text of a template by its file name without extension ("delete-light"); empty when missing. */
    static juce::String loadTemplate(const juce::String& name);

    std::unique_ptr<juce::Drawable> createDeleteIconLight(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createDeleteIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createDeleteIcon2(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createRecentlyPlayedIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createPersonalRadioOutlinedIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createPersonalRadioIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createPlaylistIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createPlaylistIcon2(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createAddToPlaylistIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createPopularIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createRecommendedIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createNewIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createSuggestRadioIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createGiveFeedbackIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createFavoriteIcon(juce::Colour fill, juce::Colour stroke) const;
    std::unique_ptr<juce::Drawable> createFavoritesIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createSearchIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createSearchIconOutlined(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createPlayOutlinedIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createPlusIconLight(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createPlusIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createStopOutlinedIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createSettingsIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createHelpIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createFullscreenIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createSleepTimerIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createAirplayIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createBackArrowIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createForwardArrowIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createLogo(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createLogoRound(juce::Colour fill, juce::Colour stroke) const;
    std::unique_ptr<juce::Drawable> createLogoRectangle(juce::Colour fill, juce::Colour stroke) const;
    std::unique_ptr<juce::Drawable> createExportSettingsIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createGeneralSettingsIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createRecordingSettingsIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createLoudspeakerIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createLoudspeakerMutedIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createStreamingIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createStreamingPausedIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createStorageLowIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createNoInternetIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createRecordingDisabledIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createStationIcon(juce::Colour fill, juce::Colour stroke) const;
    std::unique_ptr<juce::Drawable> createPlayStatusUnplayedIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createPlayStatusStartedIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createPinIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createTrimIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createSwitchIcon(juce::Colour) const;

    std::unique_ptr<juce::Drawable> createPlayIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createPauseIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createStopIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createPlayNextIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createPlayPreviousIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createFavoriteShape(bool isOn, const juce::Colour&) const;
    std::unique_ptr<juce::Drawable> createMenuIcon(juce::Colour) const;
    std::unique_ptr<juce::Drawable> createMenuIcon(juce::Colour bars, juce::Colour disc) const;
    std::unique_ptr<juce::Drawable> createPlaylistSyncIcon(juce::Colour) const;

    /** One factory of the set, for tools that show or check them all. */
    struct Entry
    {
        juce::String name;
        /** The template's size; for a path-built icon, the natural size to draw it at. */
        float width, height;
        /** True when the factory takes its colour from the template, so the argument may be ignored. */
        bool fixedColours;
        std::function<std::unique_ptr<juce::Drawable>(const OVIcons&, juce::Colour, juce::Colour)> create;
    };
    /** Every factory of the set, in declaration order. */
    static const std::vector<Entry>& getCatalogue();

private:
    std::unique_ptr<juce::Drawable> fromTemplate(const char* name, juce::Colour fill,
                                                 juce::Colour stroke) const;
    std::unique_ptr<juce::Drawable> fillTemplate(const char* name, juce::Colour c) const;
    std::unique_ptr<juce::Drawable> strokeTemplate(const char* name, juce::Colour c) const;
};
} // namespace oc
