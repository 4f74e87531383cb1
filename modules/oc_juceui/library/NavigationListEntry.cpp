/*
 * Shows one list view entry as a row and turns clicks on it into calls on the tree's list view.
 * The constructor only sets up the child components; update fills in texts, images and visibility
 * from the entry and then lays the row out. A click goes through buttonClicked, which picks the
 * action by button and node kind. The tree reports back through the onNavigationTree callbacks,
 * which swap the play and disclosure buttons for a progress wheel while the node is prepared, and
 * switch the play button between Play and Stop.
 */
#include <oc_juceui/library/NavigationListEntry.h>

#include <oc_juceui/general/CurrentSource.h>
#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/files/FileUtils.h>
#include <oc_basics/resources/Resources.h>
#include <oc_basics/strings/StringUtils.h>
#include <oc_data/lookups/ServerLookup.h>

namespace oc
{
namespace
{
// Command ids that rows of kind 25 and 26 hand to the command manager.
constexpr int newPersonalRadioCommand = 0x203000;
constexpr int newPlaylistCommand = 0x203010;

// The button makes its own copy of the drawable, so the one passed in may be freed on return.
void setImage(juce::DrawableButton& button, std::unique_ptr<juce::Drawable> image)
{
    button.setImages(image.get());
}

void setImages(juce::DrawableButton& button, std::unique_ptr<juce::Drawable> normal,
               std::unique_ptr<juce::Drawable> over, std::unique_ptr<juce::Drawable> down)
{
    button.setImages(normal.get(), over.get(), down.get());
}

// A hidden label counts as 0, so the remaining lines close up and stay centred.
int roundedHeight(const juce::Label& label)
{
    return label.isVisible() ? (int) std::ceil(label.getFont().getHeight()) : 0;
}
} // namespace

NavigationListEntry::NavigationListEntry(NavigationTree& t, const OVListView::Entry& e)
    : juce::Button("Navigation Button"), tree(t), entry(e)
{
    // The row listens to itself, so a click on its own area reaches buttonClicked with the row as
    // the button.
    addListener(this);
    applyTheme();
    nameLabel.addListener(this);
    // The row takes every click on its texts; the search row's editor opens from the row's own click.
    for (auto* label : {static_cast<juce::Label*>(&nameLabel), &description1, &description2})
    {
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
    }

    addAndMakeVisible(iconButton);
    iconButton.setInterceptsMouseClicks(false, false);
    iconButton.setEdgeIndent(0);

    disclosureButton.setEdgeIndent(0);
    disclosureButton.setSize(10, 14);
    disclosureButton.addListener(this);
    addAndMakeVisible(disclosureButton);

    // Both start hidden; update shows them if the entry asks for it.
    for (auto* button : {&favoriteButton, &playButton})
    {
        addChildComponent(*button);
        button->setEdgeIndent(3);
        button->addListener(this);
    }

    typeIconButton.setInterceptsMouseClicks(false, false);
    typeIconButton.setEdgeIndent(0);
    typeIconButton.addListener(this);
    addChildComponent(typeIconButton);

    // The tree is called again in the destructor, so it must outlive the row.
    tree.addListener(this);
}

NavigationListEntry::~NavigationListEntry()
{
    tree.removeListener(this);
    progressWheel.reset();
}

void NavigationListEntry::applyTheme()
{
    auto* lf = theme();
    if (lf == nullptr)
        return;
    lf->prepareLabel(nameLabel, lf->getRegularTextFont(), lf->getPrimaryTextColor());
    lf->prepareLabel(description1, lf->getRegularTextFont(), lf->getSecondaryTextColor());
    lf->prepareLabel(description2, lf->getRegularTextFont(), lf->getSecondaryTextColor());
    setImage(disclosureButton,
             OVLookAndFeel::getIcons()->createForwardArrowIcon(lf->getSecondaryIconNormalFillColour()));
}

void NavigationListEntry::lookAndFeelChanged()
{
    // A palette switch repaints the row in the new colours.
    applyTheme();
    // The icons are made with their colours built in and have to be created again. This also
    // restores the header font of a kind 13 row, which applyTheme has just replaced.
    update(entry);
}

// Asks the tree and not the row, because the constructor needs the theme before the row has a
// parent. Null means another kind of look and feel, and callers then leave the row as it is.
OVLookAndFeelBase* NavigationListEntry::theme() const
{
    return dynamic_cast<OVLookAndFeelBase*>(&tree.getLookAndFeel());
}

// Gives -1 when the entry has no node or the node no data, which matches none of the kinds tested
// here.
int NavigationListEntry::getKind() const
{
    auto node = entry.getIOVNode();
    auto data = node != nullptr ? node->getData() : nullptr;
    return data != nullptr ? data->getKind() : -1;
}

// Compares identity, not content. A null node never matches, even if the entry has no node either.
bool NavigationListEntry::isOwnNode(const IOVNode::Ptr& node) const
{
    return node != nullptr && node == entry.getIOVNode();
}

juce::String NavigationListEntry::greyIconName(const juce::String& icon)
{
    auto base = FileUtils::BaseName(icon);
    if (base.endsWithIgnoreCase("@2x"))
        base = base.dropLastCharacters(3) + "-Grey@2x";
    else
        base += "-Grey";
    return base + "." + FileUtils::Extension(icon);
}

// Texts and icons come from the argument, but the kind and the button flags are read from the
// row's own entry, so both should be the same entry, as they are in the calls made here.
void NavigationListEntry::update(const OVListView::Entry& e)
{
    auto* lf = theme();
    if (lf == nullptr)
        return;
    auto* icons = OVLookAndFeel::getIcons();

    auto name = e.getName();
    if (getKind() == 13)
    {
        nameLabel.setColour(juce::Label::textColourId, lf->getSecondaryHeaderColour());
        nameLabel.setFont(lf->getSecondaryHeaderFont());
        if (lf->getCapitalizeSecondaryHeaders())
            name = StringUtils::toUpperCase(name);
    }
    else
    {
        nameLabel.setColour(juce::Label::textColourId, lf->getPrimaryTextColor());
        nameLabel.setFont(lf->getRegularTextFont());
    }
    nameLabel.setText(name, juce::dontSendNotification);

    description1.setText(e.getDescription1(), juce::dontSendNotification);
    description2.setText(e.getDescription2(), juce::dontSendNotification);
    description1.setVisible(e.getDescription1().isNotEmpty());
    description2.setVisible(e.getDescription2().isNotEmpty());

    const bool showIcon = getShowIcons() && e.getShowIcon() && e.getIcon().isNotEmpty();
    iconButton.setVisible(showIcon);
    if (showIcon)
        setImage(iconButton, lf->createIcon(greyIconName(e.getIcon())));

    typeIconButton.setVisible(e.getShowTypeIcon());
    if (e.getShowTypeIcon())
    {
        const auto colour = lf->getSecondaryIconNormalFillColour();
        const auto type = e.getTypeIcon();
        // A type name other than these two, even an empty one, gets the station icon.
        setImage(typeIconButton, type == "personalradio.svg" ? icons->createPersonalRadioOutlinedIcon(colour)
                                 : type == "playlist.svg"    ? icons->createPlaylistIcon(colour)
                                                             : icons->createStationIcon(colour, colour));
    }

    favoriteButton.setVisible(getShowFavoriteButton());
    if (getShowFavoriteButton())
    {
        const bool on = e.getIsFavorite();
        favoriteButton.setTooltip(on ? Resources::Translate("Favorite")
                                     : Resources::Translate("No Favorite"));
        setImages(favoriteButton, icons->createFavoriteShape(on, lf->getSecondaryIconNormalFillColour()),
                  icons->createFavoriteShape(on, lf->getSecondaryIconOverFillColour()),
                  icons->createFavoriteShape(on, lf->getSecondaryIconDownFillColour()));
    }

    // The tree is asked because a row may be created while its node is already being prepared; it
    // then gets its wheel here.
    const bool waiting = tree.isPreparing(e.getIOVNode());
    if (waiting != (progressWheel != nullptr))
        showProgressWheel(waiting);
    // Has to follow the wheel's change above, since the wheel takes the place of this button and
    // the disclosure button.
    playButton.setVisible(getShowPlayButton() && progressWheel == nullptr);
    if (playButton.isVisible())
        updatePlayUI(CurrentSource::of(tree.getCoreView().getCore()));
    disclosureButton.setVisible(getShowDisclosureButton() && progressWheel == nullptr);
    resized();
}

void NavigationListEntry::updatePlayUI(const OVTrackSource::Ptr& current)
{
    auto* lf = theme();
    if (lf == nullptr)
        return;
    auto node = entry.getIOVNode();
    auto* own = node != nullptr ? dynamic_cast<OVTrackSource*>(node->getData().get()) : nullptr;
    // The null test matters when nothing plays: a node without a track source would otherwise
    // equal the empty current source and show Stop.
    const bool playing = own != nullptr && own == current.get();
    auto* icons = OVLookAndFeel::getIcons();
    const auto make = [&](juce::Colour c)
    { return playing ? icons->createStopIcon(c) : icons->createPlayIcon(c); };
    setImages(playButton, make(lf->getSecondaryTextColor()), make(lf->getTitlebarButtonNormalFillColour()),
              make(lf->getTitlebarButtonMouseOverFillColour()));
    playButton.setTooltip(playing ? Resources::Translate("Stop") : Resources::Translate("Play"));
}

void NavigationListEntry::showProgressWheel(bool show)
{
    if (show && progressWheel == nullptr)
    {
        progressWheel = std::make_unique<ProgressWheel>();
        // These bounds last until the next resized, which places the wheel at 18 by 18.
        progressWheel->setBounds(getWidth() - 40, (getHeight() - 24) / 2, 24, 24);
        addAndMakeVisible(*progressWheel);
    }
    else if (!show)
    {
        progressWheel.reset();
    }
    playButton.setVisible(getShowPlayButton() && !show);
    disclosureButton.setVisible(getShowDisclosureButton() && !show);
}

void NavigationListEntry::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const auto kind = getKind();
    // Rows of these kinds ignore clicks on themselves, so they get no hover or pressed background.
    if (kind == 3 || kind == 13)
        return;
    if (auto* lf = theme())
    {
        juce::Rectangle<int> area(10, 0, getWidth() - 20, getHeight());
        lf->drawNavigationEntryBackground(g, area, isMouseOver, isButtonDown, false);
    }
}

void NavigationListEntry::resized()
{
    const int w = getWidth(), h = getHeight();
    // x is the left edge of the texts. An indented row with an icon starts them at 40 + 18 + 8 =
    // 66.
    int x = entry.getIndent() ? 40 : 20;
    const int y = (h - 18) / 2;
    if (iconButton.isVisible())
    {
        iconButton.setBounds(x, y, 18, 18);
        x += iconButton.getWidth() + 8;
    }
    if (progressWheel != nullptr)
        progressWheel->setBounds(w - 38, y, 18, 18);
    disclosureButton.setBounds(w - 34, y + 1, 18, 18);
    playButton.setBounds(w - 38, y + 3, 24, 24);
    // r is the right edge of the texts. In a 300 px row it is 258, or 240 when the favourite
    // button needs room.
    int r = w - 42;
    if (favoriteButton.isVisible())
    {
        favoriteButton.setBounds(w - 60, y, 28, 28);
        r = w - 60;
    }
    const int n = (int) std::ceil(nameLabel.getFont().getHeight());
    const int d1 = roundedHeight(description1), d2 = roundedHeight(description2);
    // Centres the lines as one block: heights 18, 16 and 16 in a 60 px row start at 5. Lines
    // taller than the row start at 0.
    const int t = juce::jmax(0, (h - n - d1 - d2) / 2);
    nameLabel.setBounds(x, t, r - x, n);
    if (!typeIconButton.isVisible())
    {
        description1.setBounds(x, t + n, r - x, d1);
        description2.setBounds(x, t + n + d1, r - x, d2);
    }
    else if (description2.getText().isNotEmpty())
    {
        description1.setBounds(x, t + n, r - x, d1);
        // The type icon belongs to the last description line that has text, here the second, and
        // pushes only that line to the right.
        typeIconButton.setBounds(x, t + n + d1 + 3, d2 - 6, d2 - 6);
        const int x2 = x + typeIconButton.getWidth() + 4;
        description2.setBounds(x2, t + n + d1, r - x2, d2);
    }
    else
    {
        // With no second description the icon moves up to the first. For a 16 px line it is 10 px
        // square, 3 px down, and the text starts 14 px further right.
        typeIconButton.setBounds(x, t + n + 3, d1 - 6, d1 - 6);
        const int x2 = x + typeIconButton.getWidth() + 4;
        description1.setBounds(x2, t + n, r - x2, d1);
        description2.setBounds(x, t + n + d1, r - x, d2);
    }
}

//==================================================================================================
void NavigationListEntry::selectOwnNode()
{
    if (auto view = tree.getListView())
        view->selectNode(entry.getIOVNode());
}

void NavigationListEntry::togglePlay()
{
    auto view = tree.getListView();
    auto& core = tree.getCoreView().getCore();
    auto node = entry.getIOVNode();
    auto* own = node != nullptr ? dynamic_cast<OVTrackSource*>(node->getData().get()) : nullptr;
    // Without transport (no library open) there is nothing to start or stop.
    if (view == nullptr || own == nullptr || !CurrentSource::canPlay(core))
        return;
    // Activating an empty source is how the row stops what it is playing.
    if (own == CurrentSource::of(core).get())
        view->setActive(OVTrackSource::Ptr(), true, IAudioSource::Ptr(), false, true);
    else
        view->setActive(node, true, false, false);
}

void NavigationListEntry::buttonClicked(juce::Button* button)
{
    if (button == &favoriteButton)
    {
        if (auto view = tree.getListView())
            if (auto node = entry.getIOVNode())
                view->toggleFavorite(node->getData());
        return;
    }
    if (button == &playButton)
    {
        togglePlay();
        return;
    }
    // From here on only the row itself and its disclosure arrow count; both open the node in the
    // same way.
    if (button != this && button != &disclosureButton)
        return;

    auto node = entry.getIOVNode();
    auto data = node != nullptr ? node->getData() : nullptr;
    switch (getKind())
    {
        case 3:
        case 13:
            return;
        case 25:
        case 26:
            // The command runs before the call returns. Without a command manager the click does
            // nothing, and in neither case is the node selected.
            if (auto* commands = tree.getCoreView().getCommandManager())
                commands->invokeDirectly(getKind() == 25 ? newPersonalRadioCommand : newPlaylistCommand,
                                         false);
            return;
        default:
            break;
    }
    auto* lookup = dynamic_cast<ServerLookup*>(data.get());
    // A row that passes this test is a search row: its click opens an editor on the name instead
    // of selecting the node at once.
    if (getKind() == 2 && lookup != nullptr && lookup->getLookupKind() == 5 && entry.getIcon().isNotEmpty())
    {
        const auto typed = nameLabel.getText();
        // Text that differs from the entry's name is a search already typed. It is used as the
        // filter, and the label then goes back to the entry's name.
        if (typed.isNotEmpty() && typed != entry.getName())
        {
            lookup->setFilterText(typed);
            selectOwnNode();
            nameLabel.setText(entry.getName(), juce::dontSendNotification);
            return;
        }
        // The last argument discards the typed text when the editor loses focus. The label takes
        // no clicks itself, so the editor has to be opened by hand.
        nameLabel.setEditable(true, false, true);
        nameLabel.hideTextIfEditing(true);
        nameLabel.showEditor();
        return;
    }
    selectOwnNode();
}

void NavigationListEntry::labelTextChanged(juce::Label* label)
{
    if (label != &nameLabel)
        return;
    // The edited text comes first, with the label's text as the fallback. An empty text or the
    // unchanged entry name starts no search.
    const auto text =
        nameLabel.getEditedText().isNotEmpty() ? nameLabel.getEditedText() : nameLabel.getText();
    auto node = entry.getIOVNode();
    if (auto* lookup = dynamic_cast<ServerLookup*>(node != nullptr ? node->getData().get() : nullptr);
        lookup != nullptr && text.isNotEmpty() && text != entry.getName())
    {
        // The filter is set before the node is selected, so that the selection works with the new
        // text.
        lookup->setFilterText(text);
        selectOwnNode();
    }
    resized();
}

void NavigationListEntry::mouseDoubleClick(const juce::MouseEvent&)
{
    // The single clicks of a double click still reach buttonClicked, so their usual action runs as
    // well.
    togglePlay();
}

//==================================================================================================
void NavigationListEntry::onNavigationTreeSelectNode(IOVNode::Ptr node)
{
    // A selection of another node removes this row's wheel, so the wheel moves to the newly
    // selected row.
    showProgressWheel(isOwnNode(node));
    resized();
}

void NavigationListEntry::onNavigationTreeSelectNodeFinished(IOVNode::Ptr node, IOVNode::Ptr)
{
    if (isOwnNode(node))
        showProgressWheel(false);
}

void NavigationListEntry::onNavigationTreePrepareInterrupted(IOVNode::Ptr node)
{
    if (isOwnNode(node))
        showProgressWheel(false);
}

void NavigationListEntry::onNavigationTreeTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source)
{
    if (isOwnNode(node))
        showProgressWheel(false);
    // Done whichever node was activated, because the row that played before must return to Play.
    // It follows the wheel's removal, which can make the button visible again.
    if (playButton.isVisible())
        updatePlayUI(source);
}

void NavigationListEntry::onNavigationTreeNodeChanged(const OVListView::Entry& changed)
{
    // Compares addresses: the row refers to the list view's own entry, so an equal copy would not
    // match.
    if (&changed == &entry)
        update(entry);
}
} // namespace oc
