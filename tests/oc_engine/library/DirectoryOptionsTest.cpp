/*
 * Checks the rows the library builds for choosing radio stations and station lists. Each request
 * is answered by an event that carries the prepared root node; describe() turns its children into
 * one line of text per row, so order, kind, name and navigation values are compared together.
 */
#include "common/engine/LibraryFixture.h"

#include <oc_basics/settings/Options.h>
#include <oc_data/sources/OVBrowseRadioStationsNavigation.h>
#include <oc_data/sources/OVBrowseStationListsNavigation.h>

using orvane_test::LibraryFixture;

namespace
{
/** "kind:name:navigationKind/value" per row; headings and sections without the last part. */
juce::StringArray describe(const oc::IOVNode::Ptr& root)
{
    juce::StringArray lines;
    // The root must be an OVNode, as the result of the cast is used unchecked.
    for (auto& child : dynamic_cast<oc::OVNode*>(root.get())->getChildren())
    {
        auto data = child.getData();
        juce::String line = juce::String(data->getKind()) + ":" + data->getName();
        if (auto* leaf = dynamic_cast<oc::OVBrowseRadioStationsNavigation*>(data.get()))
            line << ":" << leaf->getNavigationKind() << "/" << leaf->getValue();
        if (auto* leaf = dynamic_cast<oc::OVBrowseStationListsNavigation*>(data.get()))
            line << ":" << leaf->getNavigationKind() << "/" << leaf->getValue();
        lines.add(line);
    }
    return lines;
}
} // namespace

class DirectoryOptionsTest : public LibraryFixture
{
protected:
    // Clears the recorder first, so that the event waited for belongs to this request; one test
    // asks several times.
    oc::IOVNode::Ptr stationOptions()
    {
        recorder->clear();
        library->getBrowseRadioStations(nullptr, nullptr);
        return expectEvent("onLibraryNodePrepared").prepared;
    }
};

TEST_F(DirectoryOptionsTest, StationOptionsListTopLevelGenresInTheUsersLanguage)
{
    openLibrary();
    const juce::String fixed = "3:,14:Search Radios:0/0,3:,14:Popular Radios:1/0,14:Recommended Radios:1/1,"
                               "14:New Radios:1/2,3:,13:Quality,14:All:2/0,14:96 kbps:2/96,14:128 kbps:2/128,"
                               "14:192 kbps:2/192,3:,13:Genre,14:All:3/0";
    EXPECT_EQ(describe(stationOptions()).joinIntoString(","), fixed);

    // Hard Rock lies below Rock and must not appear. Classical is added last but listed first in
    // both languages, so the rows are ordered by name.
    seed().db->ExecNonQuery("INSERT INTO Genre (GenreID, ParentGenreID, Name_en, Name_de) VALUES "
                            "(7, 0, 'Rock', 'Rock'), (8, 7, 'Hard Rock', 'Hardrock'), (9, 0, 'Classical', 'Klassik')");
    // The case of the language code matters: "DE" does not select the German names and gets the
    // English ones.
    const struct
    {
        const char* lang;
        const char* genres;
    } cases[] = {{"de", "14:Klassik:3/9,14:Rock:3/7"}, {"en", "14:Classical:3/9,14:Rock:3/7"},
                 {"DE", "14:Classical:3/9,14:Rock:3/7"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lang);
        oc::Options::Lang(c.lang);
        EXPECT_EQ(describe(stationOptions()).joinIntoString(","), fixed + "," + c.genres);
    }
}

TEST_F(DirectoryOptionsTest, StationListOptionsAreBuiltAroundTheGivenPayload)
{
    openLibrary();
    auto given = oc::OVNode::New(oc::OVNodeData::New(9, "Personal Radios", {}, {}, {}));
    library->getBrowseStationLists(nullptr, given.get());
    auto answer = expectEvent("onLibraryNodePrepared");
    // The node passed in comes back with the answer, and the prepared root holds the same data
    // object, not a copy of it.
    EXPECT_EQ(answer.node.get(), given.get());
    EXPECT_EQ(answer.prepared->getData(), given->getData());
    EXPECT_EQ(describe(answer.prepared).joinIntoString(","),
              "3:,15:Search Station Lists:0/0,3:,15:Your Personal Radios:2/0,3:,13:Browse,"
              "15:All Station Lists:1/3,15:New Personal Radios:1/2,3:,15:New Personal Radio...:3/0");
    std::vector<oc::IOVNodeData::Ptr> rows;
    for (auto& child : dynamic_cast<oc::OVNode*>(answer.prepared.get())->getChildren())
        rows.push_back(child.getData());
    EXPECT_EQ(rows[1]->getTooltip(), "Search station lists");
}
