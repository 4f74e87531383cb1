#pragma once

#include <juce_core/juce_core.h>

#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace oc
{
/** A front-end object that answers messages by name, as the mobile front ends' own objects do. Arguments
    are values (flags, integers, enumerations, the float, an opaque context pointer) or the address of a
    copy the sender holds until `perform` returns: a reference-counted pointer, a text, a vector or a
    playlist entry. */
class IDelegate
{
public:
    using Argument = std::variant<bool, juce::int64, double, void*>;

    virtual ~IDelegate() = default;
    virtual bool respondsToSelector(const juce::String& selector) = 0;
    virtual void perform(const juce::String& selector, const std::vector<Argument>& arguments) = 0;
};

/** What every listener adapter does: turn an event into a message to its delegate. */
class DelegateBridge
{
public:
    explicit DelegateBridge(IDelegate* target) : delegate(target) {}

protected:
    /** An optional message is dropped when the delegate does not answer it. The copies live until the
        message returns; the delegate keeps its own reference or copy when it needs one longer. */
    template <class... Args>
    void send(const char* selector, bool optional, Args&&... args) const
    {
        if (optional && !delegate->respondsToSelector(selector))
            return;
        std::tuple<std::decay_t<Args>...> copies(std::forward<Args>(args)...);
        std::apply([&](auto&... c)
                   { delegate->perform(selector, std::vector<IDelegate::Argument>{pass(c)...}); },
                   copies);
    }

    IDelegate* delegate;

private:
    template <class T>
    static IDelegate::Argument pass(T& value)
    {
        if constexpr (std::is_same_v<T, bool>)
            return value;
        else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
            return (juce::int64) value;
        else if constexpr (std::is_floating_point_v<T>)
            return (double) value;
        else if constexpr (std::is_pointer_v<T>)
            return static_cast<void*>(value); // an opaque context goes back to its owner as it is
        else
            return static_cast<void*>(&value);
    }
};
} // namespace oc
