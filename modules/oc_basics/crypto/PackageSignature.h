#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** Checks a detached Ed25519 signature over a whole file against a pinned public key.

    A downloaded package is trusted only when it was signed by the key the application was configured
    with: a digest that travels with the download proves nothing against whoever could change the
    download. [[ any_thread ]] */
class PackageSignature
{
public:
    /** True when signature (the 64 raw bytes, or their Base64 text) is a valid Ed25519 signature of
        the file's whole content under publicKeyPem ("-----BEGIN PUBLIC KEY-----" text). Otherwise false,
        with a reason fit for the user and the log in error. */
    static bool Verify(const juce::File& file, const juce::MemoryBlock& signature,
                       const juce::String& publicKeyPem, juce::String& error);
};
} // namespace oc
