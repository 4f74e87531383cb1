/*
 * Builds lookup nodes, either from arguments for the fixed path "/radios/get" or from a web-API
 * object, and guards their texts for use across threads. The path in a web-API object is checked
 * before the node is constructed, so a rejected one throws and leaves no node behind. The path and
 * subtext share the node's text lock, while the two display flags are atomic.
 */
#include <oc_data/lookups/ServerLookup.h>

#include <oc_basics/exceptions/OrvaException.h>
#include <oc_data/nodes/detail/JsonFields.h>
#include <oc_data/nodes/detail/LockedValue.h>

namespace oc
{
ServerLookup::Ptr ServerLookup::New(const juce::String& name, const juce::String& icon,
                                    const juce::String& tooltip, bool showIcon, bool indent,
                                    const juce::String& filterText, int lookupKind, int sortBy,
                                    bool activeOnly, bool offlineOnly)
{
    Ptr lookup = new ServerLookup(name, icon, tooltip);
    // Written without the text lock because no other thread can know the new object yet.
    lookup->url = "/radios/get";
    lookup->showIcon = showIcon;
    lookup->indent = indent;
    lookup->setFilterText(filterText);
    lookup->setLookupKind(lookupKind);
    lookup->setSortBy(sortBy);
    lookup->setActiveOnly(activeOnly);
    lookup->setOfflineOnly(offlineOnly);
    return lookup;
}

ServerLookup::Ptr ServerLookup::New(const juce::var& json)
{
    const auto path = detail::jsonText(detail::jsonField(json, "a"), "u");
    if (!isAcceptablePath(path))
        throw OrvaException(__FILE__, __LINE__, "Invalid lookup path %s", path.toRawUTF8());
    return new ServerLookup(json);
}

ServerLookup::ServerLookup(const juce::String& name, const juce::String& icon, const juce::String& tooltip)
    : OVNodeData(nodeKind, name, icon, tooltip, {})
{
}

ServerLookup::ServerLookup(const juce::var& json)
    : OVNodeData(nodeKind, json),
      url(detail::jsonText(detail::jsonField(json, "a"), "u")),
      subtext(detail::jsonText(json, "st")),
      showIcon(detail::jsonBool(json, "si")),
      indent(detail::jsonBool(json, "in"))
{
    // The query parameters sit in "p" inside the same "a" object that holds the path.
    params.setAll(detail::jsonField(detail::jsonField(json, "a"), "p"));
}

ServerLookup::~ServerLookup() = default;

bool ServerLookup::isAcceptablePath(const juce::String& path)
{
    if (path.isEmpty())
        return true;
    // A second slash would make the rest a host name: "/radios/get" passes, "//host/get" does not.
    if (!path.startsWithChar('/') || path.startsWith("//"))
        return false;
    if (path.containsAnyOf("@\\") || path.contains("://"))
        return false;
    // Control characters, line breaks among them, and DEL (0x7f) are refused; a space (0x20)
    // passes.
    for (auto p = path.getCharPointer(); !p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return false;
    return true;
}

void ServerLookup::setUrl(const juce::String& path)
{
    detail::writeLocked(textLock(), url, path);
}

juce::String ServerLookup::getUrl() const
{
    return detail::readLocked(textLock(), url);
}

void ServerLookup::setSubtext(const juce::String& text)
{
    detail::writeLocked(textLock(), subtext, text);
}

juce::String ServerLookup::getSubtext() const
{
    return detail::readLocked(textLock(), subtext);
}
} // namespace oc
