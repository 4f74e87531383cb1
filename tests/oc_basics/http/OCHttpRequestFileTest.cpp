/*
 * Checks downloads that are stored in a file, where success leaves the body under its final name
 * and failure leaves neither a partial nor an older file. Each test sets an address on the suite's
 * local server, calls Perform and compares the outcome with a listing of the folder, which also
 * exposes forgotten temporary files. The content type decides whether an answer is accepted and
 * which extension the file gets. The last tests cover the progress listener and the log entry for
 * a refused type.
 */
#include "HttpTestServer.h"

#include <oc_basics/http/OCHttpRequestFile.h>
#include <oc_basics/tracer/CTracer.h>

#include <curl/curl.h>

namespace
{
using oc::OCHttpRequestFile;
using orvane_test::HttpServerTest;
using orvane_test::TempFolder;

class OCHttpRequestFileTest : public HttpServerTest
{
protected:
    // The test framework builds a new fixture object for each test, so this folder starts empty
    // each time, unlike the server, which the suite shares.
    TempFolder folder;

    // Lists plain files only, not folders, and sorts them so that a comparison does not depend on
    // directory order.
    juce::StringArray filesInFolder(const juce::File& dir) const
    {
        juce::StringArray names;
        for (const auto& f : dir.findChildFiles(juce::File::findFiles, false))
            names.add(f.getFileName());
        names.sort(false);
        return names;
    }
};

TEST_F(OCHttpRequestFileTest, ContentTypeChoosesTheExtension)
{
    // Both lists are separated by semicolons and belong together by position: the nth extension
    // goes with the nth accepted type.
    struct Case
    {
        const char* type;
        const char* accepted;
        const char* extensions;
        bool success;
        const char* finalName;
    };
    // An empty extension keeps the name, so octet-stream, second in its list and paired with the
    // blank after zip;, stays update.pkg. Empty items still hold their place: with ;deb the zip
    // type is second and gives update.deb, and with bin;;zip it is third and gives update.zip.
    const Case cases[] = {
        {"application/zip", "application/zip;application/octet-stream", "zip;", true, "update.zip"},
        {"application/octet-stream", "application/zip;application/octet-stream", "zip;", true, "update.pkg"},
        {"text/html", "application/zip;application/octet-stream", "zip;", false, ""},
        {"Application/ZIP", "application/zip", "zip", true, "update.zip"}, // answers arrive lower-cased
        {"text/html", "", "", true, "update.pkg"},                         // no list accepts anything
        {"application/zip", "application/octet-stream;application/zip", ";deb", true, "update.deb"},
        {"application/zip", "application/octet-stream;;application/zip", "bin;;zip", true, "update.zip"},
        {"text/html", ";", ";", true, "update.pkg"}, // only empty items: accepts anything
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.type) + " in " + c.accepted);
        // A folder of its own keeps files of earlier rows out of the listing. Nothing here creates
        // it, so that is left to the request.
        const auto dir =
            folder.getChild("downloads/" + juce::String(juce::Random::getSystemRandom().nextInt(1000000)));
        OCHttpRequestFile request(dir.getChildFile("update.pkg"), c.accepted, c.extensions);
        // The type contains a slash and is escaped to travel as a query value.
        request.SetUrl(url("/bytes?n=70000&fill=z&type=" + juce::URL::addEscapeChars(c.type, true)));
        request.Perform();
        EXPECT_EQ(request.Success(), c.success);
        if (c.success)
        {
            EXPECT_EQ(request.Path().getFileName(), c.finalName);
            // Curl hands over at most 16384 bytes per write callback by default, so 70000 bytes
            // arrive in several pieces that must all be kept.
            EXPECT_EQ(request.Path().getSize(), 70000);
            // The listing must hold the final name alone; a leftover update.pkg beside update.zip
            // would fail here.
            EXPECT_EQ(filesInFolder(dir), juce::StringArray(c.finalName));
        }
        else
        {
            // Curl reports this code when the write callback does not take the data, which is how
            // a refused type shows up.
            EXPECT_EQ(request.Result(), CURLE_WRITE_ERROR);
            EXPECT_TRUE(filesInFolder(dir).isEmpty()) << filesInFolder(dir).joinIntoString(",");
        }
    }
}

TEST_F(OCHttpRequestFileTest, FailedDownloadRemovesTheOldTargetAndTheTemporaryFile)
{
    const auto target = folder.getChild("update.pkg");
    target.replaceWithText("older download");
    OCHttpRequestFile request(target, "application/octet-stream", "");
    // The body comes slowly, so the receive timeout set below ends the transfer before it is
    // complete.
    request.SetUrl(url("/trickle?rate=64&total=100000"));
    request.SetReceiveTimeout(1);
    request.Perform();
    EXPECT_FALSE(request.Success());
    // The older download is gone as well, so a caller cannot fall back on it after a failure.
    EXPECT_TRUE(filesInFolder(folder.getFile()).isEmpty())
        << filesInFolder(folder.getFile()).joinIntoString(",");
}

TEST_F(OCHttpRequestFileTest, FailedRenameLeavesNoTemporaryFile)
{
    // A folder in the target's place: the download arrives, the final rename cannot happen.
    const auto target = folder.getChild("update.pkg");
    ASSERT_TRUE(target.createDirectory().wasOk());
    // With a file inside, the folder cannot give way as an empty one might; the last check shows
    // that its content survives.
    ASSERT_TRUE(target.getChildFile("keep.txt").replaceWithText("x"));
    OCHttpRequestFile request(target, "", "");
    request.SetUrl(url("/bytes?n=5000"));
    request.Perform();
    EXPECT_FALSE(request.Success());
    // The target folder does not count in this listing, so any name found here is a leftover
    // temporary file.
    EXPECT_TRUE(filesInFolder(folder.getFile()).isEmpty()) << filesInFolder(folder.getFile()).joinIntoString(",");
    EXPECT_TRUE(target.getChildFile("keep.txt").existsAsFile());
}

TEST_F(OCHttpRequestFileTest, SuccessfulDownloadReplacesTheTarget)
{
    const auto target = folder.getChild("list.txt");
    target.replaceWithText("old");
    OCHttpRequestFile request(target, "text/plain", "");
    // The fill has four characters and n is 4, so the body is the fill exactly once.
    request.SetUrl(url("/bytes?n=4&fill=new!"));
    request.Perform();
    ASSERT_TRUE(request.Success());
    EXPECT_EQ(target.loadFileAsString(), "new!");
    EXPECT_EQ(filesInFolder(folder.getFile()), juce::StringArray("list.txt"));
}

TEST_F(OCHttpRequestFileTest, EmptyAnswerGivesAnEmptyFile)
{
    const auto target = folder.getChild("empty.bin");
    OCHttpRequestFile request(target, "", "");
    request.SetUrl(url("/bytes?n=0"));
    request.Perform();
    EXPECT_TRUE(request.Success());
    // Checked apart from the size, because getSize also gives 0 for a file that does not exist.
    EXPECT_TRUE(target.existsAsFile());
    EXPECT_EQ(target.getSize(), 0);
}

TEST_F(OCHttpRequestFileTest, ListenerHearsTheProgress)
{
    // Declared before the request, which gets a plain pointer to it, so the recorder is destroyed
    // after the request.
    struct Recorder : OCHttpRequestFile::Listener
    {
        void onOCHttpRequestFileProgress(OCHttpRequestFile*, double total, double now, double,
                                         double) override
        {
            ++calls;
            lastTotal = total;
            lastNow = now;
        }
        int calls = 0;
        // Starting at -1, which is no possible progress value, shows whether the listener was told
        // anything.
        double lastTotal = -1, lastNow = -1;
    } recorder;

    OCHttpRequestFile request(folder.getChild("f.bin"), "", "");
    request.setDelegate(&recorder);
    EXPECT_EQ(recorder.calls, 1); // told the current values at once
    EXPECT_EQ(recorder.lastNow, 0.0);
    request.SetUrl(url("/bytes?n=500000"));
    request.Perform();
    ASSERT_TRUE(request.Success());
    // One call came from setDelegate, so more than one proves that the transfer reported too.
    EXPECT_GT(recorder.calls, 1);
    EXPECT_EQ(recorder.lastTotal, 500000.0);
    // The last report has to show the complete size; a listener that waits for now to reach total
    // depends on it.
    EXPECT_EQ(recorder.lastNow, 500000.0);
}
TEST_F(OCHttpRequestFileTest, RefusedTypeIsLoggedWithoutTheQuery)
{
    // The tracer is a single shared instance, so the file and level set here would last beyond
    // this test if they were not reset below.
    auto& tracer = oc::CTracer::Instance();
    const auto log = folder.getChild("trace.log");
    tracer.SetTraceFile(log);
    tracer.SetTraceLevel(oc::CTracer::STANDARD);

    OCHttpRequestFile request(folder.getChild("x.zip"), "application/zip", "zip");
    request.SetUrl(url("/bytes"));
    // These fields become the query of the requested address, which puts the token into the full
    // URL but not into the part that may be logged.
    request.SetGetFields(std::map<juce::String, juce::String>{{"n", "3"}, {"token", "s3cr3t"}});
    request.Perform();

    // Tracing is turned off and its file released before the log is read and before the temporary
    // folder goes away.
    tracer.SetTraceLevel(oc::CTracer::NONE);
    tracer.SetTraceFile(juce::File());
    EXPECT_FALSE(request.Success());
    const auto text = log.loadFileAsString();
    // The server labels its bytes text/plain when no type is asked for, and the accepted list
    // holds only application/zip. The address in the message ends before the question mark.
    EXPECT_TRUE(text.contains("Unknown content type text/plain for url " + url("/bytes"))) << text;
    EXPECT_FALSE(text.contains("s3cr3t")) << text;
}
} // namespace
