#include <oc_basics/formats/GuardedJson.h>

#include <oc_basics/strings/StringUtils.h>

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace oc
{
namespace
{
bool isNumberChar(juce::juce_wchar c)
{
    return juce::CharacterFunctions::isDigit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

/** Whether the reader can take the number safely. It gathers the leading digits in a 64-bit integer
    before it looks for a fraction or an exponent, and gathers the exponent's digits in an int; the
    value must then be a finite double. The sign is not part of the token. */
bool numberInRange(const std::string& token)
{
    const auto leadingEnd = juce::jmin(token.find_first_not_of("0123456789"), token.size());
    long long leading = 0;
    if (leadingEnd > 0 && std::from_chars(token.data(), token.data() + leadingEnd, leading).ec ==
                              std::errc::result_out_of_range)
        return false;

    const auto exponentAt = token.find_first_of("eE");
    if (exponentAt == std::string::npos && token.find('.') == std::string::npos)
        return true;
    if (exponentAt != std::string::npos)
    {
        // The reader gathers the exponent in an int; nine significant digits always fit. Whether the
        // value then is a finite double is asked below.
        auto digits = token.substr(exponentAt + 1);
        if (!digits.empty() && (digits[0] == '+' || digits[0] == '-'))
            digits.erase(0, 1);
        digits = digits.substr(0, digits.find_first_not_of("0123456789"));
        const auto firstSignificant = digits.find_first_not_of('0');
        if (firstSignificant != std::string::npos && digits.size() - firstSignificant > 9)
            return false;
    }
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    errno = 0;
    const double value = strtod_l(token.c_str(), nullptr, cLocale);
    return !(errno == ERANGE && (value == HUGE_VAL || value == -HUGE_VAL));
}
} // namespace

juce::String GuardedJson::check(const juce::String& text)
{
    if (text.getNumBytesAsUTF8() > maxBytes)
        return "JSON text longer than " + juce::String((juce::int64) maxBytes) + " bytes";

    int depth = 0;
    juce::juce_wchar quote = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (quote != 0)
        {
            // The reader takes the character after a backslash whatever it is.
            if (c == '\\')
            {
                if (p.isEmpty())
                    break;
                ++p;
            }
            else if (c == quote)
                quote = 0;
            continue;
        }
        switch (c)
        {
            case '"':
            case '\'':
                quote = c;
                break;
            case '[':
            case '{':
                if (++depth > maxDepth)
                    return "JSON nested deeper than " + juce::String(maxDepth) + " levels";
                break;
            case ']':
            case '}':
                depth = juce::jmax(0, depth - 1);
                break;
            default:
                if (juce::CharacterFunctions::isDigit(c) || c == '-')
                {
                    std::string token;
                    if (c == '-')
                    {
                        p = p.findEndOfWhitespace(); // the reader allows blanks after a minus sign
                        // ...and takes whatever follows them as the first digit, so "-x" followed by
                        // digits would overflow its integer however short the digits are.
                        if (p.isEmpty() || !juce::CharacterFunctions::isDigit(*p))
                            return "JSON number without a digit after its sign";
                    }
                    else
                        token += (char) c;
                    while (!p.isEmpty() && isNumberChar(*p))
                        token += (char) p.getAndAdvance();
                    if (!numberInRange(token))
                        return "JSON number out of range: " + juce::String(token.substr(0, 40)) +
                               (token.size() > 40 ? "..." : "");
                }
                break;
        }
    }
    return {};
}

GuardedJson::Parsed GuardedJson::parse(const juce::String& text)
{
    Parsed parsed;
    if (auto refusal = check(text); refusal.isNotEmpty())
    {
        parsed.failure = std::move(refusal);
        parsed.refused = true;
        return parsed;
    }
    const auto result = juce::JSON::parse(text, parsed.value);
    if (result.failed())
    {
        parsed.value = juce::var();
        parsed.failure = result.getErrorMessage();
    }
    return parsed;
}

GuardedJson::Parsed GuardedJson::parseFile(const juce::File& file)
{
    if (file.getSize() > (juce::int64) maxBytes)
    {
        Parsed parsed;
        parsed.failure =
            file.getFullPathName() + " is larger than " + juce::String((juce::int64) maxBytes) + " bytes";
        parsed.refused = true;
        return parsed;
    }
    juce::MemoryBlock bytes;
    if (!file.existsAsFile() || !file.loadFileAsData(bytes))
    {
        Parsed parsed;
        parsed.failure = "Cannot read " + file.getFullPathName();
        return parsed;
    }
    return parse(StringUtils::textFromBytes(bytes.getData(), bytes.getSize()));
}
} // namespace oc
