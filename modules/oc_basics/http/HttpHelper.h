#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace oc
{
/** The texts every transfer shares (user agents, the service URLs) and the form encoding.
    [[ any_thread ]] */
class HttpHelper
{
public:
    static juce::String UserAgentDefault();
    static juce::String UserAgentMacOSSafari();
    static juce::String UserAgentChrome();
    static juce::String UserAgentiOSiPhoneSafari();
    static juce::String UserAgentiOSiPadSafari();
    /** Sent to radio streams, the stream probe and station-directory downloads. */
    static juce::String UserAgentWinamp();

    /** The maker's web site without a trailing "/" (a setting): base of the web API, the updater and
        the station logos. */
    static juce::String HomePageUrl();
    /** The usage tracker's endpoint below the web site. */
    static juce::String PiwikUrl();
    /** Where crash reports go, below the web site. */
    static juce::String CrashReportUrl();
    /** A CA bundle that TLS peers are verified against in place of the system's (a setting; empty for
        the system store). */
    static juce::String CAFile();

    /** "key=value" pairs in key order joined by "&"; values are percent-encoded from their UTF-8 bytes
        (spaces as %20), keys are written as they are. curl may be null. */
    static juce::String PrepareParamString(void* curl, const std::map<juce::String, juce::String>& fields);
    /** Percent-encoding of the UTF-8 bytes: everything but A-Z a-z 0-9 - . _ ~ as %XX. */
    static juce::String UrlEncode(void* curl, const juce::String& text);
    /** CURLINFO_RESPONSE_CODE of a handle; throws OrvaException when libcurl cannot say. */
    static long ResponseCode(void* curl);
    /** Removes CR and LF, collapses a doubled "http://" prefix and trims, in place; returns the text when
        it is an http URL, else the empty text. */
    static juce::String CleanUrl(juce::String& url);
};
} // namespace oc
