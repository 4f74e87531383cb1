#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kt
{
/** The typed payload of a drag and drop inside the program: values kept with their exact types, carried
    as the description of a JUCE drag. A track drag carries the dragged track references and the component
    that started the drag.
    [[ message_thread ]]
*/
class DragAndDropData : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<DragAndDropData>;

    /** One stored value. */
    class Item
    {
    public:
        virtual ~Item() = default;
    };

    template <class ValueType>
    class StoredItem : public Item
    {
    public:
        explicit StoredItem(const ValueType& v) : value(v) {}
        ValueType value;
    };

    DragAndDropData() = default;

    /** Appends a copy of the value. */
    template <class ValueType>
    void add(const ValueType& value)
    {
        items.push_back(std::make_unique<StoredItem<ValueType>>(value));
    }

    /** True when a value of exactly that type was added; the first one is copied into the result when a
        result is given. A base or derived type of the stored type does not match. */
    template <class ValueType>
    bool find(ValueType* result = nullptr) const
    {
        for (const auto& item : items)
            if (auto* stored = dynamic_cast<const StoredItem<ValueType>*>(item.get()))
            {
                if (result != nullptr)
                    *result = stored->value;
                return true;
            }
        return false;
    }

    int getCount() const { return (int) items.size(); }

    /** The payload of a drag description, or null when the description carries none. */
    static DragAndDropData* fromDescription(const juce::var& description);

    /** A drop target that only sees drags carrying a payload, and gets the payload unpacked. */
    class Target : public juce::DragAndDropTarget
    {
    public:
        bool isInterestedInDragSource(const SourceDetails&) override;
        void itemDragEnter(const SourceDetails&) override;
        void itemDragMove(const SourceDetails&) override;
        void itemDragExit(const SourceDetails&) override;
        void itemDropped(const SourceDetails&) override;

        virtual bool isInterestedInDragSource(const DragAndDropData&, const SourceDetails&) { return false; }
        virtual void itemDragEnter(const DragAndDropData&, const SourceDetails&) {}
        virtual void itemDragMove(const DragAndDropData&, const SourceDetails&) {}
        virtual void itemDragExit(const DragAndDropData&, const SourceDetails&) {}
        virtual void itemDropped(const DragAndDropData&, const SourceDetails&) {}
    };

private:
    std::vector<std::unique_ptr<Item>> items;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DragAndDropData)
};
} // namespace kt
