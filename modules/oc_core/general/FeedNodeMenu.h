#pragma once

#include <oc_core/general/FeedsNavigationNode.h>

#include <vector>

namespace oc
{
/** A fixed menu of built-in lookups in titled sections. Its rows are the built-in lookups themselves. */
class FeedNodeMenu
{
public:
    using Sections = std::vector<std::vector<FeedEntry::Ptr>>;

    FeedNodeMenu(std::vector<juce::String> titles, const std::vector<std::vector<int>>& actions);

    const Sections& Entries() const { return sections; }
    size_t SectionCount() const { return sections.size(); }
    /** Throws std::out_of_range for a section that does not exist. */
    size_t RowCount(size_t section) const { return sections.at(section).size(); }
    /** Throws std::out_of_range for a section or row that does not exist. */
    FeedEntry::Ptr Entry(size_t section, size_t row) const { return sections.at(section).at(row); }
    /** Throws std::out_of_range for a section that does not exist. */
    juce::String SectionTitle(size_t section) const { return titles.at(section); }

private:
    std::vector<juce::String> titles;
    Sections sections;
};
} // namespace oc
