/*
 * Stores credentials in the desktop's secret service through libsecret and falls back to memory
 * for the session. Each operation goes to the service only while the available flag is set; the
 * first error clears the flag, and nothing here sets it again. From then on the object works from
 * session memory alone. The flag is atomic, so it can be read and cleared from several threads.
 */
#include <oc_basics/settings/ICredentialStore.h>
#include <oc_basics/settings/MemoryCredentialStore.h>
#include <oc_basics/tracer/CTracer.h>

#include <libsecret/secret.h>

#include <atomic>
#include <cstdlib>

namespace oc
{
namespace
{
// libsecret finds items by schema name and attributes, so changing either here would leave items
// stored earlier unfound. The zeroed rest of the struct ends the attribute list.
const SecretSchema* orvaneSchema()
{
    static const SecretSchema schema = []
    {
        SecretSchema s{};
        s.name = ORVANE_APP_ID ".credentials";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

/** The freedesktop Secret Service (GNOME Keyring, KWallet) through libsecret. While no service answers,
    values are kept in memory for the session only, and a warning names the key but never the value. */
class SecretServiceCredentialStore : public ICredentialStore
{
public:
    SecretServiceCredentialStore()
    {
        // Without a session bus, libsecret would try to start one; there is no service to reach then.
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        available = bus != nullptr && *bus != 0;
    }

    bool load(const juce::String& key, juce::String& value) override
    {
        // The session copy comes first, because a value lands there when the service did not take
        // it.
        if (session.load(key, value))
            return true;
        if (!available)
            return false;
        GError* error = nullptr;
        gchar* secret =
            secret_password_lookup_sync(orvaneSchema(), nullptr, &error, "key", key.toRawUTF8(), nullptr);
        if (error != nullptr)
        {
            unavailable(key, error);
            return false;
        }
        // Null without an error means the service has no such item, so the service stays in use.
        if (secret == nullptr)
            return false;
        value = juce::String::fromUTF8(secret);
        // libsecret's own release function wipes the memory before freeing it; the text was copied
        // out above.
        secret_password_free(secret);
        return true;
    }

    bool store(const juce::String& key, const juce::String& value) override
    {
        if (available)
        {
            GError* error = nullptr;
            const auto label = juce::String(ORVANE_APP_ID) + " " + key;
            const bool stored = secret_password_store_sync(orvaneSchema(), SECRET_COLLECTION_DEFAULT,
                                                           label.toRawUTF8(), value.toRawUTF8(), nullptr,
                                                           &error, "key", key.toRawUTF8(), nullptr);
            if (error == nullptr && stored)
            {
                // load asks the session first, so a copy left there would hide the value just
                // stored.
                session.remove(key);
                return true;
            }
            unavailable(key, error);
        }
        session.store(key, value);
        CTracer::Instance().Write(
            CTracer::WARNING, "No secret store available: %s is kept for this session only", key.toRawUTF8());
        // False means the value was not saved for good, though load still finds it in this
        // session.
        return false;
    }

    bool remove(const juce::String& key) override
    {
        session.remove(key);
        if (!available)
            return false;
        GError* error = nullptr;
        // The call's own result is ignored: a key the service did not hold counts as removed, and
        // only an error counts as failure.
        secret_password_clear_sync(orvaneSchema(), nullptr, &error, "key", key.toRawUTF8(), nullptr);
        if (error != nullptr)
        {
            unavailable(key, error);
            return false;
        }
        return true;
    }

private:
    // Takes ownership of the error and frees it, so callers must not use it afterwards. A null
    // error is allowed, for a store that failed without giving a reason.
    void unavailable(const juce::String& key, GError* error)
    {
        CTracer::Instance().Write(CTracer::WARNING, "Secret store failed for %s: %s", key.toRawUTF8(),
                                  error != nullptr ? error->message : "unknown error");
        if (error != nullptr)
            g_error_free(error);
        available = false;
    }

    std::atomic<bool> available{false};
    MemoryCredentialStore session;
};
} // namespace

std::unique_ptr<ICredentialStore> ICredentialStore::createDefault()
{
    return std::make_unique<SecretServiceCredentialStore>();
}
} // namespace oc
