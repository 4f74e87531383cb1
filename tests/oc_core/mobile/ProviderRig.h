#pragma once

#include "../entities/MobileDatabase.h"
#include "common/Eventually.h"
#include "common/FixtureServer.h"

#include <oc_core/webservices/ServiceSetting.h>

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace orvane_test
{
/** The photo search's two stand-ins: the social graph with one band page whose album lists the given
    photo paths, and the photo host serving the files of a private folder. */
class PhotoStandIns
{
public:
    explicit PhotoStandIns(const WebServiceSettings& s) : settings(s)
    {
        photoFolder().createDirectory();
        startHost();
    }

    juce::File photoFolder() const { return settings.folder().getChild("photos"); }

    /** A real JPEG (or PNG, by the extension) of the given size in the photo folder. */
    void makePhoto(const juce::String& name, int width, int height)
    {
        juce::Image picture(juce::Image::RGB, width, height, true);
        juce::Graphics g(picture);
        g.setGradientFill(juce::ColourGradient(juce::Colours::orange, 0, 0, juce::Colours::navy,
                                               (float) width, (float) height, false));
        g.fillAll();
        const auto file = photoFolder().getChildFile(name);
        file.deleteFile();
        juce::FileOutputStream out(file);
        if (name.endsWith(".png"))
            juce::PNGImageFormat().writeImageToStream(picture, out);
        else
            juce::JPEGImageFormat().writeImageToStream(picture, out);
    }

    /** The band page of `artist` with one album whose photos come from the host's paths, in order. */
    void startGraph(const juce::String& artist, const juce::StringArray& paths)
    {
        juce::StringArray items;
        for (int i = 0; i < paths.size(); ++i)
            items.add("{\"id\": \"f" + juce::String(i) + "\", \"source\": \"" + host->url(paths[i]) +
                      "\", \"width\": 1000, \"height\": 800}");
        const auto data = settings.folder().getChild("graph.json");
        data.replaceWithText(R"({"app_id": "1234", "app_secret": "abcd", "token": "",
            "pages": [{"id": "p1", "name": ")" +
                             artist + R"(", "category": "Musician/band", "likes": 10}],
            "albums": {"p1": [{"id": "a1", "name": "Official Photos", "type": "normal",
                               "created_time": "2012-05-01T10:00:00+0000"}]},
            "photos": {"a1": [)" +
                             items.joinIntoString(",") + "]}}");
        graph = std::make_unique<FixtureServer>("facebook/graph_server.py",
                                                juce::StringArray{"--data", data.getFullPathName()});
        oc::ServiceSetting("FacebookGraphUrl", graph->url(""));
        oc::ServiceSetting("FacebookAppID", "1234");
        oc::ServiceSetting("FacebookAppSecret", "abcd");
    }

    /** Both stand-ins gone: every request fails as it would offline. */
    void stopAll()
    {
        graph.reset();
        host.reset();
    }

    juce::StringArray hostPaths() const
    {
        juce::StringArray paths;
        if (host != nullptr)
            for (const auto& r : host->requests())
                paths.add(r["path"].toString());
        return paths;
    }

    std::unique_ptr<FixtureServer> graph;
    std::unique_ptr<FixtureServer> host;

private:
    void startHost()
    {
        const auto data = settings.folder().getChild("photos.json");
        data.replaceWithText("{\"folder\": " + juce::JSON::toString(photoFolder().getFullPathName()) + "}");
        host = std::make_unique<FixtureServer>("facebook/photo_server.py",
                                               juce::StringArray{"--data", data.getFullPathName()});
    }

    const WebServiceSettings& settings;
};
} // namespace orvane_test
