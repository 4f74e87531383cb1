/*
 * Times the signing of one Dropbox request and nothing else. The URL and the parameters are built
 * once before the loop, then each iteration signs the same GET request with the same two secrets.
 * Nonce and timestamp are fixed strings, so the work is identical each time, and no request is
 * sent.
 */
#include <oc_core/webservices/dropbox/DropboxAPI.h>

#include <benchmark/benchmark.h>

namespace
{
// One request signature as a sync pass makes it: a listing with its parameters and the OAuth fields.
void BM_DropboxSignature(benchmark::State& state)
{
    // Listed in name order, the order in which OAuth 1.0 signs parameters. There is no
    // oauth_signature entry, since that is the value being computed.
    const oc::DropboxAPI::Params params{{"file_limit", "10000"},
                                        {"hash", "0123456789abcdef0123456789abcdef"},
                                        {"include_deleted", "true"},
                                        {"list", "true"},
                                        {"locale", "en"},
                                        {"oauth_consumer_key", "ab12cd34ef56gh7"},
                                        {"oauth_nonce", "Nonce_0123456789"},
                                        {"oauth_signature_method", "HMAC-SHA1"},
                                        {"oauth_timestamp", "1300000000"},
                                        {"oauth_token", "tok3n"},
                                        {"oauth_version", "1.0"}};
    const auto url = oc::DropboxAPI::BuildUrl("https://api.example.test/1/metadata/sandbox", "/");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            oc::DropboxAPI::GenerateSignature("GET", url, params, "s3cr3tk3y0000ab", "t0k3ns3cr3t"));
}
BENCHMARK(BM_DropboxSignature)->Unit(benchmark::kMicrosecond);
} // namespace
