/*
 * Splits paths into parts, cleans text into file names and finds names not yet in use. The
 * splitting functions work on text alone, whereas UniquifyPath looks at the disk and rebuilds the
 * path from their results.
 */
#include <oc_basics/files/FileUtils.h>
#include <oc_basics/strings/StringUtils.h>

#include <cinttypes>

namespace oc
{
juce::String FileUtils::BaseName(const juce::String& path)
{
    const int slash = path.lastIndexOfChar('/');
    const int dot = path.lastIndexOfChar('.');
    // Comparing the two positions keeps a dot in a folder name from counting: "/a.b/c" yields "c".
    // Without a slash the index is -1, so the name starts at 0.
    if (dot > slash)
        return path.substring(slash + 1, dot);
    return path.substring(slash + 1);
}

juce::String FileUtils::Extension(const juce::String& path)
{
    const int slash = path.lastIndexOfChar('/');
    const int dot = path.lastIndexOfChar('.');
    if (dot > slash)
        return path.substring(dot + 1);
    return {};
}

juce::String FileUtils::Filename(const juce::String& path)
{
    return path.substring(path.lastIndexOfChar('/') + 1);
}

juce::File FileUtils::UniquifyPath(const juce::String& path)
{
    const juce::File file(path);
    if (!file.exists())
        return file;

    const int slash = path.lastIndexOfChar('/');
    const auto folder = path.substring(0, slash + 1);
    const auto base = BaseName(path);
    const auto extension = Extension(path);
    for (int n = 1;; ++n)
    {
        // For an existing "/r/show.mp3" this tries "/r/show (1).mp3", then "/r/show (2).mp3". The
        // candidate is only looked up, not created.
        const juce::File candidate(folder + base + " (" + juce::String(n) + ")." + extension);
        if (!candidate.exists())
            return candidate;
    }
}

juce::String FileUtils::LegalFileName(const juce::String& text, int maxBytes)
{
    auto name = juce::File::createLegalFileName(StringUtils::singleLineText(text, false)).trim();
    // Names made only of dots would be read as folder references, so they become empty.
    if (name.containsOnly("."))
        return {};

    // Dropping whole characters keeps the UTF-8 valid: 254 bytes plus a two-byte character make
    // 256, which falls back to 254. The cut may expose a trailing space, hence the trimEnd
    // afterwards.
    while (name.getNumBytesAsUTF8() > (size_t) juce::jmax(0, maxBytes))
        name = name.dropLastCharacters(1);
    return name.trimEnd();
}

juce::String FileUtils::UniqueBaseName()
{
    const auto now = juce::Time::getCurrentTime();
    const auto threadId = reinterpret_cast<uintptr_t>(juce::Thread::getCurrentThreadId());
    // getMonth counts from 0, hence the + 1.
    return juce::String::formatted("%04d%02d%02d%02d%02d%02d%03d", now.getYear(), now.getMonth() + 1,
                                   now.getDayOfMonth(), now.getHours(), now.getMinutes(), now.getSeconds(),
                                   now.getMilliseconds()) +
           juce::String::formatted("0x%" PRIxPTR, threadId);
}
} // namespace oc
