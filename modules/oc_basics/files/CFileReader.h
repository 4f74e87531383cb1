#pragma once

#include <oc_basics/files/IFileReader.h>

namespace oc
{
/** The whole-stream operations of IFileReader built from Read, in chunks of 2048 bytes.

    Derived readers implement the positioning operations and Read.
*/
class CFileReader : public IFileReader
{
public:
    static constexpr size_t chunkSize = 2048;

    void ReadToEnd(std::vector<juce::uint8>& data) override;
    bool ReadToEnd(kt::ThreadWithCallQueue& thread, std::vector<juce::uint8>& data) override;
    void ReadToEnd(std::ostream& out) override;
    bool ReadToEnd(kt::ThreadWithCallQueue& thread, std::ostream& out) override;
    juce::String ReadString() override;
    juce::String ReadString(int maxBytes) override;
    bool ReadString(kt::ThreadWithCallQueue& thread, juce::String& text) override;
};
} // namespace oc
