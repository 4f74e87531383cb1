/*
 * Wraps libxml2 so that its results come back as owning C++ values. Bytes become a tree through
 * ParseMemory or a streaming reader through ReaderForMemory; the other helpers look up elements,
 * text and attributes in these. Null arguments give null or an empty string, so a lookup can take
 * the result of another without a check in between.
 */
#include <oc_basics/xml/LibXml2Utils.h>

namespace oc
{
namespace
{
// Takes ownership of text: it is copied before xmlFree releases it, so pass only strings libxml2
// allocated for the caller, not pointers into the tree such as child->name.
juce::String takeXmlText(xmlChar* text, bool trim)
{
    if (text == nullptr)
        return {};
    juce::String result = juce::String::fromUTF8(reinterpret_cast<const char*>(text));
    xmlFree(text);
    return trim ? result.trim() : result;
}
} // namespace

xmlNode* LibXml2Utils::GetSingleChild(xmlNode* node, const char* name)
{
    if (node == nullptr || name == nullptr)
        return nullptr;
    // Whitespace between elements appears as text nodes among the siblings, hence the type test.
    for (xmlNode* child = node->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE &&
            xmlStrcasecmp(child->name, reinterpret_cast<const xmlChar*>(name)) == 0)
            return child;
    return nullptr;
}

juce::String LibXml2Utils::GetContent(xmlNode* node)
{
    if (node == nullptr)
        return {};
    return takeXmlText(xmlNodeGetContent(node), true);
}

juce::String LibXml2Utils::GetAttribute(xmlNode* node, const char* name)
{
    if (node == nullptr || name == nullptr)
        return {};
    return takeXmlText(xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)), true);
}

juce::String LibXml2Utils::TextReaderGetAttribute(xmlTextReader* reader, const char* name)
{
    if (reader == nullptr || name == nullptr)
        return {};
    return takeXmlText(xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>(name)), false);
}

LibXml2Utils::Document LibXml2Utils::ParseMemory(const void* data, size_t size)
{
    // The length is passed on as an int, so a size that does not fit is refused instead of being
    // cut by the cast.
    if (data == nullptr || size == 0 || size > static_cast<size_t>(std::numeric_limits<int>::max()))
        return {};
    return Document(xmlReadMemory(static_cast<const char*>(data), static_cast<int>(size), nullptr, nullptr,
                                  safeParseOptions));
}

LibXml2Utils::TextReader LibXml2Utils::ReaderForMemory(const void* data, size_t size)
{
    if (data == nullptr || size == 0 || size > static_cast<size_t>(std::numeric_limits<int>::max()))
        return {};
    return TextReader(xmlReaderForMemory(static_cast<const char*>(data), static_cast<int>(size), nullptr,
                                         nullptr, safeParseOptions));
}
} // namespace oc
