/*
 * Looks icons up by name and ARGB colour, running the factory on a miss; a null result is stored
 * too, so it is not retried before clear().
 */
#include <oc_juceui/library/IconCache.h>

#include <oc_juceui/general/OVLookAndFeel.h>

namespace oc
{
const juce::Drawable* IconCache::get(const juce::String& name, juce::Colour colour, const Factory& make)
{
    const auto key = std::make_pair(name, colour.getARGB());
    auto found = icons.find(key);
    if (found == icons.end())
        found = icons.emplace(key, make(*OVLookAndFeel::getIcons(), colour)).first;
    return found->second.get();
}
} // namespace oc
