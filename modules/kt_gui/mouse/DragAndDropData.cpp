/*
 * Unpacks the typed payload from a JUCE drag description and forwards each drag callback to the
 * overload that takes it. A drag whose description holds no such payload is refused, and its other
 * callbacks end here.
 */
#include <kt_gui/mouse/DragAndDropData.h>

namespace kt
{
DragAndDropData* DragAndDropData::fromDescription(const juce::var& description)
{
    // getObject gives null for a var without an object, and dynamic_cast keeps null as null, so a
    // text description and an object of another type both end as null.
    return dynamic_cast<DragAndDropData*>(description.getObject());
}

bool DragAndDropData::Target::isInterestedInDragSource(const SourceDetails& details)
{
    auto* data = fromDescription(details.description);
    return data != nullptr && isInterestedInDragSource(*data, details);
}

void DragAndDropData::Target::itemDragEnter(const SourceDetails& details)
{
    if (auto* data = fromDescription(details.description))
        itemDragEnter(*data, details);
}

void DragAndDropData::Target::itemDragMove(const SourceDetails& details)
{
    if (auto* data = fromDescription(details.description))
        itemDragMove(*data, details);
}

void DragAndDropData::Target::itemDragExit(const SourceDetails& details)
{
    if (auto* data = fromDescription(details.description))
        itemDragExit(*data, details);
}

void DragAndDropData::Target::itemDropped(const SourceDetails& details)
{
    if (auto* data = fromDescription(details.description))
        itemDropped(*data, details);
}
} // namespace kt
