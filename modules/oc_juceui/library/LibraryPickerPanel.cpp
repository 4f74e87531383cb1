/*
 * Fills and lays out a titled picker around a navigation tree. The constructor styles the title,
 * connects the tree to its library and list view and then builds the rows. When a chosen item's
 * source arrives, the tree handles it as usual and then dismisses the call-out box around it. The
 * subclasses only supply a translated title.
 */
#include <oc_juceui/library/LibraryPickerPanel.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
void LibraryPickerPanel::PickerTree::onOVListViewTrackSourcePrepared(void* context, IOVNode::Ptr node,
                                                                     OVTrackSource::Ptr source,
                                                                     TrackList::Ptr list)
{
    // The base call comes first so that the source is handled before the box starts to close.
    // Outside a call-out box no such parent is found and the picker stays.
    NavigationTree::onOVListViewTrackSourcePrepared(context, node, source, list);
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->exitModalState(0);
}

LibraryPickerPanel::LibraryPickerPanel(CoreView& view, ILibrary::Ptr l, OVListView::Ptr v,
                                       const juce::String& titleText)
    : coreView(view), library(std::move(l)), listView(std::move(v)), tree(view)
{
    title.setText(titleText, juce::dontSendNotification);
    title.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(title);
    // JUCE calls this only on later changes, so the title gets its first styling here.
    lookAndFeelChanged();
    tree.setLibrary(library);
    tree.setListView(listView);
    tree.refreshEntries();
    addAndMakeVisible(tree);
}

LibraryPickerPanel::~LibraryPickerPanel()
{
    tree.aboutToClose();
}

void LibraryPickerPanel::lookAndFeelChanged()
{
    // Every picker title takes the palette's dialog caption style, so it reads on the dark call-out look too.
    if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel()))
        theme->prepareDialogHeaderLabel(title);
    // Set after the theme has styled the label, so these values win: the text is not squeezed and
    // no border eats into the tight bounds from resized().
    title.setMinimumHorizontalScale(1.0f);
    title.setBorderSize({});
}

void LibraryPickerPanel::paint(juce::Graphics& g)
{
    if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel()))
        theme->drawDialogTitleSeparator(g, 34, getWidth(), getHeight());
}

void LibraryPickerPanel::resized()
{
    const int w = getWidth();
    const int t = title.getFont().getStringWidth(title.getText());
    // The title is as wide as its text plus 3 spare pixels: w = 300 and a text of 97 give a width
    // of 100 at x = 100. The tree ends 10 pixels above the bottom, as 58 + (h - 68) = h - 10.
    title.setBounds((w - (t + 3)) / 2, 0, t + 3, 32);
    tree.setBounds(0, 58, w, getHeight() - 68);
}

FavoritesPanel::FavoritesPanel(CoreView& view, ILibrary::Ptr l, OVListView::Ptr v)
    : LibraryPickerPanel(view, std::move(l), std::move(v), Resources::Translate("Favorites"))
{
}

RecentlyPlayedPanel::RecentlyPlayedPanel(CoreView& view, ILibrary::Ptr l, OVListView::Ptr v)
    : LibraryPickerPanel(view, std::move(l), std::move(v), Resources::Translate("Recently Played"))
{
}

PlaylistsBrowsePanel::PlaylistsBrowsePanel(CoreView& view, ILibrary::Ptr l, OVListView::Ptr v)
    : LibraryPickerPanel(view, std::move(l), std::move(v), Resources::Translate("Playlists"))
{
}
} // namespace oc
