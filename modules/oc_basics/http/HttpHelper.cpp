/*
 * Supplies the fixed user-agent texts and the small URL and form helpers that transfers build on.
 * Nothing is kept between calls; a libcurl handle comes in as void* and is cast back just before
 * use. PrepareParamString relies on UrlEncode for the values.
 */
#include <oc_basics/http/HttpHelper.h>

#include <oc_basics/exceptions/OrvaException.h>

#include <curl/curl.h>

namespace oc
{
juce::String HttpHelper::UserAgentDefault()
{
    return UserAgentMacOSSafari();
}

juce::String HttpHelper::UserAgentMacOSSafari()
{
    return "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_8_4) AppleWebKit/536.30.1 (KHTML, like Gecko) "
           "Version/6.0.5 Safari/536.30.1";
}

juce::String HttpHelper::UserAgentChrome()
{
    return "Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US) AppleWebKit/534.7 (KHTML, like Gecko) "
           "Chrome/7.0.517.41 Safari/534.7";
}

juce::String HttpHelper::UserAgentiOSiPhoneSafari()
{
    return "Mozilla/5.0 (iPhone; CPU iPhone OS 7_0 like Mac OS X) AppleWebKit/546.10 (KHTML, like Gecko) "
           "Version/6.0 Mobile/7E18WD Safari/8536.25";
}

juce::String HttpHelper::UserAgentiOSiPadSafari()
{
    return "Mozilla/5.0 (iPad; CPU OS 7_0_2 like Mac OS X) AppleWebKit/537.51.1 (KHTML, like Gecko) "
           "Version/7.0 Mobile/11A501 Safari/9537.53";
}

juce::String HttpHelper::UserAgentWinamp()
{
    return "WinampMPEG/5.58";
}

juce::String HttpHelper::PrepareParamString(void* curl, const std::map<juce::String, juce::String>& fields)
{
    juce::String text;
    for (const auto& [key, value] : fields)
    {
        if (text.isNotEmpty())
            text << "&";
        // The map yields keys in sorted order: a = "1 2" and b = "x&y" become "a=1%202&b=x%26y".
        // An empty value still writes "key=".
        text << key << "=" << UrlEncode(curl, value);
    }
    return text;
}

juce::String HttpHelper::UrlEncode(void* curl, const juce::String& text)
{
    const auto bytes = text.toStdString();
    // libcurl reads a length of 0 as "measure the string yourself", so empty text is answered
    // before the call. A failed escape also gives empty text.
    if (bytes.empty())
        return {};
    // curl_easy_escape ignores its handle since libcurl 7.82, so a transfer-less caller may pass null.
    char* escaped = curl_easy_escape(static_cast<CURL*>(curl), bytes.data(), (int) bytes.size());
    if (escaped == nullptr)
        return {};
    juce::String result(escaped);
    curl_free(escaped);
    return result;
}

long HttpHelper::ResponseCode(void* curl)
{
    // Stays 0 when no response has been received yet; libcurl does not count that as an error.
    long code = 0;
    const CURLcode status = curl_easy_getinfo(static_cast<CURL*>(curl), CURLINFO_RESPONSE_CODE, &code);
    if (status != CURLE_OK)
        throw OrvaException(__FILE__, __LINE__, "Failed getting CURLINFO_RESPONSE_CODE with error %d: %s",
                            (int) status, curl_easy_strerror(status));
    return code;
}

juce::String HttpHelper::CleanUrl(juce::String& url)
{
    // Line breaks go first, so that two prefixes separated only by a break are joined and then
    // found. The search resumes at the same position because a replacement can form a new pair:
    // three prefixes in a row need two passes, each removing seven characters.
    url = url.removeCharacters("\r\n");
    const juce::String doubled = "http://http://";
    for (int at = url.indexOfIgnoreCase(doubled); at >= 0; at = url.indexOfIgnoreCase(at, doubled))
        url = url.replaceSection(at, doubled.length(), "http://");
    url = url.trim();
    // The caller's text stays modified even when the result is empty, as it is for an https URL.
    return url.startsWithIgnoreCase("http://") ? url : juce::String();
}
} // namespace oc
