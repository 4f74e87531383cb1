/*
 * Shows the entries of a feed view as table rows, acting as the table's model and as the view's
 * listener at once. The constructor sets up the columns and theme, then creates the view,
 * registers as its listener and selects the personal radio. Notifications from the view lead to a
 * full refresh, and the table then asks back for row count and cells. Cell text sits in labels
 * that let the mouse through, so clicks reach the row and can open the station actions. Closing
 * detaches the listener before the view is closed.
 */
#include <oc_juceui/library/PersonalRadioFeedListBox.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/LibraryPopupHooks.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/strings/StringUtils.h>

#include <oc_engine/views/ViewFactory.h>

namespace oc
{
PersonalRadioFeedListBox::PersonalRadioFeedListBox(CoreView& view, ILibrary::Ptr lib,
                                                   OVPersonalRadio::Ptr radio)
    : juce::TableListBox("PersonalRadioFeedListBox", this),
      coreView(view),
      library(std::move(lib)),
      personalRadio(std::move(radio))
{
    setMultipleSelectionEnabled(true);
    setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour(juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    getHeader().setStretchToFitActive(true);
    const int flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable;
    // The columns have to exist before lookAndFeelChanged() below, which names them by id. Both
    // start at 200 pixels, may not shrink under 30 and have no upper limit (-1); stretch-to-fit
    // then widens them to fill the table. The flags leave out sorting and dragging.
    getHeader().addColumn({}, radiosColumn, 200, 30, -1, flags);
    getHeader().addColumn({}, genresColumn, 200, 30, -1, flags);
    lookAndFeelChanged();

    feedView = ViewFactory::createFeedView(library.get(), coreView);
    if (feedView != nullptr)
    {
        // Marks that there is something to undo: without a view the flag stays false and
        // aboutToClose() does nothing.
        listening = true;
        feedView->setListener(this);
        feedView->selectPersonalRadio(personalRadio);
    }
    updateContent();
    setSize(512, 512);
}

PersonalRadioFeedListBox::~PersonalRadioFeedListBox()
{
    aboutToClose();
}

// May be called by the owner and again by the destructor; the flag makes the second call a no-op.
// The listener goes first so that closing the view cannot call back into this table, and the flush
// follows while the table still exists.
void PersonalRadioFeedListBox::aboutToClose()
{
    if (!listening)
        return;
    feedView->setListener(nullptr);
    feedView->aboutToClose();
    coreView.flush();
    listening = false;
}

// Null when the current look and feel is not one of the application's own, so callers have to
// check the result.
OVLookAndFeelBase* PersonalRadioFeedListBox::theme() const
{
    return dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
}

void PersonalRadioFeedListBox::lookAndFeelChanged()
{
    juce::TableListBox::lookAndFeelChanged();
    auto* lf = theme();
    if (lf == nullptr)
        return;
    setColour(juce::ListBox::textColourId, lf->getPrimaryTextColor());
    setRowHeight(lf->getTableRowHeight());
    setHeaderHeight(lf->getTableHeaderHeight());
    // Names are translated afresh from the keys on each theme change, so a theme without capitals
    // gets the mixed-case text back after one with capitals.
    for (auto [id, key] : {std::pair<int, const char*>{radiosColumn, "Radios"}, {genresColumn, "Genres"}})
    {
        const auto name = Resources::Translate(key);
        getHeader().setColumnName(id,
                                  lf->getCapitalizeTableHeaders() ? StringUtils::toUpperCase(name) : name);
    }
    updateContent();
}

void PersonalRadioFeedListBox::refreshUI()
{
    updateContent();
    resized();
    repaint();
}

// Also runs during construction, before the view exists: the theme setup calls updateContent(),
// and the null check answers 0 rows then.
int PersonalRadioFeedListBox::getNumRows()
{
    return feedView != nullptr ? feedView->getEntryCount() : 0;
}

void PersonalRadioFeedListBox::paintRowBackground(juce::Graphics& g, int, int width, int height,
                                                  bool selected)
{
    // The graphics origin is the row's own corner, hence the rectangle at 0, 0. Without the
    // application's theme the row background stays unpainted.
    if (auto* lf = theme())
        lf->drawListEntryBackground(
            g, {0, 0, width, height}, false, selected, false, lf->getListEntryBackgroundPlayingFillColour(),
            lf->getListEntryBackgroundPlayingStrokeColour(), lf->getListEntryBackgroundOnFillColour(),
            lf->getListEntryBackgroundOnStrokeColour());
}

juce::Component* PersonalRadioFeedListBox::refreshComponentForCell(int row, int column, bool selected,
                                                                   juce::Component* existing)
{
    // The table hands over ownership of the existing component: it has to be returned or deleted
    // here, or it leaks. Passing this check also proves that feedView is set, because the row
    // count is 0 without it.
    if (row < 0 || row >= getNumRows())
    {
        delete existing;
        return nullptr;
    }
    auto* label = dynamic_cast<juce::Label*>(existing);
    auto* lf = theme();
    if (label == nullptr)
    {
        delete existing;
        label = new juce::Label();
        if (lf != nullptr)
            label->setFont(lf->getRegularTextFont());
        // A scale of 1 keeps long names from being squeezed horizontally to fit the column.
        label->setMinimumHorizontalScale(1.0f);
        label->setBorderSize({0, 4, 0, 4});
        label->setJustificationType(juce::Justification::centredLeft);
        label->setInterceptsMouseClicks(false, false);
    }
    auto feed = feedView->getEntry(row).getFeed();
    // The column id goes straight to the feed as its column number, so the ids and the feed's
    // numbering have to stay in step.
    label->setText(feed != nullptr ? feed->getColumnString(column) : juce::String(),
                   juce::dontSendNotification);
    label->setColour(juce::Label::textColourId, selected && lf != nullptr
                                                    ? lf->getHighlightTextColour()
                                                    : findColour(juce::ListBox::textColourId));
    return label;
}

// The row only supplies the cell the popup is anchored to; the stations come from the whole
// selection. No popup opens when that cell has no component, for example when it is scrolled out
// of view.
void PersonalRadioFeedListBox::openFeedActions(int row)
{
    auto* cell = getCellComponent(radiosColumn, row);
    if (cell == nullptr || feedView == nullptr)
        return;
    std::vector<Radio::Ptr> stations;
    const auto rows = getSelectedRows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i] < feedView->getEntryCount())
            if (auto feed = feedView->getEntry(rows[i]).getFeed())
                stations.push_back(feed);
    if (!stations.empty() && LibraryPopupHooks::showFeedActions)
        LibraryPopupHooks::showFeedActions(coreView, feedView, std::move(stations), *cell);
}

void PersonalRadioFeedListBox::cellClicked(int row, int, const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        openFeedActions(row);
}

bool PersonalRadioFeedListBox::keyPressed(const juce::KeyPress& key)
{
    // The popup key is tried first; the table sees the key only if that returns false.
    return LibraryPopupHooks::handlePopupKey(*this, key, [this](int row) { openFeedActions(row); }) ||
           juce::TableListBox::keyPressed(key);
}
} // namespace oc
