#include <gtest/gtest.h>
#include <oc_basics/exceptions/OrvaException.h>
#include <oc_data/lookups/RadioStationsLookup.h>
#include <oc_data/lookups/ServerLookup.h>
#include <oc_data/lookups/StationListsLookup.h>
#include <oc_data/nodes/OVNode.h>
#include <oc_data/personal/OVPersonalRadio.h>
#include <oc_data/radio/Radio.h>

using oc::OVNodeData;

namespace
{
/** Installs a tiny translation table so that translated and untranslated names can be told apart. */
struct ScopedTranslations
{
    ScopedTranslations()
    {
        juce::LocalisedStrings::setCurrentMappings(
            new juce::LocalisedStrings("language: Test\n\"Station\" = \"Sender\"\n", true));
    }
    ~ScopedTranslations() { juce::LocalisedStrings::setCurrentMappings(nullptr); }
};

juce::var parse(const juce::String& text)
{
    auto json = juce::JSON::parse(text);
    EXPECT_TRUE(json.isObject()) << text;
    return json;
}

juce::String factoryError(const juce::String& text)
{
    try
    {
        OVNodeData::New(parse(text));
    }
    catch (const oc::OrvaException& e)
    {
        return e.ErrorMessage();
    }
    return "(no exception)";
}
} // namespace

TEST(NodeFactory, PlainKindsTranslateTheNameAndTakeTooltipFromAl)
{
    ScopedTranslations translations;
    for (int kind : {0, 3, 17, 18, 19, 20, 22, 23})
    {
        SCOPED_TRACE(kind);
        auto data =
            OVNodeData::New(parse(juce::String(R"({"t": )") + juce::String(kind) +
                                  R"(, "tx": "Station", "ic": "i", "al": "a", "l": "x", "tt": "y"})"));
        EXPECT_EQ(typeid(*data), typeid(OVNodeData));
        EXPECT_EQ(data->getKind(), kind);
        EXPECT_EQ(data->getName(), "Sender");
        EXPECT_EQ(data->getIcon(), "i");
        EXPECT_EQ(data->getTooltip(), "a");
        EXPECT_EQ(data->getAccessibilityLabel(), "");
    }
    EXPECT_EQ(OVNodeData::New(parse(R"({"tx": "Station"})"))->getKind(), 0) << "a missing kind is a root";
}

TEST(NodeFactory, ClassedKindsReadTheirOwnKeysUntranslated)
{
    ScopedTranslations translations;
    struct Case
    {
        int kind;
        const std::type_info& type;
    };
    const Case cases[] = {{1, typeid(oc::Radio)},
                          {2, typeid(oc::ServerLookup)},
                          {4, typeid(oc::OVPersonalRadio)},
                          {11, typeid(oc::RadioStationsLookup)},
                          {12, typeid(oc::StationListsLookup)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        auto data =
            OVNodeData::New(parse(juce::String(R"({"t": )") + juce::String(c.kind) +
                                  R"(, "tx": "Station", "ic": "i", "al": "a", "l": "logo", "tt": "tip"})"));
        EXPECT_EQ(typeid(*data), c.type);
        EXPECT_EQ(data->getKind(), c.kind);
        EXPECT_EQ(data->getName(), "Station");
        EXPECT_EQ(data->getIcon(), "logo");
        EXPECT_EQ(data->getTooltip(), "tip");
        EXPECT_EQ(data->getAccessibilityLabel(), "a");
    }
}

TEST(NodeFactory, RejectedKindsNameTheKind)
{
    const std::pair<int, const char*> cases[] = {
        {5, "Node type 5 (Playlist) not supported"},
        {6, "Node type 6 (Favorites) not supported"},
        {7, "Node type 7 (Recently Played) not supported"},
        {8, "Node type 8 (Browse Radio Stations) not supported"},
        {9, "Unknown node type 9"},
        {10, "Unknown node type 10"},
        {13, "Unknown node type 13"},
        {14, "Unknown node type 14"},
        {15, "Unknown node type 15"},
        {16, "Unknown node type 16"},
        {21, "Unknown node type 21"},
        {24, "Unknown node type 24"},
        {37, "Unknown node type 37"},
        {-1, "Unknown node type -1"},
    };
    for (const auto& [kind, message] : cases)
        EXPECT_EQ(factoryError(R"({"t": )" + juce::String(kind) + "}"), message);
}

TEST(NodeFactory, NodeFromJsonPassesTheFactoryExceptionThrough)
{
    EXPECT_THROW(oc::OVNode::New(parse(R"({"t": 6})")), oc::OrvaException);
    EXPECT_EQ(oc::OVNode::New(parse(R"({"t": 3})"))->getData()->getKind(), 3);
}
