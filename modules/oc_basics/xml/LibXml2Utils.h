#pragma once

#include <juce_core/juce_core.h>

#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <memory>

namespace oc
{
/** The few libxml2 calls the readers of XML answers need, and the one safe way to parse such answers.

    XML from outside is always parsed without network access, DTD loading or entity substitution, so an
    answer can neither make the parser fetch anything nor expand into something it did not contain.
    [[ any_thread ]]
*/
class LibXml2Utils
{
public:
    struct DocumentDeleter
    {
        void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
    };
    struct TextReaderDeleter
    {
        void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
    };
    using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;
    using TextReader = std::unique_ptr<xmlTextReader, TextReaderDeleter>;

    /** The libxml2 options used for every parse of outside XML. */
    static constexpr int safeParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

    /** The first child element of node whose name equals name ignoring case, or null. */
    static xmlNode* GetSingleChild(xmlNode* node, const char* name);

    /** The node's text content, trimmed; empty for a null node. */
    static juce::String GetContent(xmlNode* node);

    /** The attribute's value, trimmed; empty when absent. */
    static juce::String GetAttribute(xmlNode* node, const char* name);

    /** The attribute of the reader's current node, not trimmed; empty when absent. */
    static juce::String TextReaderGetAttribute(xmlTextReader* reader, const char* name);

    /** Parses a document held in memory with the safe options; null when it is not well-formed. */
    static Document ParseMemory(const void* data, size_t size);

    /** A streaming reader over a document held in memory (which must outlive it), with the safe options. */
    static TextReader ReaderForMemory(const void* data, size_t size);
};
} // namespace oc
