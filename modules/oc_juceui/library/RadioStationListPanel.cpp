/*
 * Lays out the station list page: a header with arrows, title and links above a panel of search
 * fields. Both parts style themselves from the application's theme and lay out again after a theme
 * change, since their positions depend on measured text. The page takes the name of the list
 * view's node and passes it to the header, then asks for a new layout by hand. It also closes the
 * list view, at the latest on destruction.
 */
#include <oc_juceui/library/RadioStationListPanel.h>

#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/strings/StringUtils.h>

namespace oc
{
namespace
{
// Null under a foreign look and feel; the styling methods then return early and leave fonts and
// colours alone.
OVLookAndFeelBase* paletteOf(const juce::Component& c)
{
    return dynamic_cast<OVLookAndFeelBase*>(&c.getLookAndFeel());
}

int textWidth(const juce::Label& label)
{
    return label.getFont().getStringWidth(label.getText());
}

// Links get 4 pixels more than their text, so a text of 46 counts as 50. Both overloads measure in
// the control's current font, which therefore has to be set before the layout runs.
int textWidth(const LabelButton& button)
{
    return button.getFont().getStringWidth(button.getButtonText()) + 4;
}
} // namespace

RadioStationListHeader::RadioStationListHeader()
{
    backButton.setTooltip(Resources::Translate("Click to go back"));
    forwardButton.setTooltip(Resources::Translate("Click to go forward"));
    for (auto* arrow : {&backButton, &forwardButton})
    {
        arrow->setSize(12, 18);
        addAndMakeVisible(*arrow);
    }
    title.setEditable(false);
    secondLabel.setEditable(false);
    for (auto* c :
         std::initializer_list<juce::Component*>{&title, &firstLink, &secondLabel, &secondLink, &separator})
        addAndMakeVisible(c);
    lookAndFeelChanged();
}

void RadioStationListHeader::lookAndFeelChanged()
{
    auto* lf = paletteOf(*this);
    if (lf == nullptr)
        return;
    // Icons made for the former palette are dropped before both arrows receive new images below.
    icons.clear();
    const auto arrows = [&](AnimatedButton& button, const char* name, const IconCache::Factory& make)
    {
        button.setImages(icons.get(name, lf->getSecondaryIconNormalFillColour(), make),
                         icons.get(name, lf->getSecondaryIconOverFillColour(), make),
                         icons.get(name, lf->getSecondaryIconDownFillColour(), make));
    };
    arrows(backButton, "BackArrow",
           [](const OVIcons& i, juce::Colour c) { return i.createBackArrowIcon(c); });
    arrows(forwardButton, "ForwardArrow",
           [](const OVIcons& i, juce::Colour c) { return i.createForwardArrowIcon(c); });
    lf->prepareLabel(title, lf->getPrimaryHeaderFont(), lf->getPrimaryHeaderColour());
    lf->prepareLabel(secondLabel, lf->getRegularTextFont(), lf->getPrimaryTextColor());
    for (auto* link : {&firstLink, &secondLink})
    {
        link->setFont(lf->getRegularTextFont());
        link->setColour(OVLookAndFeelBase::labelButtonTextColourId, lf->getPrimaryTextColor());
        link->setClickable(true);
        link->setBorderSize({});
    }
    separator.setColour(lf->getSeparatorColour());
    // The new fonts change the text widths, while the header's own bounds stay the same and would
    // trigger no layout.
    resized();
}

void RadioStationListHeader::resized()
{
    const int h = getHeight();
    // Centres a control vertically: an arrow 18 high in a header of 60 sits at y = 21.
    const auto centre = [h](juce::Component& c, int x, int w, int height)
    { c.setBounds(x, (h - height) / 2, w, height); };
    centre(backButton, 0, 12, 18);
    centre(forwardButton, backButton.getRight() + 4, 12, 18);
    const int titleX = forwardButton.getRight() + 8;
    const int titleHeight = (int) std::ceil(title.getFont().getHeight());
    const int linkHeight = (int) std::ceil(secondLabel.getFont().getHeight()) + 4;
    const int links = textWidth(firstLink) + 16 + textWidth(secondLink) + 16;
    const int wanted = textWidth(title) + 8;
    // Room left for the title once links, gaps and the list's name are placed. With a width of
    // 600, links of 50 and 70 and a name of 100, it is 600 - 36 - 152 - 16 - 100 = 296. A title
    // wanting 308 does not fit, so the name is hidden and its 116 pixels come back, making 412.
    int room = getWidth() - titleX - links - 16 - textWidth(secondLabel);
    // A long title takes the room of the list's name first.
    secondLabel.setVisible(room >= wanted);
    if (!secondLabel.isVisible())
        room += 16 + textWidth(secondLabel);
    // The title gets what it wants up to the room there is, and never a negative width, as the
    // room is below zero while the header has no size yet.
    centre(title, titleX, juce::jmax(0, juce::jmin(wanted, room)), titleHeight);
    centre(firstLink, title.getRight() + 16, textWidth(firstLink), linkHeight);
    // A running position: when the name is hidden, the second link moves up into its place. In the
    // example above the title ends at 344, the first link spans 360 to 410 and the second starts
    // at 426.
    int x = firstLink.getRight() + 16;
    if (secondLabel.isVisible())
    {
        centre(secondLabel, x, textWidth(secondLabel) + 4, linkHeight);
        x = secondLabel.getRight() + 16;
    }
    centre(secondLink, x, textWidth(secondLink), linkHeight);
    // The separator component fills everything from the title's lower edge to the bottom of the
    // header.
    separator.setBounds(0, title.getBottom(), getWidth(), juce::jmax(0, h - title.getBottom()));
}

RadioStationListSearchPanel::RadioStationListSearchPanel()
{
    for (auto* caption : {&searchCaption, &genreCaption, &formatCaption, &bitrateCaption})
    {
        caption->setEditable(false);
        addAndMakeVisible(*caption);
    }
    for (auto* c : std::initializer_list<juce::Component*>{&editor, &genre, &format, &bitrate,
                                                           &trackDetection, &separator})
        addAndMakeVisible(c);
    // Sets the starting state without telling listeners, as no user action is behind it.
    trackDetection.setToggleState(false, juce::dontSendNotification);
    lookAndFeelChanged();
}

void RadioStationListSearchPanel::lookAndFeelChanged()
{
    auto* lf = paletteOf(*this);
    if (lf == nullptr)
        return;
    // Applies the theme's capitals to a freshly translated text, so the upper case is not carried
    // over into a theme that does without it.
    const auto caption = [&](const juce::String& text)
    { return lf->getCapitalizeSecondaryHeaders() ? StringUtils::toUpperCase(text) : text; };
    const std::pair<juce::Label*, juce::String> captions[] = {
        {&searchCaption, Resources::Translate("Search")},
        {&genreCaption, Resources::Translate("Genre")},
        {&formatCaption, Resources::Translate("Format")},
        {&bitrateCaption, Resources::Translate("Bitrate")}};
    for (const auto& [label, text] : captions)
    {
        lf->prepareLabel(*label, lf->getTableHeaderFont(), lf->getSecondaryHeaderColour());
        label->setText(caption(text), juce::dontSendNotification);
    }
    editor.setFont(lf->getRegularTextFont());
    editor.setColour(juce::TextEditor::textColourId, lf->getSecondaryHeaderColour());
    // The caption colour is made for the palette's background; the field stands on a shade of it.
    editor.setColour(juce::TextEditor::backgroundColourId, lf->getBackgroundColor().brighter(0.1f));
    editor.setTextToShowWhenEmpty(Resources::Translate("Search Stations"),
                                  lf->getSecondaryHeaderColour().withAlpha(0.5f));
    trackDetection.setButtonText(caption(Resources::Translate("Track detection support")));
    trackDetection.setColour(juce::ToggleButton::textColourId, lf->getSecondaryHeaderColour());
    separator.setColour(lf->getSeparatorColour());
    // Needed because the caption font decides where the row of fields starts.
    resized();
}

void RadioStationListSearchPanel::resized()
{
    // The caption height sets the top of the fields, so a larger font pushes them all down
    // together.
    const int c = (int) std::ceil(searchCaption.getFont().getHeight());
    editor.setBounds(0, c, 160, 24);
    searchCaption.setBounds(0, 0, 160, c);
    int x = editor.getRight();
    // Each box starts 8 pixels after the one before. The editor ends at 160, so the boxes stand at
    // 168, 256 and 344; the last ends at 424 and the toggle follows at 432.
    for (auto [box, label] : {std::pair<juce::ComboBox*, juce::Label*>{&genre, &genreCaption},
                              {&format, &formatCaption},
                              {&bitrate, &bitrateCaption}})
    {
        x += 8;
        box->setBounds(x, c, 80, 30);
        label->setBounds(x, 0, 80, c);
        x = box->getRight();
    }
    trackDetection.setBounds(x + 8, c, 100, 24);
    separator.setBounds(0, getHeight() - 15, getWidth(), 1);
}

RadioStationListPanel::RadioStationListPanel(CoreView& view, ILibrary::Ptr lib, OVListView::Ptr list)
    : coreView(view), library(std::move(lib)), listView(std::move(list))
{
    addAndMakeVisible(header);
    addAndMakeVisible(searchPanel);
    // Runs once the parts exist, so the header shows the list's name from the start.
    updateView();
}

RadioStationListPanel::~RadioStationListPanel()
{
    aboutToClose();
}

// A missing view, node or payload clears the name instead of keeping an old one.
void RadioStationListPanel::updateView()
{
    auto node = listView != nullptr ? listView->getIOVNode() : nullptr;
    auto data = node != nullptr ? node->getData() : nullptr;
    header.getSecondLabel().setText(data != nullptr ? data->getName() : juce::String(),
                                    juce::dontSendNotification);
    // The text width decides whether the name fits beside the title, and a new text alone does not
    // make the header lay itself out.
    header.resized();
}

// Safe to repeat: the owner may close the page early and the destructor then finds the flag set.
// The flush comes after the view has closed, so calls queued by the closing run before the page is
// gone.
void RadioStationListPanel::aboutToClose()
{
    if (closed)
        return;
    closed = true;
    if (listView != nullptr)
        listView->aboutToClose();
    coreView.flush();
}

void RadioStationListPanel::resized()
{
    // The clamp keeps the width at 0 rather than -1 before the page has a size. The search panel
    // starts at 75, below the header's 60 and a gap of 15, and ends at 155.
    header.setBounds(0, 0, juce::jmax(0, getWidth() - 1), 60);
    searchPanel.setBounds(0, header.getHeight() + 15, juce::jmax(0, getWidth() - 1), 80);
}
} // namespace oc
