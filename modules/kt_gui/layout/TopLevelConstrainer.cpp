/*
 * Refreshes the content's minimum size as a resize starts and hands it to JUCE's bounds
 * constrainer.
 */
#include <kt_gui/layout/TopLevelConstrainer.h>

namespace kt
{
void TopLevelConstrainer::Constrainer::resizeStart()
{
    child.resizeStart();
    setMinimumWidth(child.getMinimumWidth());
    setMinimumHeight(child.getMinimumHeight());
}
} // namespace kt
