#pragma once

#include <oc_data/lookups/detail/LookupParams.h>
#include <oc_data/nodes/OVNodeData.h>

#include <atomic>
#include <limits>
#include <map>

namespace oc
{
/** A paged query to the web API whose filter, sort order and page the browse panels change at run time;
    the server's answer tells the total number of results. The path is fixed by the subclass.

    The start index is kept 1-based under "si", as the server expects it. [[ any_thread ]] */
class ServerNodeLookup : public OVNodeData
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ServerNodeLookup>;

    ~ServerNodeLookup() override;

    /** Total 0, empty filter, active only, sort by 3, sort order 0, start index 0, and the page length
        setting as maximum results. */
    void initDefaults();

    void setFilterText(const juce::String& text) { params.set("tx", text); }
    juce::String getFilterText() const { return params.get("tx"); }
    void setActiveOnly(bool activeOnly) { params.setFlag("ao", activeOnly); }
    bool getActiveOnly() const { return params.getInt("ao", 1) > 0; }
    void setSortBy(int sortBy) { params.setInt("sb", sortBy); }
    int getSortBy() const { return params.getInt("sb", 0); }
    void setSortOrder(int sortOrder) { params.setInt("so", sortOrder); }
    int getSortOrder() const { return params.getInt("so", 0); }
    /** The server counts pages from 1; the sum is taken wide so that no index overflows. */
    void setStartIndex(int index) { params.set("si", juce::String((juce::int64) index + 1)); }
    /** The stored value minus 1, at least 0; a server's negative or huge "si" stays in range. */
    int getStartIndex() const { return startIndexOf(params.getInt64("si", 0)); }
    /** The start index a copy of the parameters asks for, read as getStartIndex reads it; a request built
        from one copy thus knows its own page even while the browse panel moves on. */
    static int startIndexIn(const std::map<juce::String, juce::String>& someParams)
    {
        const auto found = someParams.find("si");
        return startIndexOf(found != someParams.end() ? found->second.getLargeIntValue() : 0);
    }
    void setMaxResults(int count) { params.setInt("mr", count); }
    int getMaxResults() const { return params.getInt("mr", 0); }
    void setParam(const juce::String& key, const juce::String& value) { params.set(key, value); }

    int getTotal() const { return total; }
    const juce::String& getUrl() const { return url; }
    std::map<juce::String, juce::String> getParams() const { return params.copy(); }

protected:
    static int startIndexOf(juce::int64 stored)
    {
        return stored <= 1 ? 0 : (int) juce::jmin<juce::int64>(std::numeric_limits<int>::max(), stored - 1);
    }

    ServerNodeLookup(int kind, const juce::String& path, const juce::String& name, const juce::String& icon,
                     const juce::String& tooltip, const juce::String& accessibilityLabel);
    /** Texts from the object, the defaults, then the total from "to" and every property of "p". */
    ServerNodeLookup(int kind, const juce::String& path, const juce::var& json);

    detail::LookupParams params;

private:
    const juce::String url;
    std::atomic<int> total{0};
};
} // namespace oc
