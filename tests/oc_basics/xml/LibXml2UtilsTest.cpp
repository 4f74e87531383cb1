/*
 * Exercises the libxml2 helpers on small documents held in memory, through both the tree and the
 * streaming reader. The tree helpers look up children and return trimmed text, and they accept a
 * null node, so lookups can be chained without a check at each step. Input that cannot be parsed
 * gives a null document.
 */
#include <oc_basics/xml/LibXml2Utils.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

using oc::LibXml2Utils;

namespace
{
LibXml2Utils::Document parse(const std::string& text)
{
    return LibXml2Utils::ParseMemory(text.data(), text.size());
}
} // namespace

TEST(LibXml2Utils, ChildrenContentAndAttributes)
{
    auto doc =
        parse(R"(<metadata><Recording id=" r1 "><title>  Let It Be </title><empty/></Recording></metadata>)");
    ASSERT_NE(doc, nullptr);
    xmlNode* root = xmlDocGetRootElement(doc.get());
    // Element names match without regard to case: "recording" finds Recording and "TITLE" finds
    // title.
    xmlNode* recording = LibXml2Utils::GetSingleChild(root, "recording");
    ASSERT_NE(recording, nullptr);
    EXPECT_EQ(LibXml2Utils::GetAttribute(recording, "id"), "r1");
    EXPECT_EQ(LibXml2Utils::GetAttribute(recording, "missing"), "");
    EXPECT_EQ(LibXml2Utils::GetContent(LibXml2Utils::GetSingleChild(recording, "TITLE")), "Let It Be");
    xmlNode* empty = LibXml2Utils::GetSingleChild(recording, "empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(LibXml2Utils::GetSingleChild(empty, "x"), nullptr);
    EXPECT_EQ(LibXml2Utils::GetSingleChild(nullptr, "x"), nullptr);
    EXPECT_EQ(LibXml2Utils::GetContent(nullptr), "");
}

TEST(LibXml2Utils, TextReaderAttributeIsNotTrimmed)
{
    const std::string text = R"(<list><artist name=" A "/></list>)";
    auto reader = LibXml2Utils::ReaderForMemory(text.data(), text.size());
    ASSERT_NE(reader, nullptr);
    bool found = false;
    // The reader returns 1 for each node, 0 at the end and -1 on an error, so the loop ends on
    // both. The found flag guards against a loop that never reached the element.
    while (xmlTextReaderRead(reader.get()) == 1)
    {
        if (xmlStrEqual(xmlTextReaderConstName(reader.get()), BAD_CAST "artist"))
        {
            EXPECT_EQ(LibXml2Utils::TextReaderGetAttribute(reader.get(), "name"), " A ");
            EXPECT_EQ(LibXml2Utils::TextReaderGetAttribute(reader.get(), "none"), "");
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST(LibXml2Utils, OutsideEntitiesAreNeitherLoadedNorExpanded)
{
    orvane_test::TempFolder temp;
    const auto secret = temp.getChild("secret.txt");
    secret.replaceWithText("TOP-SECRET");
    // The entity x points to a real file on disk, and &x; would pull its text into the element v
    // if it were resolved.
    const std::string text = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://" +
                             secret.getFullPathName().toStdString() + "\">]><r><v>&x;</v></r>";

    auto doc = parse(text);
    // Refusing the document is as good as leaving the entity empty, so a null result passes.
    if (doc != nullptr)
    {
        xmlNode* v = LibXml2Utils::GetSingleChild(xmlDocGetRootElement(doc.get()), "v");
        EXPECT_FALSE(LibXml2Utils::GetContent(v).contains("TOP-SECRET"));
    }
    auto reader = LibXml2Utils::ReaderForMemory(text.data(), text.size());
    ASSERT_NE(reader, nullptr);
    while (xmlTextReaderRead(reader.get()) == 1)
    {
        // The value belongs to the reader and must not be freed here.
        if (const xmlChar* value = xmlTextReaderConstValue(reader.get()))
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(value)).find("TOP-SECRET"),
                      std::string::npos);
    }
}

TEST(LibXml2Utils, MalformedOrEmptyInputGivesNull)
{
    EXPECT_EQ(parse("<a><b></a>"), nullptr);
    EXPECT_EQ(parse(""), nullptr);
    EXPECT_EQ(LibXml2Utils::ReaderForMemory(nullptr, 0), nullptr);
}
