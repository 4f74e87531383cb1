#include <oc_core/webservices/musicbrainz/MusicBrainzSearch.h>

#include <kt_concurrent/threads/ThreadWithCallQueue.h>
#include <oc_basics/http/OCHttpRequest.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/strings/StringUtils.h>
#include <oc_basics/xml/LibXml2Utils.h>

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <thread>

namespace oc
{
namespace
{
const char* const mmdNamespace = "http://musicbrainz.org/ns/mmd-2.0#";
const char* const extNamespace = "http://musicbrainz.org/ns/ext#-2.0";
// Bounds what one answer may occupy; a real search answer is a few hundred kilobytes at most.
constexpr int maximumAnswerSize = 8 * 1024 * 1024;

struct XPathContextDeleter
{
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct XPathObjectDeleter
{
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};

/** A parsed answer with the "mm" and "ext" prefixes bound for XPath. */
struct Answer
{
    LibXml2Utils::Document doc;
    std::unique_ptr<xmlXPathContext, XPathContextDeleter> context;

    explicit Answer(const juce::String& xml)
    {
        const auto utf8 = xml.toRawUTF8();
        doc = LibXml2Utils::ParseMemory(utf8, std::strlen(utf8));
        if (doc == nullptr)
            return;
        context.reset(xmlXPathNewContext(doc.get()));
        if (context != nullptr &&
            (xmlXPathRegisterNs(context.get(), BAD_CAST "mm", BAD_CAST mmdNamespace) != 0 ||
             xmlXPathRegisterNs(context.get(), BAD_CAST "ext", BAD_CAST extNamespace) != 0))
            context.reset();
    }

    bool valid() const { return context != nullptr; }

    std::vector<xmlNode*> nodes(const char* path) const
    {
        std::vector<xmlNode*> result;
        if (!valid())
            return result;
        std::unique_ptr<xmlXPathObject, XPathObjectDeleter> object(
            xmlXPathEvalExpression(BAD_CAST path, context.get()));
        if (object == nullptr || object->nodesetval == nullptr)
            return result;
        for (int i = 0; i < object->nodesetval->nodeNr; ++i)
            result.push_back(object->nodesetval->nodeTab[i]);
        return result;
    }
};

/** The search score; the service puts it in its extension namespace under whatever prefix it likes. */
int scoreOf(xmlNode* node)
{
    xmlChar* value = xmlGetNsProp(node, BAD_CAST "score", BAD_CAST extNamespace);
    if (value == nullptr)
        value = xmlGetNoNsProp(node, BAD_CAST "score");
    if (value == nullptr)
        return 0;
    const int score = juce::String::fromUTF8((const char*) value).getIntValue();
    xmlFree(value);
    return score;
}

xmlNode* childPath(xmlNode* node, std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        if (node == nullptr)
            return nullptr;
        node = LibXml2Utils::GetSingleChild(node, name);
    }
    return node;
}

juce::String decodeAmp(juce::String text)
{
    return text.replace("&amp;", "&", true).trim();
}

bool sameYear(juce::Time a, juce::Time b)
{
    return a.getYear() == b.getYear();
}

bool hasDate(const MusicBrainzMetadata& m)
{
    return m.releaseDate.toMilliseconds() != 0;
}
} // namespace

MusicBrainzSearch::MusicBrainzSearch() : lastRequestMs(juce::Time::getMillisecondCounter() - 1000)
{
}

juce::String MusicBrainzSearch::escapeLucene(const juce::String& text)
{
    static const juce::String special("+-&|!(){}[]^\"~*?:\\/");
    juce::String out;
    out.preallocateBytes((size_t) text.getNumBytesAsUTF8() + 8);
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        if (special.containsChar(*p))
            out << "\\";
        out << juce::String::charToString(*p);
    }
    return out;
}

juce::Time MusicBrainzSearch::parseReleaseDate(const juce::String& text)
{
    const auto t = text.trim();
    if (t.length() == 4 && t.containsOnly("0123456789"))
        return juce::Time(t.getIntValue(), 0, 1, 0, 0, 0, 0, true);
    if (t.length() == 10 && t[4] == '-' && t[7] == '-')
    {
        juce::StringArray parts;
        parts.addTokens(t, "-", {});
        if (parts.size() == 3 && parts[0].containsOnly("0123456789") && parts[1].containsOnly("0123456789") &&
            parts[2].containsOnly("0123456789"))
        {
            const int month = parts[1].getIntValue(), day = parts[2].getIntValue();
            if (month >= 1 && month <= 12 && day >= 1 && day <= 31)
                return juce::Time(parts[0].getIntValue(), month - 1, day, 0, 0, 0, 0, true);
        }
    }
    return juce::Time(0);
}

//==================================================================================================
std::vector<MusicBrainzMetadata> MusicBrainzSearch::parseArtists(const juce::String& xml)
{
    std::vector<MusicBrainzMetadata> candidates;
    Answer answer(xml);
    for (auto* node : answer.nodes("//mm:artist"))
    {
        auto* name = LibXml2Utils::GetSingleChild(node, "name");
        if (name == nullptr)
            continue;
        MusicBrainzMetadata candidate;
        candidate.artistScore = scoreOf(node);
        candidate.artistMBID = LibXml2Utils::GetAttribute(node, "id");
        candidate.artistName = decodeAmp(LibXml2Utils::GetContent(name));
        candidates.push_back(std::move(candidate));
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.artistScore > b.artistScore; });
    return candidates;
}

std::vector<MusicBrainzMetadata>
MusicBrainzSearch::selectArtistCandidates(std::vector<MusicBrainzMetadata> sorted,
                                          const juce::String& searchedName)
{
    std::vector<MusicBrainzMetadata> result;
    std::vector<bool> taken(sorted.size(), false);
    const auto withoutArticle = [](const juce::String& name)
    { return name.startsWithIgnoreCase("The ") ? name.substring(4).trim() : name; };
    const auto pass = [&](auto&& accepts)
    {
        for (size_t i = 0; i < sorted.size(); ++i)
            if (!taken[i] && accepts(sorted[i]))
            {
                taken[i] = true;
                result.push_back(sorted[i]);
            }
    };
    pass([&](const auto& c) { return c.artistName.equalsIgnoreCase(searchedName); });
    // "The Beatles" searched as "Beatles", or the other way round.
    pass([&](const auto& c)
         { return withoutArticle(c.artistName).equalsIgnoreCase(withoutArticle(searchedName)); });
    pass([&](const auto& c) { return c.artistName.containsIgnoreCase(searchedName) && c.artistScore >= 90; });
    pass([&](const auto& c) { return c.artistScore == 100; });
    return result;
}

std::vector<MusicBrainzMetadata> MusicBrainzSearch::parseRecordings(const juce::String& xml,
                                                                    const MusicBrainzMetadata& candidate,
                                                                    const juce::String& searchedTitle)
{
    std::vector<MusicBrainzMetadata> accepted;
    Answer answer(xml);
    for (auto* node : answer.nodes("//mm:recording"))
    {
        MusicBrainzMetadata m = candidate;
        m.titleMBID = LibXml2Utils::GetAttribute(node, "id");
        if (m.titleMBID.isEmpty())
            continue;
        m.titleScore = scoreOf(node);

        auto* titleNode = LibXml2Utils::GetSingleChild(node, "title");
        if (titleNode == nullptr)
            continue;
        const auto foundTitle = LibXml2Utils::GetContent(titleNode);
        if (!StringUtils::CompareCleanedStrings(foundTitle, searchedTitle, true))
            continue;
        if (foundTitle != m.title)
            m.title = foundTitle;

        auto* artistName = childPath(node, {"artist-credit", "name-credit", "artist", "name"});
        if (artistName == nullptr)
            continue;
        m.artistName = LibXml2Utils::GetContent(artistName);

        auto* release = childPath(node, {"release-list", "release"});
        if (release == nullptr)
            continue;
        m.albumMBID = LibXml2Utils::GetAttribute(release, "id");
        if (m.albumMBID.isEmpty())
            continue;
        if (auto* releaseArtist = childPath(release, {"artist-credit", "name-credit", "artist"}))
        {
            const auto id = LibXml2Utils::GetAttribute(releaseArtist, "id");
            if (id.isNotEmpty() && id != candidate.artistMBID)
                continue;
        }
        auto* albumTitle = LibXml2Utils::GetSingleChild(release, "title");
        if (albumTitle == nullptr || LibXml2Utils::GetContent(albumTitle).isEmpty())
            continue;
        m.albumTitle = decodeAmp(LibXml2Utils::GetContent(albumTitle));
        if (auto* date = LibXml2Utils::GetSingleChild(release, "date"))
        {
            const auto text = LibXml2Utils::GetContent(date);
            m.releaseDate = parseReleaseDate(text);
            m.releaseDateIsYearOnly = hasDate(m) && text.length() == 4;
        }
        auto* medium = childPath(release, {"medium-list", "medium"});
        if (medium == nullptr)
            continue;
        if (auto* trackList = LibXml2Utils::GetSingleChild(medium, "track-list"))
        {
            m.trackOffset = (juce::int16) LibXml2Utils::GetAttribute(trackList, "offset").getIntValue();
            m.trackCount = (juce::int16) LibXml2Utils::GetAttribute(trackList, "count").getIntValue();
        }
        m.success = true;
        if (m.titleScore == 100 || accepted.empty())
            accepted.push_back(std::move(m));
    }
    return accepted;
}

MusicBrainzMetadata MusicBrainzSearch::chooseRecording(const MusicBrainzMetadata& candidate,
                                                       const std::vector<MusicBrainzMetadata>& accepted)
{
    MusicBrainzMetadata choice = candidate;
    for (const auto& r : accepted)
    {
        bool replace = false;
        if (r.titleScore > choice.titleScore)
            replace = true;
        else if (r.titleScore == choice.titleScore && hasDate(r))
        {
            if (!hasDate(choice))
                replace = true;
            else if (sameYear(r.releaseDate, choice.releaseDate) &&
                     r.releaseDateIsYearOnly != choice.releaseDateIsYearOnly)
                // Within one year a full date is the more precise, so it wins whichever came first.
                replace = choice.releaseDateIsYearOnly;
            else
                replace = r.releaseDate < choice.releaseDate;
        }
        if (replace)
            choice = r;
    }
    return choice;
}

void MusicBrainzSearch::parseRelease(const juce::String& xml, MusicBrainzMetadata& metadata)
{
    Answer answer(xml);
    const auto asins = answer.nodes("//mm:asin");
    if (!asins.empty())
        metadata.asin = LibXml2Utils::GetContent(asins.front());
    const auto dates = answer.nodes("//mm:release/mm:date");
    if (!dates.empty())
    {
        const auto date = parseReleaseDate(LibXml2Utils::GetContent(dates.front()));
        if (date.toMilliseconds() != 0)
            metadata.year = (juce::int16) date.getYear();
    }
}

//==================================================================================================
bool MusicBrainzSearch::waitForSpacing(kt::ThreadWithCallQueue* worker)
{
    for (;;)
    {
        const auto elapsed = (int) (juce::Time::getMillisecondCounter() - lastRequestMs);
        if (elapsed >= spacingMs)
            return true;
        if (worker != nullptr && worker->interruptionPoint())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(juce::jmin(20, spacingMs - elapsed)));
    }
}

MusicBrainzSearch::Fetch MusicBrainzSearch::get(const juce::String& resource, const juce::String& query,
                                                kt::ThreadWithCallQueue* worker, juce::String& answer)
{
    for (int attempt = 0;; ++attempt)
    {
        if (!waitForSpacing(worker))
            return Fetch::interrupted;
        // Every attempt counts towards the spacing, a failed one too: a service in trouble is not hammered.
        lastRequestMs = juce::Time::getMillisecondCounter();
        OCHttpRequest request(worker, maximumAnswerSize);
        request.SetUrl(Options::MusicBrainzUrl() + resource);
        request.SetGetFields(std::map<juce::String, juce::String>{{"query", query}});
        request.Perform();
        lastRequestMs = juce::Time::getMillisecondCounter();
        if (request.Interrupted())
            return Fetch::interrupted;
        if (request.Success() && request.ResponseCode() == 503 && attempt < rateLimitRetries)
            continue;
        if (!request.Success() || request.ResponseCode() != 200)
            return Fetch::failed;
        answer = request.Response();
        return Fetch::ok;
    }
}

MusicBrainzSearch::Fetch MusicBrainzSearch::searchArtists(const juce::String& artistName,
                                                          kt::ThreadWithCallQueue* worker,
                                                          std::vector<MusicBrainzMetadata>& candidates)
{
    juce::String xml;
    // Quoted as a phrase: a name such as "Salt AND Pepper Trio" must not read as a boolean query.
    const auto fetch = get("artist/", "artist:\"" + escapeLucene(artistName) + "\"", worker, xml);
    if (fetch == Fetch::ok)
        candidates = selectArtistCandidates(parseArtists(xml), artistName);
    return fetch;
}

bool MusicBrainzSearch::searchTitle(MusicBrainzMetadata& candidate, kt::ThreadWithCallQueue* worker)
{
    candidate.success = false;
    const auto formA = StringUtils::CleanString(candidate.title, false, true, true);
    if (formA.isEmpty())
    {
        candidate.error = "Cleaned title for " + candidate.title + " is empty";
        return true;
    }
    const auto formB = StringUtils::CleanString(formA, false, false, true);
    const bool useB = formB.isNotEmpty() && formB != formA;

    for (const char* type : {"album", "single", "ep"})
        for (int form = 0; form < 2; ++form)
        {
            if (form == 1 && !useB)
                continue;
            const auto& text = form == 0 ? formA : formB;
            juce::String xml;
            const auto query = "recording:\"" + escapeLucene(text) +
                               "\" AND arid:" + escapeLucene(candidate.artistMBID) +
                               " AND status:official AND type:" + type;
            const auto fetch = get("recording/", query, worker, xml);
            if (fetch == Fetch::interrupted)
                return false;
            if (fetch != Fetch::ok)
                continue;
            const auto chosen = chooseRecording(candidate, parseRecordings(xml, candidate, candidate.title));
            if (chosen.success)
            {
                candidate = chosen;
                return true;
            }
        }
    return true;
}

bool MusicBrainzSearch::searchAlbum(MusicBrainzMetadata& metadata, kt::ThreadWithCallQueue* worker)
{
    juce::String xml;
    const auto fetch = get("release/", "reid:" + escapeLucene(metadata.albumMBID), worker, xml);
    if (fetch == Fetch::interrupted)
        return false;
    if (fetch == Fetch::ok)
        parseRelease(xml, metadata);
    return true;
}

bool MusicBrainzSearch::findMetadata(const juce::String& artistName, const juce::String& title,
                                     kt::ThreadWithCallQueue* worker, MusicBrainzMetadata& metadata)
{
    metadata.artistName = artistName;
    metadata.title = title;
    if (artistName.isEmpty() || title.isEmpty())
    {
        metadata.success = false;
        metadata.error = "Artist or title not supplied";
        return true;
    }
    const auto interrupted = [&metadata, &artistName, &title]
    {
        metadata.success = false;
        metadata.interrupted = true;
        metadata.error =
            "MusicBrainz, PrepareMediaImpl interrupted while searching for " + artistName + " - " + title;
        return false;
    };

    std::vector<MusicBrainzMetadata> candidates;
    const auto fetch = searchArtists(artistName, worker, candidates);
    if (fetch == Fetch::interrupted)
        return interrupted();
    if (fetch == Fetch::failed)
    {
        metadata.success = false;
        metadata.error = "MusicBrainz, the artist search for " + artistName +
                         " failed: the service could not be reached or answered with an error";
        return true;
    }
    if (candidates.empty())
    {
        metadata.success = false;
        metadata.error = "MusicBrainz, no artist candidates found for " + artistName;
        return true;
    }

    const size_t tries = std::min<size_t>(3, candidates.size());
    for (size_t i = 0; i < tries; ++i)
    {
        auto candidate = candidates[i];
        candidate.title = title;
        if (!searchTitle(candidate, worker))
            return interrupted();
        if (!candidate.success)
        {
            if (candidate.error.isNotEmpty())
                metadata.error = candidate.error;
            continue;
        }
        metadata.artistName = candidate.artistName;
        metadata.artistMBID = candidate.artistMBID;
        metadata.artistScore = candidate.artistScore;
        metadata.albumTitle = candidate.albumTitle;
        metadata.albumMBID = candidate.albumMBID;
        metadata.title = candidate.title;
        metadata.titleMBID = candidate.titleMBID;
        metadata.titleScore = candidate.titleScore;
        metadata.releaseDate = candidate.releaseDate;
        metadata.releaseDateIsYearOnly = candidate.releaseDateIsYearOnly;
        if (candidate.trackOffset > 0)
            metadata.trackOffset = candidate.trackOffset;
        if (candidate.trackCount > 0)
            metadata.trackCount = candidate.trackCount;
        if (candidate.artistMBID.isEmpty())
            continue;
        if (!searchAlbum(metadata, worker))
            return interrupted();
        metadata.success = true;
        metadata.error = {};
        return true;
    }
    return true;
}
} // namespace oc
