// Calls the station-directory web API once and prints the parsed result.
//
//   orvane-webapi --base URL [--lang de|en] PATH [name=value ...]
//   orvane-webapi --base URL --streams STATION_ID
//
// The settings live in $ORVANE_DATA_DIR (or the usual data folder); --base overrides the web API's base
// URL for this run only.
#include <kt_concurrent/threads/ThreadWithCallQueue.h>
#include <oc_basics/http/OCHttp.h>
#include <oc_basics/settings/Options.h>
#include <oc_core/webservices/WebAPI.h>
#include <oc_data/radio/RadioStream.h>

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
int usage()
{
    std::cerr << "usage: orvane-webapi --base URL [--lang de|en] PATH [name=value ...]\n"
                 "       orvane-webapi --base URL --streams STATION_ID\n";
    return 2;
}
} // namespace

int main(int argc, char* argv[])
{
    juce::String base, lang, path;
    // -1 means that no station was asked for; a value from 0 up selects the stream listing, even
    // when a path is given too.
    juce::int64 stationID = -1;
    oc::WebAPI::Fields fields;
    for (int i = 1; i < argc; ++i)
    {
        const auto arg = juce::String::fromUTF8(argv[i]);
        // Advances i so that the loop skips the value it hands out. An option at the end of the
        // line gets an empty string.
        const auto next = [&]() { return i + 1 < argc ? juce::String::fromUTF8(argv[++i]) : juce::String(); };
        // The order of the tests matters: the first argument starting with a slash is the path
        // even if it contains "=", while a later one with "=" becomes a field. A field splits at
        // its first "=", so q=a=b sets q to "a=b".
        if (arg == "--base")
            base = next();
        else if (arg == "--lang")
            lang = next();
        else if (arg == "--streams")
            stationID = next().getLargeIntValue();
        else if (path.isEmpty() && arg.startsWithChar('/'))
            path = arg;
        else if (arg.containsChar('='))
            fields[arg.upToFirstOccurrenceOf("=", false, false)] =
                arg.fromFirstOccurrenceOf("=", false, false);
        else
            return usage();
    }
    if (base.isEmpty() || (path.isEmpty() && stationID < 0))
        return usage();

    try
    {
        juce::ScopedJuceInitialiser_GUI juce;
        oc::Options::Init("Orvane for Linux", ORVANE_VERSION, ORVANE_BUILD_NUMBER);
        oc::Options::UpgradeDB(11);
        oc::Options::Load();
        // Set after Load, so that the values given on the command line replace the stored ones.
        oc::Options::HomePageUrl(base);
        if (lang.isNotEmpty())
            oc::Options::Lang(lang);
        oc::OCHttp::Init();

        oc::WebAPIResult result;
        juce::var reply;
        if (stationID >= 0)
        {
            kt::ThreadWithCallQueue worker("orvane-webapi");
            worker.start(nullptr);
            std::vector<oc::RadioStream> streams;
            juce::WaitableEvent finished;
            // The lambda runs on the worker and writes to this thread's locals by reference, so
            // they must outlive it and are read only after the wait below.
            worker.queuef(
                [&]
                {
                    oc::WebAPI::GetRadioStreams(worker, stationID, result, streams);
                    finished.signal();
                });
            // -1 waits with no time limit.
            finished.wait(-1);
            worker.stop(true);
            for (const auto& stream : streams)
                std::cout << "stream " << stream.RadioStreamID() << " " << stream.Url() << " format "
                          << stream.Format() << " bitrate " << stream.Bitrate() << "\n";
        }
        else
        {
            oc::WebAPI::RESTCall(path, fields, nullptr, result, reply);
        }
        std::cout << "success: " << (result.Success() ? "true" : "false") << "\n"
                  << "message: " << result.Message() << "\n";
        // Only RESTCall is given reply to fill; after a stream listing it is still void and no
        // JSON is printed.
        if (!reply.isVoid())
            std::cout << juce::JSON::toString(reply) << "\n";

        oc::OCHttp::Cleanup();
        oc::Options::Close(); // the base URL given here is not saved
        // A call that ran but did not succeed exits with 1, as an exception does; 2 is kept for
        // wrong arguments.
        return result.Success() ? 0 : 1;
    }
    catch (const std::exception& e)
    {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
}
