/*
 * Wraps the transport controls in a component that gives them its whole area.
 */
#include <oc_juceui/miniplayer/MiniTransport.h>

namespace oc
{
MiniTransport::MiniTransport(CoreView& cv) : coreView(cv), component(cv)
{
    addAndMakeVisible(component);
}

void MiniTransport::resized()
{
    component.setBounds(getLocalBounds());
}
} // namespace oc
