#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace oc
{
class OVIcons;

/** The icons of one panel, made once per (icon, colour) and kept: an icon made from an SVG template costs
    tens of microseconds, and a scrolling list asks for hundreds. Buttons copy what they are given, so the
    cached drawables are only read. Clear it when the look-and-feel changes. [[ message_thread ]] */
class IconCache
{
public:
    using Factory = std::function<std::unique_ptr<juce::Drawable>(const OVIcons&, juce::Colour)>;

    /** The icon of that name in that colour, made by the factory the first time it is asked for; null
        when the factory makes none. The name tells icons apart, so one name means one factory. */
    const juce::Drawable* get(const juce::String& name, juce::Colour colour, const Factory& make);

    void clear() { icons.clear(); }
    int size() const { return (int) icons.size(); }

private:
    std::map<std::pair<juce::String, juce::uint32>, std::unique_ptr<juce::Drawable>> icons;
};
} // namespace oc
