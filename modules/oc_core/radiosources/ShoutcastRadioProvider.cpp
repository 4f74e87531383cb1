/*
 * Imports stations from the directory service into the local database on a worker thread. Start
 * launches the worker, threadInit opens the connection and builds the addresses, and threadIdle
 * runs the import. One request fetches the genres, then one request per genre fetches its
 * stations, which are filtered and inserted if their id is new. Connection and addresses are set
 * once in threadInit, and import checks both before it requests anything.
 */
#include <oc_core/radiosources/ShoutcastRadioProvider.h>

#include <oc_basics/db/Transaction.h>
#include <oc_basics/http/HttpHelper.h>
#include <oc_basics/http/OCHttpRequest.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_basics/xml/LibXml2Utils.h>

namespace oc
{
namespace
{
const char* const listPath = "/sbin/newxml.phtml";
const char* const tuneInPath = "/sbin/tunein-station.pls";

/** Calls fn for every child element of the document's root named name, in document order. */
template <class Fn>
void forEachRootChild(const juce::String& answer, const char* name, Fn&& fn)
{
    // Held in a local so the bytes handed to the parser stay alive during the parse.
    const auto utf8 = answer.toStdString();
    const auto doc = LibXml2Utils::ParseMemory(utf8.data(), utf8.size());
    // Text that does not parse yields no calls to fn, so callers see it as an empty list.
    if (doc == nullptr)
        return;
    const auto* root = xmlDocGetRootElement(doc.get());
    if (root == nullptr)
        return;
    for (auto* node = root->children; node != nullptr; node = node->next)
        if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, (const xmlChar*) name) == 0)
            fn(node);
}
} // namespace

IShoutcastRadioProvider::Ptr IShoutcastRadioProvider::New()
{
    return new ShoutcastRadioProvider();
}

ShoutcastRadioProvider::ShoutcastRadioProvider() = default;

ShoutcastRadioProvider::~ShoutcastRadioProvider()
{
    // The worker goes first because its import uses the repository's statements, which Close
    // finalizes.
    worker.stop(true);
    repository.Close();
}

void ShoutcastRadioProvider::AddListener(Listener* listener, kt::CallQueue* queue)
{
    listeners.add(listener, *queue);
}

void ShoutcastRadioProvider::RemoveListener(Listener* listener)
{
    listeners.remove(listener);
}

void ShoutcastRadioProvider::Start()
{
    worker.start(this);
}

void ShoutcastRadioProvider::Stop()
{
    worker.stop(true);
}

void ShoutcastRadioProvider::threadInit()
{
    worker.setPriority(0);
    try
    {
        // Opened here and not in the constructor, so the connection belongs to the thread that
        // runs the import, as the repository requires.
        database = Database::Create(Options::DatabaseFile());
        repository.Init(database);
        // Both paths begin with a slash, so trailing ones are cut; spaces go first, or they would
        // shield a slash at the end. "host/dir/ " becomes "host/dir".
        directoryUrl = Options::ShoutcastDirectoryUrl().trim().trimCharactersAtEnd("/");
        if (directoryUrl.isNotEmpty())
            tuneInBase = directoryUrl + tuneInPath + "?id=";
    }
    catch (const std::exception& e)
    {
        // If opening the database throws, database stays null and import stops at its first check.
        CTracer::Instance().Write(CTracer::ERROR, "%s", e.what());
    }
}

bool ShoutcastRadioProvider::threadIdle()
{
    return import();
}

void ShoutcastRadioProvider::progress(const juce::String& text)
{
    listeners.queue(&Listener::OnShoutcastRadioImportProgress, 0, 0, text);
}

bool ShoutcastRadioProvider::import()
{
    if (directoryUrl.isEmpty() || database == nullptr)
    {
        CTracer::Instance().Write(CTracer::ERROR, "%s", notConfiguredText);
        progress(notConfiguredText);
        return false;
    }

    bool interrupted = false;
    // An exception ends the run at the genre that raised it; genres committed before it stay
    // stored.
    try
    {
        progress("Downloading Genres");
        juce::String answer;
        // Without fields the service is asked for the genre list; importGenre sends a "genre"
        // field to the same path to get stations.
        if (!request({}, answer))
            return true;
        for (const auto& genre : parseGenres(answer))
        {
            progress("Downloading radios of genre " + genre);
            interrupted = importGenre(genre);
        }
    }
    catch (const std::exception& e)
    {
        CTracer::Instance().Write(CTracer::ERROR, "%s", e.what());
    }
    return interrupted;
}

bool ShoutcastRadioProvider::request(const std::map<juce::String, juce::String>& fields, juce::String& answer)
{
    OCHttpRequest http(&worker, 0);
    http.SetUrl(directoryUrl + listPath);
    if (!fields.empty())
        http.SetGetFields(fields);
    http.SetUserAgent(HttpHelper::UserAgentWinamp());
    http.Perform();
    // False means interrupted and nothing else, and answer is then left untouched.
    if (http.Interrupted())
        return false;
    // Whatever came back is read as XML; an error page simply holds no genres or stations.
    answer = http.Response();
    return true;
}

juce::StringArray ShoutcastRadioProvider::parseGenres(const juce::String& answer) const
{
    juce::StringArray genres;
    forEachRootChild(answer, "genre",
                     [&](xmlNode* node) { genres.add(LibXml2Utils::GetAttribute(node, "name")); });
    return genres;
}

bool ShoutcastRadioProvider::importGenre(const juce::String& genre)
{
    juce::String answer;
    if (!request({{"genre", genre}}, answer))
        return true;

    // Stations are collected before the transaction opens, so no transaction is held during the
    // download.
    std::vector<ShoutcastRadio> stations;
    forEachRootChild(answer, "station",
                     [&](xmlNode* node)
                     {
                         ShoutcastRadio station;
                         const auto id = LibXml2Utils::GetAttribute(node, "id");
                         station.Name(LibXml2Utils::GetAttribute(node, "name"));
                         // The address is built from the id as text: id "1234" gives the tune-in
                         // path ending in "?id=1234".
                         station.Url(tuneInBase + id);
                         station.ContentType(LibXml2Utils::GetAttribute(node, "mt"));
                         // A missing or non-numeric id becomes 0, which the loop below does not
                         // store.
                         station.YpID(id.getIntValue());
                         station.Bitrate(LibXml2Utils::GetAttribute(node, "br").getIntValue());
                         station.ListenerCount(LibXml2Utils::GetAttribute(node, "lc").getIntValue());
                         station.Genre(LibXml2Utils::GetAttribute(node, "genre"));
                         stations.push_back(std::move(station));
                     });

    // One transaction per genre: thousands of single commits would each wait for the disk.
    Transaction transaction(*database);
    // The lookup uses the same connection as the inserts and so sees rows not yet committed: a
    // station listed twice in one answer is stored once.
    for (const auto& station : stations)
    {
        // The type must match exactly, and the limit itself passes: 120 is kept, 119 is dropped,
        // and so is a missing bit rate, read as 0.
        if (station.ContentType() != "audio/mpeg" || station.Bitrate() < minimumBitrate)
            continue;
        // The directory id names a station whatever address the directory is reached at; a station known
        // already is left as it is.
        if (station.YpID() != 0 && repository.GetByYpID(station.YpID()).YpID() == 0)
            repository.Insert(station);
    }
    transaction.commit();
    return false;
}
} // namespace oc
