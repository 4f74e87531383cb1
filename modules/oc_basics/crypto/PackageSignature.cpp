/*
 * Checks a file against an Ed25519 signature and a PEM public key. Verify tests the key first,
 * then the form of the signature, and only then maps the file, so a bad configuration is reported
 * without touching the file. Each failure sets its own message in error and returns false; on
 * success error is left as it was.
 */
#include <oc_basics/crypto/PackageSignature.h>

#include <oc_basics/crypto/Crypto.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace oc
{
namespace
{
constexpr size_t kSignatureLength = 64;

struct BioDeleter
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct KeyDeleter
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct DigestCtxDeleter
{
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

/** The raw signature bytes: as given when they are 64 bytes, else decoded from Base64 text. */
juce::MemoryBlock rawSignature(const juce::MemoryBlock& signature)
{
    // The size tells the two forms apart, because 64 bytes written as padded Base64 take 88
    // characters. Text that does not decode comes back empty and fails the length check in Verify.
    if (signature.getSize() == kSignatureLength)
        return signature;
    const auto text =
        juce::String::fromUTF8(static_cast<const char*>(signature.getData()), (int) signature.getSize())
            .trim();
    const auto decoded = Crypto::Base64Decode(text);
    return juce::MemoryBlock(decoded.data(), decoded.size());
}
} // namespace

bool PackageSignature::Verify(const juce::File& file, const juce::MemoryBlock& signature,
                              const juce::String& publicKeyPem, juce::String& error)
{
    const auto pem = publicKeyPem.trim().toStdString();
    if (pem.empty())
    {
        error = "No key to check update signatures is configured";
        return false;
    }
    // The BIO reads from pem without copying it, so pem must outlive it.
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.data(), (int) pem.size()));
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(
        bio != nullptr ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    // A PEM block can hold other kinds of key, such as RSA, which the one-pass check below is not
    // meant for.
    if (key == nullptr || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519)
    {
        error = "The key to check update signatures is not an Ed25519 public key";
        return false;
    }

    const auto raw = rawSignature(signature);
    if (raw.getSize() != kSignatureLength)
    {
        error = "The update has no valid signature";
        return false;
    }

    // Ed25519 signs the message in one pass, so the file is mapped rather than read into memory.
    juce::MemoryMappedFile mapped(file, juce::MemoryMappedFile::readOnly);
    // An empty file has nothing to map, so a null pointer counts as an error only when the file
    // has a size. The empty message is then checked through a pointer to a dummy byte with length
    // 0.
    if (file.getSize() > 0 && mapped.getData() == nullptr)
    {
        error = "The update cannot be read";
        return false;
    }
    static const unsigned char empty = 0;
    const auto* data =
        mapped.getData() != nullptr ? static_cast<const unsigned char*>(mapped.getData()) : &empty;

    std::unique_ptr<EVP_MD_CTX, DigestCtxDeleter> ctx(EVP_MD_CTX_new());
    // Ed25519 does its own hashing, so the digest argument must be null. The comparison with 1
    // matters: OpenSSL returns 0 for a mismatch and may return a negative value for other errors,
    // which would count as true.
    const bool valid = ctx != nullptr &&
                       EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
                       EVP_DigestVerify(ctx.get(), static_cast<const unsigned char*>(raw.getData()),
                                        raw.getSize(), data, mapped.getSize()) == 1;
    if (!valid)
        error = "The update's signature does not match";
    return valid;
}
} // namespace oc
