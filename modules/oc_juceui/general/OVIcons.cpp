/*
 * Builds the program's icons as JUCE drawables, each call returning a new one that the caller
 * owns. Many come from SVG templates: the text is loaded through a cache, its colour placeholders
 * are replaced, and the result is parsed and given an invisible frame the size of the view box.
 * The transport, star, menu and sync shapes are drawn as paths in code and use neither the cache
 * nor the frame. A static catalogue lists icons by name with a function that makes each one. A
 * template icon comes back null when its text does not parse.
 */
#include <oc_juceui/general/OVIcons.h>

#include <oc_basics/resources/Resources.h>

#include <map>

namespace oc
{
namespace
{
// Exactly a value that colourToSvgText turns into the word none, so passing it as fill or stroke
// switches that part of a template off.
const juce::Colour none = juce::Colours::transparentBlack;

// Only the fill is set; the stroke keeps JUCE's default zero width, so the drawable's bounds are
// the path's own and fitting scales by them.
std::unique_ptr<juce::Drawable> filledPath(const juce::Path& path, juce::Colour colour)
{
    auto drawable = std::make_unique<juce::DrawablePath>();
    drawable->setPath(path);
    drawable->setFill(colour);
    return drawable;
}

// Three bars 6 wide and 1 high with gaps of 1, covering x 2.5 to 8.5 and y 3 to 8. Their centre is
// (5.5, 5.5), the middle of the 11 by 11 disc in the two-colour createMenuIcon, so moving or
// resizing the bars here can put them off centre there.
juce::Path menuBars()
{
    juce::Path bars;
    for (const auto y : {3.0f, 5.0f, 7.0f})
        bars.addRoundedRectangle(2.5f, y, 6.0f, 1.0f, 0.5f);
    return bars;
}

// Two arrows chasing each other round a circle, in a 500 x 500 box.
const char* const playlistSyncPath =
    "m 250 60 c 340 60 418 123 436 210 l 480 210 l 405 300 l 330 210 l 372 210 c 356 158 307 122 250 122 "
    "c 214 122 181 137 158 162 l 114 118 c 150 82 198 60 250 60 z "
    "m 250 440 c 160 440 82 377 64 290 l 20 290 l 95 200 l 170 290 l 128 290 c 144 342 193 378 250 378 "
    "c 286 378 319 363 342 338 l 386 382 c 350 418 302 440 250 440 z";

/** JUCE fits a drawable (drawWithin, setTransformToFit, a DrawableButton's image) by the bounds of its
    ink, so icons whose artwork fills their view box differently would come out at different scales and
    line weights. An invisible frame over the view box makes the ink's bounds the view box; being a child,
    it survives the copies buttons make. */
void spanViewBox(juce::DrawableComposite& composite)
{
    // The parser leaves the document's view box as the content area. A document without artwork (a
    // template cut short) stays empty: the frame would make it look drawn.
    const auto area = composite.getContentArea();
    if (area.isEmpty() || composite.getDrawableBounds().isEmpty())
        return;
    juce::Path frame;
    frame.addRectangle(area);
    auto span = std::make_unique<juce::DrawablePath>();
    span->setPath(frame);
    // A path drawable is filled black unless told otherwise, and this child lies above the
    // artwork, so without this line the icon would be a black box.
    span->setFill(none);
    span->setStrokeFill(none);
    // The composite deletes its children, so ownership passes to it here.
    composite.addAndMakeVisible(span.release());
}
} // namespace

// Gives the SVG spelling of a colour. The two transparent constants become none; other colours are
// written as six hex digits without alpha, so Colour(255, 204, 15) becomes #FFCC0F.
juce::String OVIcons::colourToSvgText(const juce::Colour& c)
{
    if (c == juce::Colours::transparentBlack || c == juce::Colours::transparentWhite)
        return "none";
    return "#" + c.toDisplayString(false);
}

// The first request for a file stores its text in the map and later ones return that text, so a
// change on disk shows only after a restart.
juce::String OVIcons::loadTemplate(const juce::String& name)
{
    // The text is read once per file; the drawable is parsed anew on every call, as each caller owns it.
    static std::map<juce::String, juce::String> texts;
    const auto file = Resources::ResourcesFolder().getChildFile("icons").getChildFile(name + ".svg");
    // The full path is the key, so the same icon name under another resources folder gets its own
    // entry.
    const auto key = file.getFullPathName();
    auto found = texts.find(key);
    // A missing file is stored as empty text too: it is not looked for again, and createDrawable
    // answers null for it.
    if (found == texts.end())
        found = texts.emplace(key, file.existsAsFile() ? file.loadFileAsString() : juce::String()).first;
    return found->second;
}

// Answers null for text that is not complete XML, so callers have to test the result before using
// it.
std::unique_ptr<juce::Drawable> OVIcons::createDrawable(const juce::String& svg) const
{
    // JUCE's parser closes what a truncated document leaves open; a template cut short is still broken.
    juce::XmlDocument document(svg);
    const auto xml = document.getDocumentElement();
    if (xml == nullptr || document.getLastParseError().isNotEmpty())
        return nullptr;
    auto drawable = juce::Drawable::createFromSVG(*xml);
    // The cast gives null for a null drawable as well as for another type, so a failed conversion
    // skips the frame and is returned as null.
    if (auto* composite = dynamic_cast<juce::DrawableComposite*>(drawable.get()))
        spanViewBox(*composite);
    return drawable;
}

// Replaces every occurrence of both placeholders before parsing. The placeholder includes its
// leading hash and colourToSvgText supplies its own, so #{fillColour} becomes #FFCC0F or none
// without a doubled hash. A template that lacks one of the placeholders is unaffected by that
// colour.
std::unique_ptr<juce::Drawable> OVIcons::createColouredDrawable(const juce::String& svg,
                                                                const juce::Colour& fill,
                                                                const juce::Colour& stroke) const
{
    return createDrawable(svg.replace("#{fillColour}", colourToSvgText(fill))
                              .replace("#{strokeColour}", colourToSvgText(stroke)));
}

// The common route of the template icons: name to cached text, text to coloured text, coloured
// text to drawable. The name comes without folder or extension, which loadTemplate adds.
std::unique_ptr<juce::Drawable> OVIcons::fromTemplate(const char* name, juce::Colour fill,
                                                      juce::Colour stroke) const
{
    return createColouredDrawable(loadTemplate(name), fill, stroke);
}

// For artwork drawn as solid areas: parts that use the stroke placeholder get none and are not
// stroked.
std::unique_ptr<juce::Drawable> OVIcons::fillTemplate(const char* name, juce::Colour c) const
{
    return fromTemplate(name, c, none);
}

// The counterpart for line artwork: parts that use the fill placeholder get none, so the outlines
// stay see-through inside.
std::unique_ptr<juce::Drawable> OVIcons::strokeTemplate(const char* name, juce::Colour c) const
{
    return fromTemplate(name, none, c);
}

// clang-format off
std::unique_ptr<juce::Drawable> OVIcons::createDeleteIconLight(juce::Colour c) const { return strokeTemplate("delete-light", c); }
// The helper picked for an icon in this list has to match the placeholder in its SVG file. With
// fillTemplate on a file that has only the stroke placeholder, the colour would land nowhere and
// the lines would be drawn with none.
std::unique_ptr<juce::Drawable> OVIcons::createDeleteIcon(juce::Colour c) const { return fillTemplate("delete", c); }
// Shares the delete template with createDeleteIcon, so an edit of that file changes both.
std::unique_ptr<juce::Drawable> OVIcons::createDeleteIcon2(juce::Colour c) const { return fillTemplate("delete", c); }
std::unique_ptr<juce::Drawable> OVIcons::createRecentlyPlayedIcon(juce::Colour c) const { return strokeTemplate("recently-played", c); }
// The outlined and the plain radio icon read separate files, and the colour goes to the stroke
// here but to the fill there, so a change of artwork has to be made in both.
std::unique_ptr<juce::Drawable> OVIcons::createPersonalRadioOutlinedIcon(juce::Colour c) const { return strokeTemplate("personal-radio-outlined", c); }
std::unique_ptr<juce::Drawable> OVIcons::createPersonalRadioIcon(juce::Colour c) const { return fillTemplate("personal-radio", c); }
std::unique_ptr<juce::Drawable> OVIcons::createPlaylistIcon(juce::Colour c) const { return strokeTemplate("playlist", c); }
std::unique_ptr<juce::Drawable> OVIcons::createPlaylistIcon2(juce::Colour c) const { return fillTemplate("playlist-2", c); }
std::unique_ptr<juce::Drawable> OVIcons::createAddToPlaylistIcon(juce::Colour c) const { return fillTemplate("add-to-playlist", c); }
std::unique_ptr<juce::Drawable> OVIcons::createPopularIcon(juce::Colour c) const { return strokeTemplate("popular", c); }
std::unique_ptr<juce::Drawable> OVIcons::createRecommendedIcon(juce::Colour c) const { return strokeTemplate("recommended", c); }
std::unique_ptr<juce::Drawable> OVIcons::createNewIcon(juce::Colour c) const { return strokeTemplate("new", c); }
std::unique_ptr<juce::Drawable> OVIcons::createSuggestRadioIcon(juce::Colour c) const { return fillTemplate("suggest-radio", c); }
std::unique_ptr<juce::Drawable> OVIcons::createGiveFeedbackIcon(juce::Colour c) const { return fillTemplate("give-feedback", c); }
// Takes both colours. Transparent black or transparent white turns its placeholder into none, so
// the caller can switch off the fill or the stroke without needing another template.
std::unique_ptr<juce::Drawable> OVIcons::createFavoriteIcon(juce::Colour fill, juce::Colour stroke) const { return fromTemplate("favorite", fill, stroke); }
std::unique_ptr<juce::Drawable> OVIcons::createFavoritesIcon(juce::Colour c) const { return strokeTemplate("favorites", c); }
std::unique_ptr<juce::Drawable> OVIcons::createSearchIcon(juce::Colour c) const { return fillTemplate("search", c); }
std::unique_ptr<juce::Drawable> OVIcons::createSearchIconOutlined(juce::Colour c) const { return strokeTemplate("search-outlined", c); }
std::unique_ptr<juce::Drawable> OVIcons::createPlayOutlinedIcon(juce::Colour c) const { return strokeTemplate("play-outlined", c); }
std::unique_ptr<juce::Drawable> OVIcons::createPlusIconLight(juce::Colour c) const { return strokeTemplate("plus-light", c); }
std::unique_ptr<juce::Drawable> OVIcons::createPlusIcon(juce::Colour c) const { return fillTemplate("plus", c); }
std::unique_ptr<juce::Drawable> OVIcons::createStopOutlinedIcon(juce::Colour c) const { return strokeTemplate("stop-outlined", c); }
std::unique_ptr<juce::Drawable> OVIcons::createSettingsIcon(juce::Colour c) const { return fillTemplate("settings", c); }
std::unique_ptr<juce::Drawable> OVIcons::createHelpIcon(juce::Colour c) const { return fillTemplate("help", c); }
std::unique_ptr<juce::Drawable> OVIcons::createFullscreenIcon(juce::Colour c) const { return fillTemplate("fullscreen", c); }
std::unique_ptr<juce::Drawable> OVIcons::createSleepTimerIcon(juce::Colour c) const { return fillTemplate("sleep-timer", c); }
std::unique_ptr<juce::Drawable> OVIcons::createAirplayIcon(juce::Colour c) const { return strokeTemplate("airplay", c); }
std::unique_ptr<juce::Drawable> OVIcons::createBackArrowIcon(juce::Colour c) const { return fillTemplate("back-arrow", c); }
std::unique_ptr<juce::Drawable> OVIcons::createForwardArrowIcon(juce::Colour c) const { return fillTemplate("forward-arrow", c); }
std::unique_ptr<juce::Drawable> OVIcons::createLogo(juce::Colour c) const { return fillTemplate("logo", c); }
std::unique_ptr<juce::Drawable> OVIcons::createLogoRound(juce::Colour fill, juce::Colour stroke) const { return fromTemplate("logo-round", fill, stroke); }
std::unique_ptr<juce::Drawable> OVIcons::createLogoRectangle(juce::Colour fill, juce::Colour stroke) const { return fromTemplate("logo-rectangle", fill, stroke); }
std::unique_ptr<juce::Drawable> OVIcons::createExportSettingsIcon(juce::Colour c) const { return strokeTemplate("export-settings", c); }
std::unique_ptr<juce::Drawable> OVIcons::createGeneralSettingsIcon(juce::Colour c) const { return strokeTemplate("general-settings", c); }
std::unique_ptr<juce::Drawable> OVIcons::createRecordingSettingsIcon(juce::Colour c) const { return strokeTemplate("recording-settings", c); }
std::unique_ptr<juce::Drawable> OVIcons::createLoudspeakerIcon(juce::Colour c) const { return fillTemplate("loudspeaker", c); }
// Muted and unmuted are two files, so showing the other state takes another drawable, not a new
// colour.
std::unique_ptr<juce::Drawable> OVIcons::createLoudspeakerMutedIcon(juce::Colour c) const { return fillTemplate("loudspeaker-muted", c); }
std::unique_ptr<juce::Drawable> OVIcons::createStreamingIcon(juce::Colour c) const { return fillTemplate("streaming", c); }
std::unique_ptr<juce::Drawable> OVIcons::createStreamingPausedIcon(juce::Colour c) const { return fillTemplate("streaming-paused", c); }
std::unique_ptr<juce::Drawable> OVIcons::createStorageLowIcon(juce::Colour c) const { return fillTemplate("storage-low", c); }
std::unique_ptr<juce::Drawable> OVIcons::createNoInternetIcon(juce::Colour c) const { return fillTemplate("no-internet", c); }
std::unique_ptr<juce::Drawable> OVIcons::createRecordingDisabledIcon(juce::Colour c) const { return fillTemplate("recording-disabled", c); }
std::unique_ptr<juce::Drawable> OVIcons::createStationIcon(juce::Colour fill, juce::Colour stroke) const { return fromTemplate("station", fill, stroke); }
std::unique_ptr<juce::Drawable> OVIcons::createPlayStatusUnplayedIcon(juce::Colour c) const { return fillTemplate("play-status-unplayed", c); }
std::unique_ptr<juce::Drawable> OVIcons::createPlayStatusStartedIcon(juce::Colour c) const { return fillTemplate("play-status-started", c); }
std::unique_ptr<juce::Drawable> OVIcons::createPinIcon(juce::Colour c) const { return fillTemplate("pin", c); }
std::unique_ptr<juce::Drawable> OVIcons::createTrimIcon(juce::Colour c) const { return fillTemplate("trim", c); }
// Coloured through the stroke, unlike the fill icons just above.
std::unique_ptr<juce::Drawable> OVIcons::createSwitchIcon(juce::Colour c) const { return strokeTemplate("switch", c); }
// clang-format on

std::unique_ptr<juce::Drawable> OVIcons::createPlayIcon(juce::Colour c) const
{
    juce::Path p;
    // A triangle in the unit square with its tip at (1, 0.5), pointing right. Only the proportions
    // count, as JUCE scales a drawable by its bounds when fitting it.
    p.addTriangle(1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f);
    return filledPath(p, c);
}

std::unique_ptr<juce::Drawable> OVIcons::createPauseIcon(juce::Colour c) const
{
    juce::Path p;
    p.addRectangle(0.0f, 0.0f, 2.0f, 8.0f);
    // Starts at x 4, leaving a gap of 2 after the first bar, which ends at 2; the whole icon is 6
    // by 8.
    p.addRectangle(4.0f, 0.0f, 2.0f, 8.0f);
    return filledPath(p, c);
}

std::unique_ptr<juce::Drawable> OVIcons::createStopIcon(juce::Colour c) const
{
    juce::Path p;
    p.addRectangle(0.0f, 0.0f, 1.0f, 1.0f);
    return filledPath(p, c);
}

std::unique_ptr<juce::Drawable> OVIcons::createPlayNextIcon(juce::Colour c) const
{
    juce::Path p;
    // The tip at (6, 4) touches the left edge of the bar, which fills x 6 to 8, so the two form
    // one shape in an 8 by 8 box.
    p.addTriangle(6.0f, 4.0f, 0.0f, 0.0f, 0.0f, 8.0f);
    p.addRectangle(6.0f, 0.0f, 2.0f, 8.0f);
    return filledPath(p, c);
}

std::unique_ptr<juce::Drawable> OVIcons::createPlayPreviousIcon(juce::Colour c) const
{
    juce::Path p;
    p.addRectangle(0.0f, 0.0f, 2.0f, 8.0f);
    // The next icon mirrored by x to 8 - x: the tip moves from 6 to 2, the base from 0 to 8, and
    // the bar from 6..8 to 0..2. To keep the pair symmetrical, a change to one shape needs the
    // same change in the other.
    p.addTriangle(2.0f, 4.0f, 8.0f, 0.0f, 8.0f, 8.0f);
    return filledPath(p, c);
}

std::unique_ptr<juce::Drawable> OVIcons::createFavoriteShape(bool isOn, const juce::Colour& c) const
{
    juce::Path p;
    // Five points with inner radius 1 and outer radius 3 round the origin, the first straight up
    // at (0, -3). The ink is about 5.7 wide and 5.4 high, a little less than the 6 by 6 box round
    // the outer circle.
    p.addStar({0.0f, 0.0f}, 5, 1.0f, 3.0f, 0.0f);
    // When on, the star has a fixed yellow and c is ignored; c matters only when off.
    return filledPath(p, isOn ? juce::Colour(255, 204, 15) : c);
}

std::unique_ptr<juce::Drawable> OVIcons::createMenuIcon(juce::Colour c) const
{
    // The bars start at (2.5, 3), not at the origin; fitting by bounds removes that offset.
    return filledPath(menuBars(), c);
}

std::unique_ptr<juce::Drawable> OVIcons::createMenuIcon(juce::Colour bars, juce::Colour disc) const
{
    auto composite = std::make_unique<juce::DrawableComposite>();
    juce::Path discPath;
    discPath.addEllipse(0.0f, 0.0f, 11.0f, 11.0f);
    // Children are drawn in the order they are added, so the disc has to come before the bars or
    // it would cover them.
    composite->addAndMakeVisible(filledPath(discPath, disc).release());
    composite->addAndMakeVisible(filledPath(menuBars(), bars).release());
    // A new composite has a default content area unrelated to its children; this sets it to their
    // joint bounds, 0 to 11 in both directions, because the bars lie within the disc.
    composite->resetContentAreaAndBoundingBoxToFitChildren();
    return composite;
}

std::unique_ptr<juce::Drawable> OVIcons::createPlaylistSyncIcon(juce::Colour c) const
{
    juce::Path p;
    // The text uses absolute coordinates, and its second arrow is the first turned by half a
    // circle about (250, 250): a point (x, y) becomes (500 - x, 500 - y), so the tip 405 300
    // becomes 95 200. The arrowheads reach x 20 and 480, the arcs y 60 and 440. No view box frame
    // is added, so fitting works with that 460 by 380 ink, not with the 500 by 500 box.
    p.restoreFromString(playlistSyncPath);
    return filledPath(p, c);
}
// Built on the first call and kept for the life of the program, so the reference stays valid. Each
// entry's function takes an OVIcons and two colours; one-colour icons use only the first, while
// FavoriteIcon, LogoRound, LogoRectangle, StationIcon and MenuIconWithDisc pass on both. For the
// icons drawn in code the two numbers match the box the path is laid out in, as with PauseIcon at
// 6 and 8. FavoriteShape is listed in its off state, where the colour counts. The list is written
// by hand, so a new icon appears only when a row is added.
const std::vector<OVIcons::Entry>& OVIcons::getCatalogue()
{
    // clang-format off
    static const std::vector<Entry> entries{
        {"DeleteIconLight", 15.0f, 15.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createDeleteIconLight(a); }},
        {"DeleteIcon", 88.0f, 88.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createDeleteIcon(a); }},
        {"DeleteIcon2", 88.0f, 88.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createDeleteIcon2(a); }},
        {"RecentlyPlayedIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createRecentlyPlayedIcon(a); }},
        {"PersonalRadioOutlinedIcon", 33.77f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createPersonalRadioOutlinedIcon(a); }},
        {"PersonalRadioIcon", 33.77f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createPersonalRadioIcon(a); }},
        {"PlaylistIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createPlaylistIcon(a); }},
        {"PlaylistIcon2", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createPlaylistIcon2(a); }},
        {"AddToPlaylistIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createAddToPlaylistIcon(a); }},
        {"PopularIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createPopularIcon(a); }},
        {"RecommendedIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createRecommendedIcon(a); }},
        {"NewIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createNewIcon(a); }},
        {"SuggestRadioIcon", 37.857f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createSuggestRadioIcon(a); }},
        {"GiveFeedbackIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createGiveFeedbackIcon(a); }},
        {"FavoriteIcon", 15.0f, 15.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createFavoriteIcon(a, b); }},
        {"FavoritesIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createFavoritesIcon(a); }},
        {"SearchIcon", 88.0f, 88.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createSearchIcon(a); }},
        {"SearchIconOutlined", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createSearchIconOutlined(a); }},
        {"PlayOutlinedIcon", 15.0f, 15.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createPlayOutlinedIcon(a); }},
        {"PlusIconLight", 15.0f, 15.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createPlusIconLight(a); }},
        {"PlusIcon", 88.0f, 88.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createPlusIcon(a); }},
        {"StopOutlinedIcon", 15.0f, 15.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createStopOutlinedIcon(a); }},
        {"SettingsIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createSettingsIcon(a); }},
        {"HelpIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createHelpIcon(a); }},
        {"FullscreenIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createFullscreenIcon(a); }},
        {"SleepTimerIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createSleepTimerIcon(a); }},
        {"AirplayIcon", 66.0f, 45.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createAirplayIcon(a); }},
        {"BackArrowIcon", 24.445f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createBackArrowIcon(a); }},
        {"ForwardArrowIcon", 24.445f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createForwardArrowIcon(a); }},
        {"Logo", 173.0f, 70.0f, true, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createLogo(a); }},
        {"LogoRound", 88.0f, 88.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createLogoRound(a, b); }},
        {"LogoRectangle", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createLogoRectangle(a, b); }},
        {"ExportSettingsIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createExportSettingsIcon(a); }},
        {"GeneralSettingsIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createGeneralSettingsIcon(a); }},
        {"RecordingSettingsIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createRecordingSettingsIcon(a); }},
        {"LoudspeakerIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createLoudspeakerIcon(a); }},
        {"LoudspeakerMutedIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createLoudspeakerMutedIcon(a); }},
        {"StreamingIcon", 88.0f, 88.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createStreamingIcon(a); }},
        {"StreamingPausedIcon", 88.0f, 88.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createStreamingPausedIcon(a); }},
        {"StorageLowIcon", 88.0f, 88.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createStorageLowIcon(a); }},
        {"NoInternetIcon", 88.0f, 88.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createNoInternetIcon(a); }},
        {"RecordingDisabledIcon", 88.0f, 88.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createRecordingDisabledIcon(a); }},
        {"StationIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createStationIcon(a, b); }},
        {"PlayStatusUnplayedIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createPlayStatusUnplayedIcon(a); }},
        {"PlayStatusStartedIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createPlayStatusStartedIcon(a); }},
        {"PinIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createPinIcon(a); }},
        {"TrimIcon", 44.0f, 44.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createTrimIcon(a); }},
        {"SwitchIcon", 16.0f, 12.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createSwitchIcon(a); }},
        {"PlayIcon", 1.0f, 1.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createPlayIcon(a); }},
        {"PauseIcon", 6.0f, 8.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createPauseIcon(a); }},
        {"StopIcon", 1.0f, 1.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createStopIcon(a); }},
        {"PlayNextIcon", 8.0f, 8.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createPlayNextIcon(a); }},
        {"PlayPreviousIcon", 8.0f, 8.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createPlayPreviousIcon(a); }},
        {"FavoriteShape", 6.0f, 6.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createFavoriteShape(false, a); }},
        {"MenuIcon", 6.0f, 5.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createMenuIcon(a); }},
        {"MenuIconWithDisc", 11.0f, 11.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createMenuIcon(a, b); }},
        {"PlaylistSyncIcon", 500.0f, 500.0f, false, [](const OVIcons& i, juce::Colour a, juce::Colour b) { juce::ignoreUnused(b); return i.createPlaylistSyncIcon(a); }},
    };
    // clang-format on
    return entries;
}
} // namespace oc
