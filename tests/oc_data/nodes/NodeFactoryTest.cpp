/*
 * Checks which object OVNodeData::New builds for each kind number "t" in the JSON, and which keys
 * its texts come from. A table of expectations is filled with "unknown" errors first and then
 * overwritten for the kinds that are built or have their own message. Every row is fed the same
 * JSON apart from the kind, and the result's exact type and texts are compared. The second test
 * checks that OVNode::New goes through the same factory and lets its exception out.
 */
#include <gtest/gtest.h>
#include <oc_basics/exceptions/OrvaException.h>
#include <oc_data/lookups/RadioStationsLookup.h>
#include <oc_data/lookups/ServerLookup.h>
#include <oc_data/lookups/StationListsLookup.h>
#include <oc_data/nodes/OVNode.h>
#include <oc_data/personal/OVPersonalRadio.h>
#include <oc_data/radio/Radio.h>

#include <map>

using oc::OVNodeData;

namespace
{
/** Installs a tiny translation table so that translated and untranslated names can be told apart. */
struct ScopedTranslations
{
    ScopedTranslations()
    {
        // JUCE takes ownership of the mappings object and deletes it when it is replaced, so there
        // is no delete here.
        juce::LocalisedStrings::setCurrentMappings(
            new juce::LocalisedStrings("language: Test\n\"Station\" = \"Sender\"\n", true));
    }
    // The mappings are global to the process; without this reset, later tests would see "Station"
    // translated too.
    ~ScopedTranslations() { juce::LocalisedStrings::setCurrentMappings(nullptr); }
};

// Uses EXPECT because the fatal ASSERT macros can't be used in a function that returns a value;
// after a failure the caller carries on with whatever was parsed.
juce::var parse(const juce::String& text)
{
    auto json = juce::JSON::parse(text);
    EXPECT_TRUE(json.isObject()) << text;
    return json;
}

// The text returned when nothing was thrown matches no expected message, so a missing exception
// shows up as a failed comparison.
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

TEST(NodeFactory, KindTable)
{
    ScopedTranslations translations;
    // What the factory makes of every kind from below 0 to beyond the last one: a plain payload (name
    // translated from "tx", icon "ic", tooltip "al"), a payload class (its own keys "l", "tt", "al", the name
    // untranslated), or the exception with its message.
    struct Row
    {
        const std::type_info* type = nullptr;
        juce::String error;
    };
    std::map<int, Row> table;
    // Kinds not named below, such as 9, 21 or 40, keep this message.
    for (int kind = -2; kind <= 40; ++kind)
        table[kind] = {nullptr, "Unknown node type " + juce::String(kind)};
    for (int kind : {0, 3, 17, 18, 19, 20, 22, 23})
        table[kind] = {&typeid(OVNodeData), {}};
    table[1] = {&typeid(oc::Radio), {}};
    table[2] = {&typeid(oc::ServerLookup), {}};
    table[4] = {&typeid(oc::OVPersonalRadio), {}};
    table[11] = {&typeid(oc::RadioStationsLookup), {}};
    table[12] = {&typeid(oc::StationListsLookup), {}};
    table[5] = {nullptr, "Node type 5 (Playlist) not supported"};
    table[6] = {nullptr, "Node type 6 (Favorites) not supported"};
    table[7] = {nullptr, "Node type 7 (Recently Played) not supported"};
    table[8] = {nullptr, "Node type 8 (Browse Radio Stations) not supported"};

    for (const auto& [kind, row] : table)
    {
        SCOPED_TRACE(kind);
        // Both sets of keys are present with different values, so each result shows which key was
        // read: icon "i" comes from "ic", "logo" from "l".
        const auto json = juce::String(R"({"t": )") + juce::String(kind) +
                          R"(, "tx": "Station", "ic": "i", "al": "a", "l": "logo", "tt": "tip"})";
        if (row.type == nullptr)
        {
            EXPECT_EQ(factoryError(json), row.error);
            continue;
        }
        auto data = OVNodeData::New(parse(json));
        ASSERT_NE(data, nullptr);
        // typeid on the dereferenced pointer gives the dynamic type, so a payload of a derived or
        // base class fails here.
        EXPECT_EQ(typeid(*data), *row.type);
        EXPECT_EQ(data->getKind(), kind);
        const bool plain = *row.type == typeid(OVNodeData);
        EXPECT_EQ(data->getName(), plain ? "Sender" : "Station");
        EXPECT_EQ(data->getIcon(), plain ? "i" : "logo");
        EXPECT_EQ(data->getTooltip(), plain ? "a" : "tip");
        // "al" feeds the tooltip of a plain payload but the accessibility label of a payload
        // class.
        EXPECT_EQ(data->getAccessibilityLabel(), plain ? "" : "a");
    }

    auto root = OVNodeData::New(parse(R"({"tx": "Station"})"));
    EXPECT_EQ(root->getKind(), 0) << "a missing kind is a root";
    EXPECT_EQ(root->getName(), "Sender");
}

TEST(NodeFactory, NodeFromJsonPassesTheFactoryExceptionThrough)
{
    EXPECT_THROW(oc::OVNode::New(parse(R"({"t": 6})")), oc::OrvaException);
    EXPECT_EQ(oc::OVNode::New(parse(R"({"t": 3})"))->getData()->getKind(), 3);
}
