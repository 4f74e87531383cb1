/*
 * Gathers an answer in memory under an optional size limit. The start hook clears the last result,
 * the write hook appends or refuses each chunk, and the finish hook decodes the whole and settles
 * success.
 */
#include <oc_basics/http/OCHttpRequest.h>

#include <oc_basics/strings/StringUtils.h>

#include <curl/curl.h>

namespace oc
{
OCHttpRequest::OCHttpRequest(int maxSize) : OCHttpRequest(nullptr, maxSize)
{
}

OCHttpRequest::OCHttpRequest(kt::ThreadWithCallQueue* owner, int maxSize)
    : OCHttp(owner), maximumSize(maxSize)
{
}

void OCHttpRequest::StartingImpl()
{
    received = 0;
    overflow = false;
    success = false;
    body.reset();
    response.clear();
}

size_t OCHttpRequest::ReadImpl(void*, size_t, size_t)
{
    return CURL_READFUNC_ABORT;
}

size_t OCHttpRequest::WriteImpl(void* data, size_t size, size_t count)
{
    const size_t bytes = size * count;
    if (maximumSize > 0)
    {
        // Summed in 64 bits so it cannot wrap: with limit 10 and 8 received, 2 bytes pass and 3
        // overflow.
        if ((int64_t) received + (int64_t) bytes > (int64_t) maximumSize)
        {
            overflow = true;
            return bytes + 1;
        }
        received += (int) bytes;
    }
    body.append(data, bytes);
    return bytes;
}

void OCHttpRequest::FinishedImpl()
{
    response = StringUtils::textFromBytes(body.getData(), body.getSize());
    success = !overflow && Result() == 0;
}
} // namespace oc
