#pragma once

#include <oc_core/general/FeedNodeMenu.h>

namespace oc
{
/** The navigation menu: "Your Radios", "All Radios" and an untitled section, built on first use. */
class FeedNavigationNodes
{
public:
    static juce::String SectionTitle(size_t section) { return menu().SectionTitle(section); }
    static const FeedNodeMenu::Sections& Entries() { return menu().Entries(); }
    static size_t SectionCount() { return menu().SectionCount(); }
    static size_t RowCount(size_t section) { return menu().RowCount(section); }
    static FeedEntry::Ptr Entry(size_t section, size_t row) { return menu().Entry(section, row); }

private:
    static const FeedNodeMenu& menu();
};
} // namespace oc
