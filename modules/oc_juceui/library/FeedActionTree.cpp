/*
 * Carries out and paints the actions of the station popup. A selected row arrives as a node whose
 * kind decides between the removal handled here and ordinary navigation. The rows paint themselves
 * by the same kinds, using two helpers that draw thin lines fading out at their ends.
 */
#include <oc_juceui/library/FeedActionTree.h>

namespace oc
{
namespace
{
void fillLine(juce::Graphics& g, juce::Line<float> line, juce::ColourGradient gradient)
{
    g.setGradientFill(gradient);
    juce::Path path;
    path.addLineSegment(line, 0.5f);
    g.fillPath(path);
}

// Both ends are transparent and the full colour sits at the fraction opaqueAt of the way: 0.1 over
// a width of 200 peaks at x = 20.
juce::ColourGradient fading(juce::Colour colour, juce::Point<float> from, juce::Point<float> to,
                            double opaqueAt)
{
    juce::ColourGradient gradient(colour.withAlpha(0.0f), from, colour.withAlpha(0.0f), to, false);
    gradient.addColour(opaqueAt, colour);
    return gradient;
}
} // namespace

FeedActionTree::FeedActionTree(CoreView& view, FeedView::Ptr feeds, std::vector<Radio::Ptr> chosen)
    : PopupTree(view), feedView(std::move(feeds)), stations(std::move(chosen))
{
}

juce::TreeViewItem* FeedActionTree::createEntry(int index)
{
    return new PopupTreeItem<FeedActionTree, FeedActionListEntry, 16>(*this, index);
}

void FeedActionTree::onOVListViewSelectNode(IOVNode::Ptr node)
{
    if (kindOf(node) != 37)
    {
        NavigationTree::onOVListViewSelectNode(node);
        return;
    }
    // Every chosen station is a station of the personal radio, so each toggle removes one.
    if (auto view = getListView(); view != nullptr && feedView != nullptr)
        for (const auto& station : stations)
            view->addOrRemoveFeed(station, feedView->getPersonalRadio());
    // Closing comes last because the loop still reads this tree's members; it also happens when
    // nothing could be toggled.
    closePopup();
}

void FeedActionTree::onOVListViewPrepareFinished(IOVNode::Ptr requested, IOVNode::Ptr prepared)
{
    selectNodeFinished(requested, prepared);
}

void FeedActionListEntry::paintButton(juce::Graphics& g, bool isMouseOver, bool)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const juce::Colour grey(96, 96, 96);
    if (getKind() == 3)
    {
        // With h = 16 the grey line lies at 7.5 and the white one at 8, each half a pixel thick,
        // so they touch and look engraved.
        const float middle = h / 2.0f;
        fillLine(g, {0.0f, middle - 0.5f, w, middle - 0.5f}, fading(grey, {0.0f, middle}, {w, middle}, 0.1));
        fillLine(g, {0.0f, middle, w, middle},
                 fading(juce::Colours::white, {0.0f, middle}, {w, middle}, 0.1));
        return;
    }
    if (isMouseOver)
        fillLine(g, {0.5f, 0.5f, 0.5f, h - 0.5f}, fading(grey, {0.5f, 0.0f}, {0.5f, h}, 0.5));
}
} // namespace oc
