/*
 * Draws one table cell and turns a click on a name into either a command or a node selection. The
 * selection takes a round trip: the cell asks the list view to select, the view announces it to
 * the table, and the table calls back the cells, where the matching name cell shows its wheel. A
 * finish or activation event for the same node removes the wheel. The cell stores only its row and
 * column and looks its node up afresh each time.
 */
#include <oc_juceui/library/NavigationListTableCell.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

namespace oc
{
namespace
{
constexpr int newPersonalRadioCommand = 0x203000;
constexpr int newPlaylistCommand = 0x203010;
} // namespace

NavigationListTableCell::NavigationListTableCell(NavigationListTable& t, int r, int c)
    : table(t), row(r), column(c)
{
    setName("NavigationListTableCell");
    // The cell itself lets clicks through while its children may take them, so a click beside the
    // text reaches the table row beneath.
    setInterceptsMouseClicks(false, true);
    if (auto* lf = dynamic_cast<OVLookAndFeelBase*>(&table.getLookAndFeel()))
    {
        label.setFont(lf->getPrimaryHeaderFont());
        label.setColour(OVLookAndFeelBase::labelButtonTextColourId, lf->getPrimaryTextColor());
    }
    label.setMinimumHorizontalScale(1.0f);
    label.setBorderSize({});
    label.setClickable(true);
    label.addListener(this);
    addAndMakeVisible(label);
    table.addListener(this);
}

NavigationListTableCell::~NavigationListTableCell()
{
    table.removeListener(this);
}

void NavigationListTableCell::refresh(int r, int c)
{
    row = r;
    column = c;
}

// The row can be stale after the list has shrunk, so it is checked against the current count; the
// result is null when there is no such entry.
IOVNode::Ptr NavigationListTableCell::ownNode() const
{
    auto view = table.getListView();
    return view != nullptr && row >= 0 && row < view->getEntryCount() ? view->getEntry(row).getIOVNode()
                                                                      : nullptr;
}

// Limited to the name column, so that a row shows one wheel and not one in each of its four cells.
bool NavigationListTableCell::isOwnNode(const IOVNode::Ptr& node) const
{
    return column == NavigationListTable::nameColumn && node != nullptr && node == ownNode();
}

void NavigationListTableCell::updateView(const OVListView::Entry& entry)
{
    label.setClickable(column == NavigationListTable::nameColumn);
    // Outside the name column the label also lets clicks through, so they act on the table row.
    label.setInterceptsMouseClicks(column == NavigationListTable::nameColumn, false);
    switch (column)
    {
        case NavigationListTable::nameColumn:
            label.setButtonText(entry.getName());
            break;
        case NavigationListTable::genreColumn:
            label.setButtonText(entry.getGenre());
            break;
        case NavigationListTable::formatColumn:
            label.setButtonText(entry.getFormat());
            break;
        default:
            label.setButtonText(entry.getTypeCaption());
            break;
    }
    resized();
}

void NavigationListTableCell::showActivityIndicator(bool show)
{
    // Showing twice keeps the existing wheel. The layout is redone either way, because the wheel
    // takes its space from the label.
    if (show && wheel == nullptr)
    {
        wheel = std::make_unique<ProgressWheel>();
        addAndMakeVisible(*wheel);
    }
    else if (!show)
        wheel.reset();
    resized();
}

void NavigationListTableCell::resized()
{
    // With a cell of 180 by 30 and a font height of 14.2, h is 15. The wheel sits at x 162 and y
    // 7, leaving the label at most 159 wide; a text of width 100 gets 104. Without the wheel the
    // limit is 177.
    const int h = (int) std::ceil(label.getFont().getHeight());
    int right = getWidth();
    if (wheel != nullptr)
    {
        wheel->setBounds(getWidth() - 3 - h, (getHeight() - h) / 2, h, h);
        right = wheel->getX();
    }
    const int w =
        juce::jmin(label.getFont().getStringWidth(label.getButtonText()) + 4, juce::jmax(0, right - 3));
    label.setBounds(3, (getHeight() - h) / 2, w, h);
}

void NavigationListTableCell::buttonClicked(juce::Button*)
{
    auto node = ownNode();
    auto data = node != nullptr ? node->getData() : nullptr;
    if (data == nullptr)
        return;
    switch (data->getKind())
    {
        // A click on these kinds does nothing.
        case 3:
        case 13:
            return;
        case 25:
        case 26:
            // These kinds run an application command instead of being selected. The false makes
            // the call synchronous, so the command has run when it returns.
            if (auto* commands = table.getCoreView().getCommandManager())
                commands->invokeDirectly(data->getKind() == 25 ? newPersonalRadioCommand : newPlaylistCommand,
                                         false);
            return;
        default:
            // The wheel is not started here: it appears when the selection is announced back
            // through the table. A non-null node implies that the list view exists.
            table.getListView()->selectNode(node);
    }
}

void NavigationListTableCell::onNavigationListTableSelectNode(IOVNode::Ptr node)
{
    if (isOwnNode(node))
        showActivityIndicator(true);
}

void NavigationListTableCell::onNavigationListTableSelectNodeFinished(IOVNode::Ptr node, IOVNode::Ptr)
{
    if (isOwnNode(node))
        showActivityIndicator(false);
}

void NavigationListTableCell::onNavigationListTableTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr)
{
    if (isOwnNode(node))
        showActivityIndicator(false);
}

void NavigationListTableCell::onNavigationListTableNodeChanged(const OVListView::Entry& entry)
{
    // Unlike isOwnNode, this ignores the column, so all cells of the row refresh their text.
    if (entry.getIOVNode() != nullptr && entry.getIOVNode() == ownNode())
        updateView(entry);
}
} // namespace oc
