/*
 * Lets a tree inside a popup open further pages on the stack that holds it. A new page gets its
 * library, then its list view, then its title, and is pushed last, so a page that cannot show its
 * node never reaches the stack.
 */
#include <oc_juceui/library/PopupTree.h>

#include <oc_juceui/library/PopupStackPanel.h>
#include <oc_juceui/library/TrackActionHeader.h>

#include <oc_engine/views/ViewFactory.h>

namespace oc
{
// Takes ownership in either case: the stack owns the page, or it is deleted when the tree is on no
// stack.
void PopupTree::pushPage(juce::Component* page, const juce::String& title)
{
    auto* stack = StackComponent::findForContent(this);
    if (stack == nullptr)
    {
        delete page;
        return;
    }
    TrackActionHeader::setStackContentTitle(page, title);
    stack->push(page, true, true, true);
}

bool PopupTree::showNode(const IOVNode::Ptr& node)
{
    auto view = ViewFactory::createListView(getLibrary().get(), getCoreView(), node, false);
    // On failure the tree keeps the view and rows it had.
    if (view == nullptr)
        return false;
    setListView(view);
    refreshEntries();
    return true;
}

void PopupTree::pushTreeShowing(PopupTree* page, const IOVNode::Ptr& node, const juce::String& title)
{
    // The library has to be set before showNode(), which creates the view from it.
    page->setLibrary(getLibrary());
    if (!page->showNode(node))
    {
        delete page;
        return;
    }
    pushPage(page, title);
}

int PopupTree::kindOf(const IOVNode::Ptr& node)
{
    auto data = node != nullptr ? node->getData() : nullptr;
    return data != nullptr ? data->getKind() : -1;
}

juce::String PopupTree::nameOf(const IOVNode::Ptr& node)
{
    auto data = node != nullptr ? node->getData() : nullptr;
    return data != nullptr ? data->getName() : juce::String();
}

juce::String PopupTree::getContentTitle()
{
    return TrackActionHeader::getStackContentTitle(this);
}

void PopupTree::closePopup()
{
    PopupStackPanel::closeCallOutAround(*this);
}

// Adds up the root's direct children without the root itself: rows of 30, 30 and 20 give 80, and a
// tree without a root gives 0.
int PopupTree::getRowsHeight()
{
    int total = 0;
    if (auto* root = getRootItem())
        for (int i = 0; i < root->getNumSubItems(); ++i)
            total += root->getSubItem(i)->getItemHeight();
    return total;
}
} // namespace oc
