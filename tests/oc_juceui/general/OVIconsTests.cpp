/*
 * Checks the icon set by drawing icons into images and looking at the pixels. The parameterized
 * tests take their entries from the icon catalogue and check colour and fit; the single tests
 * cover template sizes, colour text, placeholder replacement, broken documents and the way a name
 * leads to a factory or to a bundle image. They share two colours, passed as fill and stroke, so
 * that a mix-up of the two shows in the result.
 */
#include "../support/LightTheme.h"

#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeel.h>

#include <oc_basics/resources/Resources.h>

using namespace orvane_test;

namespace
{
const oc::OVIcons& icons()
{
    return *oc::OVLookAndFeel::getIcons();
}

// The two colours lie 170 apart in both the red and the blue channel, far beyond the tolerance of
// 40 used in the counts, so a pixel of one is not taken for the other.
const juce::Colour red(200, 30, 40);
const juce::Colour blue(30, 70, 210);

class EveryIcon : public ::testing::TestWithParam<oc::OVIcons::Entry>
{
};

// Returns an invalid image when the factory gives no drawable, which the caller has to check. An
// entry of 1 by 1 is drawn at 32 by 32, one of 15 by 15 at 30 by 30; the longer side sets the
// scale, so the proportions stay.
juce::Image renderAtTwice(const oc::OVIcons::Entry& entry, juce::Colour a, juce::Colour b)
{
    auto drawable = entry.create(icons(), a, b);
    if (drawable == nullptr)
        return {};
    // The path icons are drawn in units; give them a size a button would.
    const auto scale =
        entry.width < 10.0f && entry.height < 10.0f ? 32.0f / juce::jmax(entry.width, entry.height) : 2.0f;
    return renderDrawable(*drawable, juce::roundToInt(entry.width * scale),
                          juce::roundToInt(entry.height * scale));
}
} // namespace

TEST_P(EveryIcon, RendersInEachColourItIsGiven)
{
    const auto& entry = GetParam();
    for (const auto& [first, second] : {std::pair{red, blue}, std::pair{blue, red}})
    {
        const auto image = renderAtTwice(entry, first, second);
        ASSERT_TRUE(image.isValid()) << entry.name << " has no artwork";
        const auto visible = countVisiblePixels(image);
        // At least one pixel in fifty has to show: an image of 30 by 30 has 900 pixels, so more
        // than 18 must be visible.
        EXPECT_GT(visible, image.getWidth() * image.getHeight() / 50) << entry.name << " is (almost) empty";
        // Two-colour factories may use only one of the two (the rounded-square logo uses only its second).
        if (!entry.fixedColours)
            EXPECT_GT(countPixels(image, first, 40) + countPixels(image, second, 40), 0)
                << entry.name << " does not show the colour it was given";
    }
}

TEST_P(EveryIcon, FitsByItsViewBoxNotByItsInk)
{
    // Fitted into twice its size (as buttons fit their images), an icon must look as drawn at twice its
    // own coordinates, whatever its artwork leaves empty; so icons of one size come out at one scale and
    // one line weight. Buttons fit copies, which must fit the same.
    const auto& entry = GetParam();
    const auto original = entry.create(icons(), red, blue);
    ASSERT_NE(original, nullptr) << entry.name << " does not parse";
    const auto scale =
        entry.width < 10.0f && entry.height < 10.0f ? 32.0f / juce::jmax(entry.width, entry.height) : 2.0f;
    // The same sizing as in renderAtTwice, worked out here because both the expected and the
    // fitted image need the same whole-pixel size.
    const auto w = juce::roundToInt(entry.width * scale), h = juce::roundToInt(entry.height * scale);

    auto* composite = dynamic_cast<juce::DrawableComposite*>(original.get());
    // Only a composite has a content area to compare with. Other drawables have no view box of
    // their own, so the test is skipped for them instead of failing.
    if (composite == nullptr)
        GTEST_SKIP() << entry.name << " is drawn in units: its box is its path";
    const auto box = composite->getContentArea();
    // The view box and the size in the catalogue must have the same proportions, or the fit below
    // would leave margins that the callers' numbers do not account for.
    EXPECT_NEAR(box.getWidth() / box.getHeight(), entry.width / entry.height, 0.01) << entry.name;
    juce::Image expected(juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g(expected);
        // The expected picture is made without the icon's own fitting: the whole view box, empty
        // margins included, is mapped onto the target and the drawing follows. An icon fitted by
        // its ink would come out larger or shifted against this.
        original->draw(g, 1.0f,
                       juce::RectanglePlacement(juce::RectanglePlacement::centred)
                           .getTransformToFit(box, juce::Rectangle<float>((float) w, (float) h)));
    }
    const auto copy = original->createCopy();
    for (const auto* drawable : {original.get(), copy.get()})
    {
        const auto fitted = renderDrawable(*drawable, w, h);
        // Counts the pixels whose alpha differs by more than 8 of 255, so slight differences in
        // edge smoothing do not matter. The number allowed grows with the sides and not with the
        // area: at 88 by 88 it is 176 / 10, thus 17 pixels.
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                differing +=
                    std::abs(fitted.getPixelAt(x, y).getAlpha() - expected.getPixelAt(x, y).getAlpha()) > 8;
        EXPECT_LE(differing, (w + h) / 10) << entry.name << " is fitted by its ink, not its view box";
    }
}

// GoogleTest uses the returned text in the test's name, so catalogue names have to be unique and
// made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(IconSet, EveryIcon, ::testing::ValuesIn(oc::OVIcons::getCatalogue()),
                         [](const auto& info) { return info.param.name.toStdString(); });

TEST(Icons, EveryTemplateKeepsItsSizeAndViewBox)
{
    // Callers size buttons by these numbers, so new artwork must keep them.
    struct Expected
    {
        const char* file;
        const char* width;
        const char* height;
        const char* viewBox;
    };
    // The first two numbers of the view box count as well: loudspeaker-muted and trim start at 22
    // 22, and artwork redrawn from 0 0 would sit elsewhere in the button.
    const Expected table[] = {{"delete-light", "15", "15", "0 0 15 15"},
                              {"personal-radio", "33.77", "44", "0 0 33.77 44"},
                              {"suggest-radio", "37.857", "44", "0 0 37.857 44"},
                              {"airplay", "66", "45", "0 0 66 45"},
                              {"back-arrow", "24.445", "44", "0 0 24.445 44"},
                              {"logo", "173", "70", "0 0 173 70"},
                              {"loudspeaker-muted", "44", "44", "22 22 44 44"},
                              {"trim", "44", "44", "22 22 44 44"},
                              {"switch", "16", "12", "0 0 16 12"},
                              {"streaming", "88", "88", "0 0 88 88"}};
    for (const auto& e : table)
    {
        const auto xml = juce::XmlDocument::parse(oc::OVIcons::loadTemplate(e.file));
        ASSERT_NE(xml, nullptr) << e.file;
        // The attributes are compared as text, so 44.0 in place of 44 fails although the size is
        // the same.
        EXPECT_EQ(xml->getStringAttribute("width"), e.width) << e.file;
        EXPECT_EQ(xml->getStringAttribute("height"), e.height) << e.file;
        EXPECT_EQ(xml->getStringAttribute("viewBox"), e.viewBox) << e.file;
    }
}

TEST(Icons, ColourTextIsSixUpperCaseDigitsWithoutAlpha)
{
    // Half-transparent black gives #000000 because alpha is dropped, while fully transparent black
    // or white turns into none, which SVG reads as no paint. The last row holds the padding in
    // place: 0x0a has to give 0A, not A.
    const std::pair<juce::Colour, const char*> table[] = {
        {juce::Colour(0x3f, 0xb4, 0x87), "#3FB487"}, {juce::Colours::black.withAlpha(0.5f), "#000000"},
        {juce::Colours::transparentBlack, "none"},   {juce::Colours::transparentWhite, "none"},
        {juce::Colour(0x00ff0000), "#FF0000"}, // transparent, but neither black nor white
        {juce::Colour(0x0a, 0x0b, 0x0c), "#0A0B0C"},
    };
    for (const auto& [colour, text] : table)
        EXPECT_EQ(oc::OVIcons::colourToSvgText(colour), text) << colour.toString();
}

TEST(Icons, AColourWithAlphaIsDrawnOpaque)
{
    const auto drawable = icons().createPlusIcon(red.withAlpha(0.3f));
    const auto image = renderDrawable(*drawable, 88, 88);
    // With a tolerance of only 2, a pixel has to be practically the given red to count; more than
    // 500 of the 7744 pixels must be.
    EXPECT_GT(countPixels(image, red, 2), 500);
}

TEST(Icons, TextThatIsNotAnSvgDocumentGivesNull)
{
    // Covers an empty text, text without markup, well-formed markup with another root element, a
    // child that is never closed and a root that is never closed. Each must give null and not a
    // partly built drawable.
    const char* table[] = {"", "not xml at all <<<", "<html><body/></html>", "<svg><path d=\"M 0 0\"></svg>",
                           "<?xml version=\"1.0\"?><svg width=\"10\"><g></svg>"};
    for (const auto* text : table)
        EXPECT_EQ(icons().createDrawable(text), nullptr) << text;
    // Templates with placeholders go through the same rule: filling in the colours does not make a
    // broken document acceptable.
    EXPECT_EQ(icons().createColouredDrawable("<svg><rect fill=\"#{fillColour}\"></svg>", red, blue), nullptr);

    // JUCE's parser closes elements left open at the end of the text; such a template gives an empty
    // drawable or null, never a crash.
    for (const auto* text : {"<svg width=\"10\"", "<svg><path d=\"M 0 0 L"})
        if (auto d = icons().createDrawable(text))
            EXPECT_TRUE(d->getDrawableBounds().isEmpty()) << text;
}

TEST(Icons, PlaceholdersAreReplacedFillFirstThenStroke)
{
    // Two rectangles share the square, the left half in the fill placeholder and the right half in
    // the stroke one, so exchanged arguments would swap the halves.
    const auto svg =
        juce::String("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                     "<rect x=\"0\" y=\"0\" width=\"5\" height=\"10\" fill=\"#{fillColour}\"/>"
                     "<rect x=\"5\" y=\"0\" width=\"5\" height=\"10\" fill=\"#{strokeColour}\"/></svg>");
    const auto drawable = icons().createColouredDrawable(svg, red, blue);
    ASSERT_NE(drawable, nullptr);
    juce::Image image(juce::Image::ARGB, 10, 10, true);
    {
        juce::Graphics g(image);
        drawable->draw(g, 1.0f);
    }
    // The raw pixel values are compared, with no tolerance. The sample points lie inside each
    // half, away from the border at x = 5 where smoothing could blend the colours.
    EXPECT_EQ(image.getPixelAt(2, 5).getPixelARGB().getNativeARGB(), red.getPixelARGB().getNativeARGB());
    EXPECT_EQ(image.getPixelAt(7, 5).getPixelARGB().getNativeARGB(), blue.getPixelARGB().getNativeARGB());
}

TEST(Icons, TheLogoIgnoresTheColourItIsGiven)
{
    // Drawn at the size its template declares, 173 by 70. Two equal images show that the argument
    // has no effect, and the count afterwards makes sure that they are not merely both empty.
    const auto a = renderDrawable(*icons().createLogo(red), 173, 70);
    const auto b = renderDrawable(*icons().createLogo(blue), 173, 70);
    EXPECT_TRUE(samePixels(a, b));
    EXPECT_GT(countPixels(a, juce::Colour(0x41, 0xb2, 0x85)), 500);
}

TEST(Icons, AHollowFavouriteStarIsOnlyOutlined)
{
    const auto hollow =
        renderDrawable(*icons().createFavoriteIcon(juce::Colours::transparentWhite, red), 60, 60);
    const auto solid = renderDrawable(*icons().createFavoriteIcon(blue, red), 60, 60);
    // The sample point lies near the middle of the star, inside its outline. A transparent white
    // fill must leave it fully clear, while a solid star shows the first argument there, not the
    // stroke.
    EXPECT_EQ(hollow.getPixelAt(30, 32).getAlpha(), 0);
    EXPECT_EQ(solid.getPixelAt(30, 32), blue);
}

namespace
{
using Factory = std::function<std::unique_ptr<juce::Drawable>(juce::Colour fill, juce::Colour stroke)>;

// Draws at a fixed 64 by 64, so that images from different routes can be compared pixel by pixel.
// A null drawable gives an invalid image, which the caller checks.
juce::Image iconImage(const std::unique_ptr<juce::Drawable>& d)
{
    return d == nullptr ? juce::Image() : renderDrawable(*d, 64, 64);
}
} // namespace

// Several names begin with another name in the table: DeleteLight with Delete, PlusLight with
// Plus, and both PlayOutlined and Playlists with Play. The longer prefix has to be tried first, or
// the shorter one would catch it. Case does not count, nor does an ending such as @2x.png.
TEST(Icons, NamesMapOntoFactoriesByTheFirstMatchingPrefix)
{
    auto& theme = lightTheme();
    const auto& i = icons();
    struct Case
    {
        const char* name;
        // Takes both colours and passes on the one that the name is expected to use: Play and Plus
        // take the fill, the other rows the stroke. As the two differ, a name that reaches the
        // right factory with the wrong colour fails too.
        Factory expected;
    };
    // clang-format off
    const Case table[] = {
        {"DeleteLight", [&](auto, auto s) { return i.createDeleteIconLight(s); }},
        {"DELETELIGHT@2x.png", [&](auto, auto s) { return i.createDeleteIconLight(s); }},
        {"Delete", [&](auto, auto s) { return i.createDeleteIcon(s); }},
        {"RecentRadios@2x.png", [&](auto, auto s) { return i.createRecentlyPlayedIcon(s); }},
        {"PersonalRadios@2x.png", [&](auto, auto s) { return i.createPersonalRadioOutlinedIcon(s); }},
        {"Playlists@2x.png", [&](auto, auto s) { return i.createPlaylistIcon(s); }},
        {"PopularRadios@2x.png", [&](auto, auto s) { return i.createPopularIcon(s); }},
        {"RecommendedRadios", [&](auto, auto s) { return i.createRecommendedIcon(s); }},
        {"NewRadios", [&](auto, auto s) { return i.createNewIcon(s); }},
        {"SuggestRadio", [&](auto, auto s) { return i.createSuggestRadioIcon(s); }},
        {"GiveFeedback", [&](auto, auto s) { return i.createGiveFeedbackIcon(s); }},
        {"FavoriteOn", [&](auto, auto s) { return i.createFavoriteIcon(juce::Colours::yellow, s); }},
        {"favoriteoff", [&](auto, auto s) { return i.createFavoriteIcon(juce::Colours::transparentWhite, s); }},
        {"FavoriteRadios@2x.png", [&](auto, auto s) { return i.createFavoritesIcon(s); }},
        {"Search", [&](auto, auto s) { return i.createSearchIcon(s); }},
        {"PlayOutlined", [&](auto, auto s) { return i.createPlayOutlinedIcon(s); }},
        {"Play", [&](auto f, auto) { return i.createPlayIcon(f); }},
        {"PlusLight", [&](auto, auto s) { return i.createPlusIconLight(s); }},
        {"Plus", [&](auto f, auto) { return i.createPlusIcon(f); }},
        {"StopOutlined", [&](auto, auto s) { return i.createStopOutlinedIcon(s); }},
    };
    // clang-format on
    for (const auto& c : table)
    {
        const auto byName = iconImage(theme.createIcon(c.name, red, blue));
        const auto byFactory = iconImage(c.expected(red, blue));
        // Without this check two invalid images could pass for equal, and a name that gives
        // nothing would go unnoticed.
        ASSERT_TRUE(byName.isValid()) << c.name;
        EXPECT_TRUE(samePixels(byName, byFactory)) << c.name;
    }
    // The one-argument form uses the primary icon colours.
    EXPECT_TRUE(samePixels(iconImage(theme.createIcon("Delete")),
                           iconImage(i.createDeleteIcon(theme.getPrimaryIconNormalStrokeColour()))));
}

TEST(Icons, AnUnknownNameWithoutABundleImagePaintsNothing)
{
    auto drawable = lightTheme().createIcon("NoSuchIcon@2x.png", red, blue);
    // An unknown name still gives an object, one that paints nothing, so a caller can draw the
    // result without testing it for null.
    ASSERT_NE(drawable, nullptr);
    juce::Image image(juce::Image::ARGB, 32, 32, true);
    {
        juce::Graphics g(image);
        drawable->draw(g, 1.0f);
    }
    EXPECT_EQ(countVisiblePixels(image), 0);
}

TEST(Icons, AnUnknownNameShowsTheBundleImageOfThatName)
{
    const auto folder = oc::Resources::ResourcesFolder();
    ASSERT_TRUE(folder.isDirectory());
    const auto file = folder.getChildFile("test-only-square.png");
    juce::Image square(juce::Image::ARGB, 8, 8, true);
    square.clear(square.getBounds(), blue);
    {
        // A JUCE FileOutputStream opens an existing file at its end, so the position is set back
        // and the rest cut off in case an earlier run left the file behind. The inner block closes
        // the stream before the icon is loaded.
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        out.setPosition(0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream(square, out);
    }
    auto drawable = lightTheme().createIcon("test-only-square.png", red, red);
    // Deleted before the checks, so a failed assertion cannot leave the file in the resources
    // folder. The drawable therefore has to hold the pixels itself by now.
    file.deleteFile();
    auto* image = dynamic_cast<juce::DrawableImage*>(drawable.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getImage().getWidth(), 8);
    // Red was passed for both colours, yet the pixel must stay blue: a bundle image is shown as it
    // is and not tinted.
    EXPECT_EQ(image->getImage().getPixelAt(3, 3), blue);
}

TEST(Icons, FactoriesOfTheDarkPaletteWorkWithoutAnInstance)
{
    // No dark palette exists here: the icon set still makes icons that paint.
    const auto plus = oc::OVLookAndFeel::getIcons()->createPlusIcon(red);
    ASSERT_NE(plus, nullptr);
    // Being non-null is not enough; the icon must also paint more than 100 pixels in the colour it
    // was given.
    EXPECT_GT(countPixels(renderDrawable(*plus, 44, 44), red, 40), 100);
    // 14 points, not 14 pixels of height: a point is smaller than the font's full height.
    const auto font = oc::OVLookAndFeel::getBigTextFont();
    EXPECT_TRUE(font.isBold());
    EXPECT_NEAR(font.getHeightInPoints(), 14.0f, 0.01f);
    EXPECT_GT(font.getHeight(), 14.5f);
}
