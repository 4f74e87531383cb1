// Looks a track up on a MusicBrainz service and prints what the library would store for it.
//
//   orvane-metadata [--url BASE_URL] [--spacing MS] "Artist" "Title"
//
// The settings live in $ORVANE_DATA_DIR (or the usual data folder); --url overrides the MusicBrainz base
// URL (ending in "/ws/2/" or similar) for this run only. Exit code 0 when a release was chosen, 1 when
// nothing matched or the lookup failed, 2 on bad arguments.
#include <oc_basics/http/OCHttp.h>
#include <oc_basics/settings/Options.h>
#include <oc_core/webservices/musicbrainz/MusicBrainzSearch.h>

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
int usage()
{
    std::cerr << "usage: orvane-metadata [--url BASE_URL] [--spacing MS] \"Artist\" \"Title\"\n";
    return 2;
}

void line(const char* name, const juce::String& value)
{
    std::cout << name << ": " << value << "\n";
}
} // namespace

int main(int argc, char* argv[])
{
    juce::String url;
    juce::StringArray names;
    int spacing = -1;
    for (int i = 1; i < argc; ++i)
    {
        const auto arg = juce::String::fromUTF8(argv[i]);
        const auto next = [&]() { return i + 1 < argc ? juce::String::fromUTF8(argv[++i]) : juce::String(); };
        if (arg == "--url")
            url = next();
        else if (arg == "--spacing")
            spacing = next().getIntValue();
        else if (arg.startsWith("--"))
            return usage();
        else
            names.add(arg);
    }
    if (names.size() != 2 || names[0].trim().isEmpty() || names[1].trim().isEmpty())
        return usage();

    try
    {
        juce::ScopedJuceInitialiser_GUI juce;
        oc::Options::Init("Orvane for Linux", ORVANE_VERSION, ORVANE_BUILD_NUMBER);
        oc::Options::UpgradeDB(11);
        oc::Options::Load();
        if (url.isNotEmpty())
            oc::Options::MusicBrainzUrl(url.endsWithChar('/') ? url : url + "/");
        oc::OCHttp::Init();

        oc::MusicBrainzSearch search;
        if (spacing >= 0)
            search.setRequestSpacing(spacing);
        oc::MusicBrainzMetadata m;
        search.findMetadata(names[0].trim(), names[1].trim(), nullptr, m);

        line("found", m.found() ? "yes" : "no");
        line("artist", m.artistName);
        line("artist id", m.artistMBID);
        line("title", m.title);
        line("recording id", m.titleMBID);
        line("release", m.albumTitle);
        line("release id", m.albumMBID);
        line("year", m.year > 0 ? juce::String(m.year) : juce::String());
        line("track", m.trackCount > 0 ? juce::String(m.trackOffset + 1) + " of " + juce::String(m.trackCount)
                                       : juce::String());
        line("asin", m.asin);
        if (m.error.isNotEmpty())
            line("error", m.error);

        oc::OCHttp::Cleanup();
        oc::Options::Close(); // the URL given here is not saved
        return m.found() ? 0 : 1;
    }
    catch (const std::exception& e)
    {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
}
