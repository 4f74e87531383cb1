// Downloads a station playlist (M3U, PLS, ASX or RAM) and prints the stream URLs it names, one a line.
//
//   orvane-resolve-playlist <playlist url>

#include <oc_basics/http/OCHttp.h>
#include <oc_basics/http/OCHttpRequest.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_data/radio/RadioPlaylist.h>

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: orvane-resolve-playlist <playlist url>\n";
        return 2;
    }
    const juce::String url(argv[1]);
    oc::CTracer::Instance().SetTraceToStdOut(true);
    oc::CTracer::Instance().SetTraceLevel(oc::CTracer::ERROR);
    try
    {
        oc::OCHttp::Init();
        // A playlist larger than this is no station playlist; the transfer stops there.
        oc::OCHttpRequest request(oc::RadioPlaylist::maxPlaylistBytes);
        request.SetUrl(url);
        request.Perform();
        if (request.Overflow())
        {
            std::cerr << "not a station playlist: more than " << oc::RadioPlaylist::maxPlaylistBytes
                      << " bytes\n";
            return 1;
        }
        if (!request.Success())
        {
            std::cerr << "download failed: curl " << request.Result() << ", HTTP " << request.ResponseCode()
                      << "\n";
            return 1;
        }
        for (const auto& stream :
             oc::RadioPlaylist::AnalyzePlaylistStream(url, request.ContentType(), request.Response()))
            std::cout << stream << "\n";
        oc::OCHttp::Cleanup();
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
