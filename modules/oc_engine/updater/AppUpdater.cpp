/*
 * Orders version strings and derives a package's file name and signature address from its download
 * URL. A version is split into runs of digits, single dots and runs of other characters, and two
 * versions are compared token by token until one pair decides. The functions keep no state between
 * calls.
 */
#include <oc_engine/updater/AppUpdater.h>

#include <oc_basics/files/FileUtils.h>
#include <oc_basics/native/DesktopLauncher.h>
#include <oc_engine/updater/AppUpdaterImpl.h>

#include <climits>
#include <cstring>
#include <vector>

namespace oc
{
namespace
{
enum class TokenClass
{
    digit,
    dot,
    other
};

struct VersionToken
{
    TokenClass kind;
    juce::String text;
};

std::vector<VersionToken> tokenize(const juce::String& version)
{
    std::vector<VersionToken> tokens;
    auto p = version.getCharPointer();
    while (!p.isEmpty())
    {
        const auto start = p;
        if (*p == '.')
        {
            ++p;
            tokens.push_back({TokenClass::dot, "."});
            continue;
        }
        const bool digits = juce::CharacterFunctions::isDigit(*p);
        // A run ends at a dot or where digits and other text meet: 1.2b1 gives 1, dot, 2, b, 1.
        while (!p.isEmpty() && *p != '.' && juce::CharacterFunctions::isDigit(*p) == digits)
            ++p;
        tokens.push_back({digits ? TokenClass::digit : TokenClass::other, juce::String(start, p)});
    }
    return tokens;
}

/** The decimal value of a run of digits, held at the 32-bit maximum instead of wrapping. */
long long numberOf(const juce::String& digits)
{
    long long value = 0;
    for (auto c : digits)
    {
        value = value * 10 + (c - '0');
        // Checked after each digit, so value cannot overflow however long the run is; two runs
        // that both exceed the cap compare as equal.
        if (value > INT_MAX)
            return INT_MAX;
    }
    return value;
}

/** 1 when a is newer than b, -1 when older, 0 when equal. */
int compareVersions(const juce::String& a, const juce::String& b)
{
    const auto left = tokenize(a), right = tokenize(b);
    size_t i = 0;
    for (; i < left.size() && i < right.size(); ++i)
    {
        const auto& l = left[i];
        const auto& r = right[i];
        if (l.kind == r.kind)
        {
            if (l.kind == TokenClass::digit)
            {
                const auto x = numberOf(l.text), y = numberOf(r.text);
                if (x != y)
                    return x > y ? 1 : -1;
            }
            else if (l.kind == TokenClass::other)
            {
                const int c = std::strcmp(l.text.toRawUTF8(), r.text.toRawUTF8());
                if (c != 0)
                    return c > 0 ? 1 : -1;
            }
            continue;
        }
        // Text loses against a number or a dot: 1.b is older than 1.2.
        if (l.kind == TokenClass::other || r.kind == TokenClass::other)
            return l.kind == TokenClass::other ? -1 : 1;
        return l.kind == TokenClass::digit ? 1 : -1;
    }
    if (left.size() == right.size())
        return 0;
    // All shared tokens were equal, so the first extra one decides: 1.2b1 is older than 1.2
    // because b follows, 1.2.1 is newer because a dot follows.
    const bool leftLonger = left.size() > right.size();
    const auto& next = leftLonger ? left[i] : right[i];
    const int longerIsNewer = next.kind == TokenClass::other ? -1 : 1;
    return leftLonger ? longerIsNewer : -longerIsNewer;
}
} // namespace

IAppUpdater::Ptr AppUpdater::New()
{
    return new AppUpdaterImpl();
}

bool AppUpdater::isNewerVersion(const juce::String& offered, const juce::String& running)
{
    return compareVersions(offered, running) > 0;
}

juce::File AppUpdater::packageFileFor(const juce::String& downloadUrl, const juce::File& downloadFolder)
{
    // The query is cut first because it may contain slashes, which would spoil the search for the
    // last path segment.
    auto name = downloadUrl.upToFirstOccurrenceOf("?", false, false).upToFirstOccurrenceOf("#", false, false);
    name = name.fromLastOccurrenceOf("/", false, false);
    // Escapes are decoded before the name is made legal, so that a decoded slash passes through
    // LegalFileName too.
    name = FileUtils::LegalFileName(juce::URL::removeEscapeChars(name));
    // With an empty name the result would be the download folder itself.
    if (name.isEmpty())
        name = "update";
    return downloadFolder.getChildFile(name);
}

juce::String AppUpdater::signatureUrlFor(const juce::String& downloadUrl)
{
    const int query = downloadUrl.indexOfAnyOf("?#");
    if (query < 0)
        return downloadUrl + ".sig";
    // For example, pkg.zip?k=1 becomes pkg.zip.sig?k=1.
    return downloadUrl.substring(0, query) + ".sig" + downloadUrl.substring(query);
}

bool AppUpdater::showPackageToUser(const juce::File& package)
{
    return package.existsAsFile() && DesktopLauncher::openFolder(package.getParentDirectory());
}
} // namespace oc
