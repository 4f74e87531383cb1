/*
 * Converts station playlist records from JSON and database rows and back to JSON, and extracts
 * stream URLs from the text of a downloaded playlist. For the second task, AnalyzePlaylistStream
 * shortens the text, finds its format and passes it to one parser. The parsers share no state;
 * each adds to the result list it is given through addCandidate, which drops empty texts and
 * repeats.
 */
#include <oc_data/radio/RadioPlaylist.h>

#include <oc_basics/formats/PlaylistFormat.h>
#include <oc_basics/http/HttpHelper.h>
#include <oc_basics/http/OCHttp.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_basics/xml/LibXml2Utils.h>
#include <oc_data/nodes/detail/JsonFields.h>

namespace oc
{
RadioPlaylist RadioPlaylist::FromJson(const juce::var& json)
{
    using namespace detail;
    RadioPlaylist p;
    p.radioPlaylistID = jsonInt64(json, "id");
    p.radioID = jsonInt64(json, "rid");
    p.url = jsonText(json, "url");
    p.bitrate = jsonInt(json, "br");
    p.offlineCount = jsonInt(json, "oc");
    p.active = jsonBool(json, "ac");
    p.disabled = jsonBool(json, "di");
    return p;
}

RadioPlaylist RadioPlaylist::FromDB(juce::ReferenceCountedObjectPtr<Database>, sqlite3_stmt* stmt)
{
    // The column numbers follow the RadioPlaylist SELECT in RadioRepository::loadChildren and have
    // to change with it.
    RadioPlaylist p;
    p.radioPlaylistID = sqlite3_column_int64(stmt, 0);
    p.radioID = sqlite3_column_int64(stmt, 1);
    p.url = Database::ColumnText(stmt, 2);
    p.bitrate = sqlite3_column_int(stmt, 3);
    p.active = Database::ColumnBool(stmt, 4);
    p.disabled = Database::ColumnBool(stmt, 5);
    return p;
}

juce::var RadioPlaylist::ToJson() const
{
    auto* o = new juce::DynamicObject();
    o->setProperty("id", radioPlaylistID);
    o->setProperty("rid", radioID);
    o->setProperty("br", bitrate);
    o->setProperty("url", url);
    o->setProperty("oc", offlineCount);
    o->setProperty("ac", active);
    o->setProperty("di", disabled);
    return o;
}

//==================================================================================================
namespace
{
// The comparison ignores case, so of two URLs that differ only in case the first spelling is kept.
void addCandidate(juce::StringArray& result, const juce::String& url)
{
    if (url.isNotEmpty() && !result.contains(url, true))
        result.add(url);
}

juce::String cleaned(juce::String url)
{
    return HttpHelper::CleanUrl(url);
}

bool isWebUrl(const juce::String& url)
{
    return url.startsWithIgnoreCase("http://") || url.startsWithIgnoreCase("https://");
}

// One parser serves both formats because their lines cannot be confused: M3U has bare URLs and PLS
// has "File1=" entries. Headers, "#" comments and "Title1=" lines match neither branch and are
// skipped.
void parseM3uOrPls(const juce::String& content, juce::StringArray& result)
{
    for (auto line : juce::StringArray::fromLines(content))
    {
        line = line.trim();
        if (line.startsWithIgnoreCase("http://"))
            addCandidate(result, cleaned(line));
        else if (line.startsWithIgnoreCase("file") && line.containsChar('='))
        {
            // Numbered PLS entries are taken as written, but only as web addresses: a playlist from a
            // station must not point the recorder at local files or other schemes.
            auto value = line.fromFirstOccurrenceOf("=", false, false).trim();
            // The value was cut at the first "=", so a later one inside a URL's query stays
            // intact. An entry such as "File2=c:\a.mp3" gets this far and is dropped here.
            if (isWebUrl(value))
                addCandidate(result, value);
        }
    }
}

bool nameIs(const xmlChar* name, const char* wanted)
{
    return name != nullptr && xmlStrcasecmp(name, reinterpret_cast<const xmlChar*>(wanted)) == 0;
}

// Walks the attribute list by hand because libxml2's own lookup by name is case-sensitive, while
// ASX files may write HREF, Href or href. The node has to be an element, and the first match wins.
juce::String attributeIgnoringCase(xmlNode* node, const char* name)
{
    for (auto* attribute = node->properties; attribute != nullptr; attribute = attribute->next)
    {
        if (!nameIs(attribute->name, name))
            continue;
        // libxml2 allocates this text for the caller, so it is copied into a juce::String before
        // it is freed.
        xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNode*>(attribute));
        juce::String text = juce::String::fromUTF8(reinterpret_cast<const char*>(value)).trim();
        xmlFree(value);
        return text;
    }
    return {};
}

void readEntry(xmlNode* entry, juce::StringArray& result)
{
    if (auto* ref = LibXml2Utils::GetSingleChild(entry, "ref"))
        addCandidate(result, cleaned(attributeIgnoringCase(ref, "href")));
}

void readEntriesOf(xmlNode* parent, juce::StringArray& result)
{
    for (auto* child = parent->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE && nameIs(child->name, "entry"))
            readEntry(child, result);
}

void parseAsx(const juce::String& content, juce::StringArray& result)
{
    // The text must begin with the asx tag after leading white space; one that starts with an XML
    // declaration, for example, gives no URLs.
    auto text = content.trimStart();
    if (!text.startsWithIgnoreCase("<asx"))
        return;
    // Station ASX files often carry bare "&" in their URLs, which is not XML; escaping every "&" (after
    // undoing the ones already escaped) lets them parse.
    text = text.replace("&amp;", "&").replace("&", "&amp;");
    // The parser gets a pointer into this string and its size in bytes, so it must be a named
    // variable that lives through the call.
    const auto utf8 = text.toStdString();
    auto document = LibXml2Utils::ParseMemory(utf8.data(), utf8.size());
    if (document == nullptr)
        return;
    auto* root = xmlDocGetRootElement(document.get());
    if (root == nullptr)
        return;
    // Entries are looked for at two depths: first inside repeat elements, then directly under the
    // root. URLs from a repeat block therefore come first in the result, wherever the block
    // stands.
    for (auto* child = root->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE && nameIs(child->name, "repeat"))
            readEntriesOf(child, result);
    readEntriesOf(root, result);
}

void parseRam(const juce::String& content, juce::StringArray& result)
{
    for (const auto& line : juce::StringArray::fromLines(content))
        addCandidate(result, cleaned(line.trim()));
}
} // namespace

juce::StringArray RadioPlaylist::AnalyzePlaylistStream(const juce::String& url,
                                                       const juce::String& contentType,
                                                       const juce::String& fullContent)
{
    // Never more characters than the byte limit, so a huge body cannot make the parsers crawl.
    const auto content =
        fullContent.length() > maxPlaylistBytes ? fullContent.substring(0, maxPlaylistBytes) : fullContent;
    // The tests run in this order and the first match decides the parser. An unknown format and a
    // known one without URLs both return an empty list; the log line is what tells them apart.
    juce::StringArray result;
    if (PlaylistFormat::IsM3u(url, contentType, content) || PlaylistFormat::IsPls(url, contentType, content))
        parseM3uOrPls(content, result);
    else if (PlaylistFormat::IsAsf(url, contentType, content))
        parseAsx(content, result);
    else if (PlaylistFormat::IsRamPls(url, contentType, content))
        parseRam(content, result);
    else
        CTracer::Instance().Write(CTracer::ERROR, "Unknown content type %s for stream %s",
                                  contentType.toRawUTF8(), OCHttp::UrlForLog(url).toRawUTF8());
    return result;
}
} // namespace oc
