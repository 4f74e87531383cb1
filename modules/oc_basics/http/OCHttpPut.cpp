/*
 * Sends a reader's bytes as a PUT body and keeps the reply as text. The constructor fixes the
 * method and the announced size, and the hooks then clear the last result, feed libcurl, gather
 * reply bytes and decode them.
 */
#include <oc_basics/http/OCHttpPut.h>

#include <oc_basics/files/IFileReader.h>
#include <oc_basics/strings/StringUtils.h>

namespace oc
{
OCHttpPut::OCHttpPut(juce::ReferenceCountedObjectPtr<IFileReader> source)
    : OCHttpPut(nullptr, std::move(source))
{
}

OCHttpPut::OCHttpPut(kt::ThreadWithCallQueue* owner, juce::ReferenceCountedObjectPtr<IFileReader> source)
    : OCHttp(owner), reader(std::move(source))
{
    SetRequestMethod(ePUT);
    // A null reader announces zero bytes, and ReadImpl then returns 0, libcurl's end of body.
    SetPutRequestSize(reader != nullptr ? (long) reader->Length() : 0);
}

OCHttpPut::~OCHttpPut() = default;

void OCHttpPut::StartingImpl()
{
    success = false;
    body.reset();
    response.clear();
}

size_t OCHttpPut::ReadImpl(void* buffer, size_t size, size_t count)
{
    return reader != nullptr ? reader->Read(static_cast<uint8_t*>(buffer), size * count) : 0;
}

size_t OCHttpPut::WriteImpl(void* data, size_t size, size_t count)
{
    body.append(data, size * count);
    return size * count;
}

void OCHttpPut::FinishedImpl()
{
    response = StringUtils::textFromBytes(body.getData(), body.getSize());
    success = Result() == 0;
}
} // namespace oc
