// Station playlists (M3U, PLS, ASX, RAM) as a server may send them, under each announced type.
#include <oc_basics/formats/PlaylistFormat.h>
#include <oc_data/radio/RadioPlaylist.h>

#include <FuzzSupport.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const announced[][2] = {
        {"http://127.0.0.1/station.m3u", "audio/x-mpegurl"}, {"http://127.0.0.1/station.pls", "audio/x-scpls"},
        {"http://127.0.0.1/station.asx", "video/x-ms-asf"},  {"http://127.0.0.1/station.ram", "audio/x-pn-realaudio"},
        {"http://127.0.0.1/station", "text/html"},           {"http://127.0.0.1/station", ""}};
    if (size == 0)
        return 0;
    // The remainder keeps the index inside the table of six: a first byte of 8 gives row 2, the
    // .asx one.
    const auto& [url, type] = announced[data[0] % std::size(announced)];
    const auto content = fuzz::text(data + 1, size - 1);

    (void) oc::PlaylistFormat::IsPlaylist(url, type, content);
    const auto streams = oc::RadioPlaylist::AnalyzePlaylistStream(url, type, content);
    for (const auto& stream : streams)
        if (!stream.startsWithIgnoreCase("http://") && !stream.startsWithIgnoreCase("https://"))
            fuzz::mismatch("a playlist gave a stream URL that is not http or https");
    return 0;
}
