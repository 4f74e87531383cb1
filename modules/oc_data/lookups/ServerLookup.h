#pragma once

#include <oc_data/lookups/detail/LookupParams.h>
#include <oc_data/nodes/OVNodeData.h>

#include <atomic>
#include <map>

namespace oc
{
/** A fixed query to the web API behind a navigation entry: opening the entry sends the path and the
    parameters, and the answer's nodes become its children. The program builds these for its library
    trees; the server also delivers them inside its answers. [[ any_thread ]] */
class ServerLookup : public OVNodeData
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ServerLookup>;

    static constexpr int nodeKind = 2;

    /** A lookup on "/radios/get" with the five query parameters set from the arguments. */
    static Ptr New(const juce::String& name, const juce::String& icon, const juce::String& tooltip,
                   bool showIcon, bool indent, const juce::String& filterText, int lookupKind, int sortBy,
                   bool activeOnly, bool offlineOnly);

    /** The lookup a web-API object describes: subtext "st", path "a"."u", parameters "a"."p", show icon
        "si", indent "in". Throws oc::OrvaException when the server's path is not a plain path on the
        web API (an absolute URL, a "//" host, credentials or back-slashes), since it is appended to the
        web API's base address. */
    static Ptr New(const juce::var& json);

    ~ServerLookup() override;

    void setFilterText(const juce::String& text) { params.set("tx", text); }
    juce::String getFilterText() const { return params.get("tx"); }
    void setLookupKind(int kind) { params.setInt("st", kind); }
    int getLookupKind() const { return params.getInt("st", 3); }
    void setSortBy(int sortBy) { params.setInt("sb", sortBy); }
    int getSortBy() const { return params.getInt("sb", 0); }
    void setActiveOnly(bool activeOnly) { params.setFlag("ao", activeOnly); }
    bool getActiveOnly() const { return params.getInt("ao", 1) > 0; }
    void setOfflineOnly(bool offlineOnly) { params.setFlag("oo", offlineOnly); }
    bool getOfflineOnly() const { return params.getInt("oo", 0) > 0; }
    int getGenreID() const { return params.getInt("ge", 0); }

    void setShowIcon(bool show) { showIcon = show; }
    bool getShowIcon() const { return showIcon; }
    void setIndent(bool shouldIndent) { indent = shouldIndent; }
    bool getIndent() const { return indent; }

    void setUrl(const juce::String& path);
    juce::String getUrl() const;
    void setSubtext(const juce::String& text);
    juce::String getSubtext() const;

    std::map<juce::String, juce::String> getParams() const { return params.copy(); }
    void setParams(std::map<juce::String, juce::String> newParams) { params.replace(std::move(newParams)); }

    /** Whether a request path from the server may be appended to the web API's address: empty, or a
        single leading "/" without scheme, credentials, back-slashes or control characters. */
    static bool isAcceptablePath(const juce::String& path);

private:
    ServerLookup(const juce::String& name, const juce::String& icon, const juce::String& tooltip);
    explicit ServerLookup(const juce::var& json);

    detail::LookupParams params;
    juce::String url;
    juce::String subtext;
    std::atomic<bool> showIcon{false};
    std::atomic<bool> indent{false};
};
} // namespace oc
