// Fetches one URL through the transfer layer and prints what came back.
//
//   orvane-fetch [options] URL
//     --get name=value       a query field (repeatable)
//     --post name=value      a form field; makes the request a POST (repeatable)
//     --max N                largest answer accepted, in bytes (0: any)
//     --agent default|winamp|chrome
//     --icy                  accept "ICY 200 OK" status lines
//     --download FILE        save the body to FILE instead of printing it
//     --types a;b            accepted content types for --download (empty: any)
//     --exts x;y             extensions paired with --types
//     --timeout S            seconds below 512 bytes/s before giving up (default 15)
#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/http/HttpHelper.h>
#include <oc_basics/http/OCHttpRequest.h>
#include <oc_basics/http/OCHttpRequestFile.h>

#include <curl/curl.h>

#include <iostream>

namespace
{
int usage()
{
    std::cerr
        << "usage: orvane-fetch [--get k=v]... [--post k=v]... [--max N] [--agent default|winamp|chrome]\n"
           "                    [--icy] [--download FILE [--types a;b] [--exts x;y]] [--timeout S] URL\n";
    return 2;
}

// Splits at the first "=", so "q=a=b" stores "a=b" under "q". Without any "=" the whole text
// becomes the name with an empty value. A repeated name replaces the earlier value.
void addField(std::map<juce::String, juce::String>& fields, const juce::String& pair)
{
    fields[pair.upToFirstOccurrenceOf("=", false, false)] = pair.fromFirstOccurrenceOf("=", false, false);
}

// Takes the common base class so that the printing and the downloading request report alike. The
// result is the curl code, shown as a number and as curl's own text; the HTTP status is separate.
void printOutcome(const oc::OCHttp& http)
{
    std::cout << "result: " << http.Result() << " (" << curl_easy_strerror((CURLcode) http.Result()) << ")\n"
              << "status: " << http.ResponseCode() << "\n"
              << "content-type: " << http.ContentType() << "\n"
              << "charset: " << http.Charset() << "\n";
    for (const auto& [name, value] : http.ResponseHeaders())
        std::cout << "header " << name << ": " << value << "\n";
}
} // namespace

int main(int argc, char* argv[])
{
    std::map<juce::String, juce::String> getFields, postFields;
    juce::String url, agent = oc::HttpHelper::UserAgentDefault(), download, types, exts;
    // Handed only to the request that prints its body, so --max has no effect together with
    // --download.
    int maxSize = 0;
    long timeout = 15;
    bool icy = false;

    // Options and the URL may come in any order. A second URL or an unknown word starting with
    // "--" leads to usage().
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg = juce::String::fromUTF8(argv[i]);
        // Advances the loop's own index, so the value is not read again as an argument. At the end
        // of the line it returns an empty string: a final --max then means 0, and a final
        // --download leaves the body printed.
        const auto next = [&]() -> juce::String
        { return i + 1 < argc ? juce::String::fromUTF8(argv[++i]) : juce::String(); };
        if (arg == "--get")
            addField(getFields, next());
        else if (arg == "--post")
            addField(postFields, next());
        else if (arg == "--max")
            maxSize = next().getIntValue();
        else if (arg == "--agent")
        {
            const auto which = next();
            // A name other than winamp or chrome, including a missing one, selects the default
            // agent.
            agent = which == "winamp"   ? oc::HttpHelper::UserAgentWinamp()
                    : which == "chrome" ? oc::HttpHelper::UserAgentChrome()
                                        : oc::HttpHelper::UserAgentDefault();
        }
        else if (arg == "--icy")
            icy = true;
        else if (arg == "--download")
            download = next();
        else if (arg == "--types")
            types = next();
        else if (arg == "--exts")
            exts = next();
        else if (arg == "--timeout")
            timeout = next().getIntValue();
        else if (arg.startsWith("--") || url.isNotEmpty())
            return usage();
        else
            url = arg;
    }
    if (url.isEmpty())
        return usage();

    try
    {
        // Comes before either request is constructed; the matching Cleanup() runs after the block
        // that owns the request has ended.
        oc::OCHttp::Init();
        // Shared by both branches, so a URL is fetched with the same settings whether it is saved
        // or printed.
        const auto configure = [&](oc::OCHttp& http)
        {
            http.SetUrl(url);
            http.SetUserAgent(agent);
            http.SetReceiveTimeout(timeout);
            if (!getFields.empty())
                http.SetGetFields(getFields);
            // One form field is enough to switch the method to POST. Query fields are set
            // independently, so a request can carry both kinds.
            if (!postFields.empty())
            {
                http.SetRequestMethod(oc::OCHttp::ePOST);
                http.SetPostFields(postFields);
            }
            // Some stream servers answer with this line instead of an HTTP one; the alias makes it
            // count as a 200 status.
            if (icy)
                http.AddHttp200Alias("ICY 200 OK");
        };

        int exitCode = 0;
        if (download.isNotEmpty())
        {
            // A relative file name is taken from the current directory. The accepted types and
            // their extensions go in at construction, before the transfer starts.
            oc::OCHttpRequestFile request(juce::File::getCurrentWorkingDirectory().getChildFile(download),
                                          types, exts);
            configure(request);
            request.Perform();
            // Printed whether or not the request succeeded, so a refused download still shows its
            // status and headers.
            printOutcome(request);
            std::cout << "success: " << (request.Success() ? "yes" : "no") << "\n"
                      << "saved: " << request.Path().getFullPathName() << "\n";
            // The exit code follows the request's own verdict, not the HTTP status alone.
            exitCode = request.Success() ? 0 : 1;
        }
        else
        {
            oc::OCHttpRequest request(maxSize);
            configure(request);
            request.Perform();
            printOutcome(request);
            std::cout << "success: " << (request.Success() ? "yes" : "no") << "\n\n"
                      << request.Response() << "\n";
            exitCode = request.Success() ? 0 : 1;
        }
        // Both request objects are out of scope here, which is why the exit code was kept in a
        // variable outside the branches.
        oc::OCHttp::Cleanup();
        return exitCode;
    }
    catch (const std::exception& e)
    {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
}
