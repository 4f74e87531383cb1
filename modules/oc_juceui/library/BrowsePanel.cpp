/*
 * Presents one library item as a header: its name, and for a track source a strip of buttons whose
 * clicks become library calls. Actions go out to the library and the display follows its
 * callbacks, so the play button switches when an activation is reported and not when it is
 * clicked. updateBrowsePanel() rebuilds the strip from the payload's kind and runs after a theme
 * change, a rename or a data change. Callbacks are heeded while `listening` is true, and
 * aboutToClose() ends that. Dialogs are asynchronous and hold a SafePointer where they come back
 * to the header.
 */
#include <oc_juceui/library/BrowsePanel.h>

#include <oc_juceui/general/CurrentSource.h>
#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/LibraryPopupHooks.h>

#include <oc_basics/resources/Resources.h>
#include <oc_data/nodes/OVNode.h>
#include <oc_data/personal/OVPersonalRadio.h>
#include <oc_data/personal/OVPlaylist.h>
#include <oc_data/radio/Radio.h>

namespace oc
{
namespace
{
constexpr int radioKind = Radio::nodeKind;
constexpr int personalRadioKind = OVPersonalRadio::nodeKind;
constexpr int playlistKind = OVPlaylist::nodeKind;
// Marks the node sent with the request for the personal radio selection; onLibraryNodePrepared()
// recognises the reply by the same kind.
constexpr int personalRadioSelectionKind = 20;
} // namespace

BrowsePanel::BrowsePanel(CoreView& view, ILibrary::Ptr lib, IOVNodeData::Ptr data)
    : coreView(view), library(std::move(lib)), payload(std::move(data))
{
    const std::pair<ButtonStripAnimatedButton*, int> indents[] = {
        {&playButton, 7},        {&favoriteButton, 5}, {&addToPersonalRadioButton, 6},
        {&addStationsButton, 5}, {&deleteButton, 7},   {&exportButton, 0}};
    for (auto [button, indent] : indents)
    {
        button->setEdgeIndent(indent);
        button->addListener(this);
    }
    addToPersonalRadioButton.setTooltip(Resources::Translate("Add station to personal radio"));
    addStationsButton.setTooltip(Resources::Translate("Add stations to personal radio"));
    deleteButton.setTooltip(Resources::Translate("Delete"));
    // What the button exports is what the list shows, so a search narrows it.
    exportButton.setTooltip(Resources::Translate("Export all tracks shown in the list"));

    nameLabel.setJustificationType(juce::Justification::centredLeft);
    nameLabel.setMinimumHorizontalScale(1.0f);
    nameLabel.setBorderSize({});
    nameLabel.setEditable(false);
    nameLabel.addListener(this);
    addAndMakeVisible(nameLabel);
    addAndMakeVisible(strip);
    addAndMakeVisible(separator);
    // Clicks on the bare header fall through to what lies behind it, while the label and the
    // buttons still receive theirs.
    setInterceptsMouseClicks(false, true);

    auto* personalRadio = dynamic_cast<OVPersonalRadio*>(payload.get());
    // A personal radio without feeds has nothing to play yet, so the feed chooser is to open by
    // itself. It is merely noted here, as the header is not on screen during construction.
    feedChooserPending = personalRadio != nullptr && !personalRadio->hasFeeds();

    if (library != nullptr)
        library->addListener(this, coreView);
    listening = true;
    // Called by hand to give the header its first fonts, colours and icons; through
    // updateBrowsePanel() it also fills the strip.
    lookAndFeelChanged();
}

BrowsePanel::~BrowsePanel()
{
    aboutToClose();
}

// A second call, such as the one from the destructor after an explicit close, returns at the flag.
// The listener is removed before coreView is flushed, so the library is no longer attached at that
// point.
void BrowsePanel::aboutToClose()
{
    if (!listening)
        return;
    if (library != nullptr)
        library->removeListener(this);
    coreView.flush();
    listening = false;
}

// Null under a look and feel of another class. Icons and colours are then left alone and the name
// label gets a width of 0.
OVLookAndFeelBase* BrowsePanel::theme() const
{
    return dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
}

// Null for a missing payload as well as for one that is not a track source. The pointer does not
// own anything; code that keeps it beyond the current call wraps it in an OVTrackSource::Ptr.
OVTrackSource* BrowsePanel::source() const
{
    return dynamic_cast<OVTrackSource*>(payload.get());
}

int BrowsePanel::kind() const
{
    return payload != nullptr ? payload->getKind() : -1;
}

// The name and the colour identify the icon in the cache, so two different shapes need two names,
// as with FavoriteShapeOn and FavoriteShapeOff.
void BrowsePanel::setIcons(ButtonStripAnimatedButton& button, const juce::String& name,
                           const IconCache::Factory& make)
{
    auto* lf = theme();
    if (lf == nullptr)
        return;
    button.setImages(icons.get(name, lf->getTitlebarButtonNormalFillColour(), make),
                     icons.get(name, lf->getTitlebarButtonMouseOverFillColour(), make),
                     icons.get(name, lf->getTitlebarButtonMouseDownFillColour(), make));
}

void BrowsePanel::lookAndFeelChanged()
{
    // Emptied before the new colours are asked for; the calls below and those in
    // updateBrowsePanel() fill it again.
    icons.clear();
    if (auto* lf = theme())
    {
        nameLabel.setColour(juce::Label::textColourId, lf->getPrimaryHeaderColour());
        nameLabel.setFont(lf->getPrimaryHeaderFont());
        separator.setColour(lf->getSeparatorColour());
    }
    setIcons(addToPersonalRadioButton, "PersonalRadio",
             [](const OVIcons& i, juce::Colour c) { return i.createPersonalRadioIcon(c); });
    setIcons(addStationsButton, "Plus", [](const OVIcons& i, juce::Colour c) { return i.createPlusIcon(c); });
    setIcons(deleteButton, "Delete", [](const OVIcons& i, juce::Colour c) { return i.createDeleteIcon(c); });
    setIcons(exportButton, "ExportSettings",
             [](const OVIcons& i, juce::Colour c) { return i.createExportSettingsIcon(c); });
    updateBrowsePanel();
    repaint();
}

void BrowsePanel::updateBrowsePanel()
{
    // Set without a notification, since labelTextChanged() would take the change for a rename by
    // the user.
    nameLabel.setText(payload != nullptr ? payload->getName() : juce::String(), juce::dontSendNotification);
    nameLabel.setEditable(false);
    strip.clearAllItems();
    // Kept in step with the strip by `add`, so that updatePlayButton() can tell whether the delete
    // button belongs to the present set.
    stripButtons.clear();

    if (auto* own = source())
    {
        const auto add = [this](ButtonStripAnimatedButton& button)
        {
            strip.addItem(&button, &button);
            button.setVisible(true);
            stripButtons.add(&button);
        };
        add(playButton);
        add(favoriteButton);
        switch (kind())
        {
            case radioKind:
                add(addToPersonalRadioButton);
                break;
            case personalRadioKind:
                add(addStationsButton);
                // One click starts editing. The last false means that losing the focus keeps the
                // typed text instead of discarding it.
                nameLabel.setEditable(true, false, false);
                break;
            case playlistKind:
                nameLabel.setEditable(true, false, false);
                break;
            default:
                break;
        }
        add(exportButton);
        add(deleteButton);

        // Has to follow the add() calls: add(deleteButton) makes that button visible, and this
        // call hides it again while the source plays.
        updatePlayButton();
        const bool favourite = own->getFavorite();
        favoriteButton.setTooltip(Resources::Translate(favourite ? "Favorite" : "No Favorite"));
        setIcons(favoriteButton, favourite ? "FavoriteShapeOn" : "FavoriteShapeOff",
                 [favourite](const OVIcons& i, juce::Colour c)
                 { return i.createFavoriteShape(favourite, c); });
    }
    // A new name or another set of buttons changes the widths that the layout is built on.
    resized();
}

void BrowsePanel::updatePlayButton()
{
    if (payload == nullptr)
        return;
    // The null test matters for a payload that is no track source: source() is null then, and
    // without the test two nulls would count as a source that is playing.
    showsStop = activeSource != nullptr && activeSource.get() == source();
    playButton.setTooltip(Resources::Translate(showsStop ? "Stop" : "Play"));
    if (showsStop)
        setIcons(playButton, "Stop", [](const OVIcons& i, juce::Colour c) { return i.createStopIcon(c); });
    else
        setIcons(playButton, "Play", [](const OVIcons& i, juce::Colour c) { return i.createPlayIcon(c); });
    // A source that plays cannot be deleted from its header.
    deleteButton.setVisible(!showsStop && stripButtons.contains(&deleteButton));
}

// For a name 120 wide and a strip of 170 this gives 310. Of the extra 20, resized() puts 10
// between the name and the strip.
int BrowsePanel::getPreferedWidth(int height) const
{
    auto* lf = theme();
    const int labelWidth = lf != nullptr ? lf->getWidthToFitText(nameLabel) : 0;
    return labelWidth + strip.getPreferedWidth(height) + 20;
}

void BrowsePanel::resized()
{
    auto* lf = theme();
    const int h = (int) std::ceil(nameLabel.getFont().getHeight());
    // A long name is cut to the header's width. With a width of 100 and a name of 300 the label
    // takes 100, the strip starts at 110, and jmax turns its width of -10 into 0.
    const int labelWidth = juce::jmin(getWidth(), lf != nullptr ? lf->getWidthToFitText(nameLabel) : 0);
    nameLabel.setBounds(0, (getHeight() - h) / 2, labelWidth, h);
    const int x = labelWidth + 10;
    strip.setBounds(x, (getHeight() - 34) / 2, juce::jmax(0, getWidth() - x), 34);
    separator.setBounds(0, nameLabel.getBottom(), getWidth(),
                        juce::jmax(0, getHeight() - nameLabel.getBottom()));
    // Layout, visibility and a change of parent can each be the event that first puts the button
    // on screen, so the check is made from all three.
    openFeedChooserOnceShown();
}

void BrowsePanel::visibilityChanged()
{
    openFeedChooserOnceShown();
}

void BrowsePanel::parentHierarchyChanged()
{
    openFeedChooserOnceShown();
}

void BrowsePanel::openFeedChooserOnceShown()
{
    // Library events rebuild the header many times; the chooser belongs to the first showing only, and
    // it needs the button on screen to point at.
    if (!feedChooserPending || !isShowing() || addStationsButton.getScreenBounds().isEmpty())
        return;
    // Cleared before the call is posted, so further layout events in the meantime do not post a
    // second one.
    feedChooserPending = false;
    // Posted so that the current layout or visibility change can finish first. The header may be
    // closed or hidden by the time it runs, hence the repeated checks; in that case the chooser
    // does not open by itself later.
    juce::MessageManager::callAsync(
        [self = juce::Component::SafePointer<BrowsePanel>(this)]
        {
            if (self != nullptr && self->listening && self->isShowing())
                self->showAddFeedsDialog();
        });
}

void BrowsePanel::buttonClicked(juce::Button* button)
{
    // A counted pointer keeps the source alive throughout the handler, even if a library call
    // drops it elsewhere.
    OVTrackSource::Ptr own = source();
    if (own == nullptr)
        return;
    auto& core = coreView.getCore();
    // Most branches act directly, but the request for a personal radio selection merely starts a
    // preparation. It passes `this` as context, and the dialog opens when onLibraryNodePrepared()
    // sees that context come back.
    if (button == &playButton)
    {
        // Without transport (no library open) there is nothing to start or stop.
        if (!CurrentSource::canPlay(core))
            return;
        // Asks the core which source is current instead of trusting the icon, which follows with
        // the activation callback. A radio goes through a menu first because it can be started in
        // three ways; other sources start at once.
        if (CurrentSource::of(core) == own)
            core.getTransport()->stop();
        else if (kind() == radioKind)
            showPlayMenu();
        else
            library->setActive(own, true, nullptr, false, true);
    }
    else if (button == &favoriteButton)
        library->toggleFavorite(own);
    else if (button == &deleteButton)
        confirmDelete();
    else if (button == &addToPersonalRadioButton)
        library->getPersonalRadioSelection(
            this, OVNode::New(OVNodeData::New(personalRadioSelectionKind, {}, {}, {}, {})), true);
    else if (button == &addStationsButton)
        showAddFeedsDialog();
    else if (button == &exportButton)
        core.showTrackExportDialog(
            trackView != nullptr ? trackView->getAllTrackRefs() : ILibrary::TrackRefs{}, own->getName());
}

void BrowsePanel::showPlayMenu()
{
    juce::PopupMenu menu;
    menu.addItem(playLive, Resources::Translate("Play live"));
    menu.addItem(recordAndSplit, Resources::Translate("Record & split"));
    menu.addItem(recordContinuously, Resources::Translate("Record continuously"));
    // The source is captured when the menu opens and stays alive until an item is picked. A result
    // of 0 means the menu was dismissed.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&playButton),
                       [self = juce::Component::SafePointer<BrowsePanel>(this),
                        own = OVTrackSource::Ptr(source())](int result)
                       {
                           if (self == nullptr || result == 0)
                               return;
                           // The two flags encode the choice: "Play live" gives true and false,
                           // "Record & split" false and true, "Record continuously" false and
                           // false. Sources that are not radios are started with the same pair as
                           // "Record & split".
                           self->library->setActive(own, true, nullptr, result == playLive,
                                                    result == recordAndSplit);
                       });
}

void BrowsePanel::confirmDelete()
{
    // The keys differ by kind; a source of another kind gets a box with a title and no text.
    const char* message = kind() == radioKind           ? "Delete Confirm Internet Radio"
                          : kind() == playlistKind      ? "Delete Confirm Playlist"
                          : kind() == personalRadioKind ? "Delete Confirm Personal Radio"
                                                        : nullptr;
    auto* box = new juce::AlertWindow(Resources::Translate("Delete ") + payload->getName(),
                                      message != nullptr ? Resources::Translate(message) : juce::String(),
                                      juce::MessageBoxIconType::QuestionIcon, &deleteButton);
    box->addButton(Resources::Translate("Yes"), 1);
    box->addButton(Resources::Translate("No"), 0);
    // JUCE deletes the box when it is dismissed. Closing it gives 0 like "No", so the source is
    // deleted for a result of 1 and nothing else. It was captured when the box opened, so the
    // answer applies to the item that the question named.
    box->enterModalState(true,
                         juce::ModalCallbackFunction::create(
                             [self = juce::Component::SafePointer<BrowsePanel>(this),
                              own = OVTrackSource::Ptr(source())](int result)
                             {
                                 if (self != nullptr && result == 1)
                                     self->library->deleteTrackSource(own);
                             }),
                         true);
}

// Does nothing unless the payload is a radio and the hook is set, so the header also works where
// no popup is installed.
void BrowsePanel::showAddToPersonalRadioDialog(IOVNode::Ptr node)
{
    Radio::Ptr radio = dynamic_cast<Radio*>(payload.get());
    if (radio != nullptr && LibraryPopupHooks::showPersonalRadioSelection)
        LibraryPopupHooks::showPersonalRadioSelection(coreView, library, radio, std::move(node),
                                                      addToPersonalRadioButton);
}

// Reached from the button and from the first showing of an empty personal radio; both point the
// popup at the same button.
void BrowsePanel::showAddFeedsDialog()
{
    OVPersonalRadio::Ptr personalRadio = dynamic_cast<OVPersonalRadio*>(payload.get());
    if (personalRadio != nullptr && LibraryPopupHooks::showFeedSelection)
        LibraryPopupHooks::showFeedSelection(coreView, library, personalRadio, addStationsButton);
}

void BrowsePanel::labelTextChanged(juce::Label* label)
{
    // `data` and `own` are two views of the same payload object: one accepts the new name, the
    // other is what the library is told to update.
    auto* data = dynamic_cast<OVNodeData*>(payload.get());
    OVTrackSource::Ptr own = source();
    if (label != &nameLabel || data == nullptr || own == nullptr)
        return;
    // A blank name is refused and the old one put back. The trim serves this test alone; an
    // accepted name is stored as typed.
    const auto text = nameLabel.getText();
    if (text.trim().isEmpty())
        nameLabel.setText(payload->getName(), juce::dontSendNotification);
    else
    {
        data->setName(text);
        library->updateTrackSource(own);
    }
    // Brings the label and the layout in line with the final name in both cases.
    updateBrowsePanel();
}

void BrowsePanel::onLibraryTrackSourceActivated(IOVNode::Ptr, OVTrackSource::Ptr active, TrackList::Ptr, bool,
                                                IAudioSource::Ptr, bool, bool)
{
    if (!listening)
        return;
    // Reported for other sources too, so the value is kept and compared with the payload in
    // updatePlayButton(). When another source or none becomes active, the button returns to
    // "Play".
    activeSource = std::move(active);
    updatePlayButton();
    // The delete button may just have been shown or hidden, so the header is laid out again.
    resized();
}

void BrowsePanel::onLibraryDataChanged(IOVNodeData::Ptr data)
{
    // Compared by identity: a change to another item leaves this header alone.
    if (listening && data != nullptr && data == payload)
        updateBrowsePanel();
}

void BrowsePanel::onLibraryNodePrepared(void* context, IOVNode::Ptr, IOVNode::Ptr prepared)
{
    // Preparations requested by others arrive here as well; the context picks out the ones this
    // header asked for, and the kind below confirms what was prepared.
    if (!listening || context != this || prepared == nullptr)
        return;
    auto data = prepared->getData();
    if (data != nullptr && data->getKind() == personalRadioSelectionKind)
        showAddToPersonalRadioDialog(prepared);
}
} // namespace oc
