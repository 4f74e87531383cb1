/*
 * Shows the entries of an engine list view as table rows and passes that view's events on to the
 * cells. The table is its own model: the list box asks it for a row count and for cell components,
 * and both answers are read from the list view at that moment. Selection, preparation and
 * activation events go out through the listener list, where each cell decides whether the node is
 * its own. The registered flag ties the subscription made in the constructor to the one-time
 * teardown in aboutToClose.
 */
#include <oc_juceui/library/NavigationListTable.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/NavigationListTableCell.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/strings/StringUtils.h>

namespace oc
{
namespace
{
/** At most one error box at a time: a burst of failures shows the first. */
bool errorBoxShown = false;
} // namespace

// Passes itself to the base class as the model, which the list box uses but does not own;
// aboutToClose takes it out again.
NavigationListTable::NavigationListTable(CoreView& view, ILibrary::Ptr lib, OVListView::Ptr list)
    : AnimatedTableListBox("NavigationListTable", this),
      coreView(view),
      library(std::move(lib)),
      listView(std::move(list))
{
    setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour(juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    getHeader().setStretchToFitActive(true);
    const int flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable;
    // Columns start without names, because lookAndFeelChanged fills in the captions. The starting
    // widths add up to 540 (180 + 180 + 80 + 100); stretch-to-fit then adapts them to the table,
    // with 30 as each column's minimum and -1 for no maximum.
    for (auto [id, width] :
         {std::pair<int, int>{nameColumn, 180}, {genreColumn, 180}, {formatColumn, 80}, {typeColumn, 100}})
        getHeader().addColumn({}, id, width, 30, -1, flags);
    if (listView != nullptr)
    {
        listView->addListener(this);
        registered = true;
    }
    setMultipleSelectionEnabled(true);
    // Has to come after the columns are added, since it finds them by id to set their captions.
    lookAndFeelChanged();
}

NavigationListTable::~NavigationListTable()
{
    aboutToClose();
}

void NavigationListTable::lookAndFeelChanged()
{
    AnimatedTableListBox::lookAndFeelChanged();
    auto* lf = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
    // Under a foreign look and feel the captions, colours and heights stay as they were.
    if (lf == nullptr)
        return;
    setColour(juce::ListBox::textColourId, lf->getPrimaryTextColor());
    setHeaderHeight(lf->getTableHeaderHeight());
    setRowHeight(lf->getTableRowHeight());
    for (auto [id, key] : {std::pair<int, const char*>{nameColumn, "Name"},
                           {genreColumn, "Genre"},
                           {formatColumn, "Format"},
                           {typeColumn, "Type"}})
    {
        const auto caption = Resources::Translate(key);
        getHeader().setColumnName(id, lf->getCapitalizeTableHeaders() ? StringUtils::toUpperCase(caption)
                                                                      : caption);
    }
    updateContent();
}

// Runs its steps once: the flag makes a later call, such as the one from the destructor, return at
// once. Without a list view the flag was never set, so the pointer is not used here either.
void NavigationListTable::aboutToClose()
{
    if (!registered)
        return;
    // The table stops listening before the view closes, so events raised by the closing do not
    // come back to it.
    listView->removeListener(this);
    listView->aboutToClose();
    coreView.flush();
    // From here on the list box no longer asks this object for rows or cells.
    setModel(nullptr);
    registered = false;
}

int NavigationListTable::getNumRows()
{
    return listView != nullptr ? listView->getEntryCount() : 0;
}

// Follows the list box's contract for cell components: the one passed in must be either returned
// for reuse or deleted here, and the one returned belongs to the list box.
juce::Component* NavigationListTable::refreshComponentForCell(int row, int column, bool,
                                                              juce::Component* existing)
{
    // The list box may also ask about rows past the end. As a missing list view counts as zero
    // rows, this check also guards the use of listView further down.
    if (row >= getNumRows())
    {
        delete existing;
        return nullptr;
    }
    auto* cell = dynamic_cast<NavigationListTableCell*>(existing);
    if (cell != nullptr)
    {
        if (auto* lf = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel()))
            cell->getLabelButton().setFont(lf->getRegularTextFont());
        // A reused cell may have served another row, so its position is set before its text is
        // updated.
        cell->refresh(row, column);
    }
    else
    {
        delete existing;
        cell = new NavigationListTableCell(*this, row, column);
    }
    cell->updateView(listView->getEntry(row));
    return cell;
}

void NavigationListTable::onOVListViewRefresh()
{
    updateContent();
    resized();
    repaint();
}

void NavigationListTable::onOVListViewUpdateRow(int row)
{
    // A row number can be out of range by the time it is announced. The entry goes to all cells,
    // and those of the matching row pick it up by node.
    if (row >= 0 && row < getNumRows())
        listeners.call([&](Listener& l) { l.onNavigationListTableNodeChanged(listView->getEntry(row)); });
}

void NavigationListTable::onOVListViewSelectNode(IOVNode::Ptr node)
{
    listeners.call([&](Listener& l) { l.onNavigationListTableSelectNode(node); });
}

void NavigationListTable::onOVListViewPrepareFinished(IOVNode::Ptr node, IOVNode::Ptr prepared)
{
    listeners.call([&](Listener& l) { l.onNavigationListTableSelectNodeFinished(node, prepared); });
}

void NavigationListTable::onOVListViewPrepareError(IOVNode::Ptr node, juce::String message)
{
    // Sent before the check on the box, so the waiting cell drops its wheel even when the message
    // itself is suppressed.
    listeners.call([&](Listener& l) { l.onNavigationListTableSelectNodeFinished(node, nullptr); });
    // This runs inside a list-view event: the box is shown asynchronously, so no nested loop holds up
    // the engine's other events.
    if (errorBoxShown)
        return;
    errorBoxShown = true;
    juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                     .withIconType(juce::MessageBoxIconType::WarningIcon)
                                     .withTitle(Resources::Translate("Error"))
                                     .withMessage(message)
                                     .withButton(Resources::Translate("OK"))
                                     .withAssociatedComponent(this),
                                 [](int) { errorBoxShown = false; });
}

void NavigationListTable::onOVListViewTrackSourcePrepared(void*, IOVNode::Ptr node, OVTrackSource::Ptr,
                                                          TrackList::Ptr)
{
    // A prepared track source also ends the wait, but there is no node to hand over, hence the
    // null.
    listeners.call([&](Listener& l) { l.onNavigationListTableSelectNodeFinished(node, nullptr); });
}

void NavigationListTable::onOVListViewTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source)
{
    listeners.call([&](Listener& l) { l.onNavigationListTableTrackSourceActivated(node, source); });
}
} // namespace oc
