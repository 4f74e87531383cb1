#pragma once

#include <oc_basics/db/Database.h>
#include <oc_basics/settings/ICredentialStore.h>

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

namespace oc::detail
{
/** A value that is copied out and replaced under a small lock, for texts and files that several
    threads read while one replaces them. */
template <typename T>
class Locked
{
public:
    Locked() = default;
    explicit Locked(T initial) : value(std::move(initial)) {}

    T get() const
    {
        const juce::SpinLock::ScopedLockType guard(lock);
        return value;
    }

    void set(T newValue)
    {
        const juce::SpinLock::ScopedLockType guard(lock);
        std::swap(value, newValue); // the old value is released outside the lock
    }

private:
    mutable juce::SpinLock lock;
    T value{};
};

/** One persisted setting: its key, how it is read from and written to the settings, and its value
    as text for tools. */
class Setting
{
public:
    explicit Setting(const char* k) : key(k) {}
    virtual ~Setting() = default;

    virtual void load(Database& db, ICredentialStore& credentials) = 0;
    virtual void save(Database& db, ICredentialStore& credentials) = 0;
    virtual juce::String toText() const = 0;
    virtual void fromText(const juce::String& text) = 0;
    virtual bool isSecret() const { return false; }

    const char* const key;
};

/** Numbers and flags: read and written whole, without a lock. Stored is the type the row holds. */
template <typename T, typename Stored>
class AtomicSetting : public Setting
{
public:
    AtomicSetting(const char* k, T initial) : Setting(k), value(initial) {}

    T get() const { return value.load(std::memory_order_relaxed); }
    void set(T v) { value.store(v, std::memory_order_relaxed); }

    void load(Database& db, ICredentialStore&) override
    {
        Stored stored = (Stored) get();
        if (db.GetProperty(key, stored))
            set((T) stored);
    }

    void save(Database& db, ICredentialStore&) override { db.Store(key, (Stored) get()); }

    juce::String toText() const override
    {
        if constexpr (std::is_same_v<T, bool>)
            return get() ? "1" : "0";
        else
            return juce::String(get());
    }

    void fromText(const juce::String& text) override
    {
        if constexpr (std::is_same_v<T, bool>)
            set(text.trim() == "true" || text.getLargeIntValue() > 0);
        else if constexpr (std::is_floating_point_v<T>)
            set((T) text.getDoubleValue());
        else
            set((T) text.getLargeIntValue());
    }

private:
    std::atomic<T> value;
};

using BoolSetting = AtomicSetting<bool, bool>;
using IntSetting = AtomicSetting<int, int>;
using Int64Setting = AtomicSetting<long long, long long>;
using RealSetting = AtomicSetting<double, double>;

/** A time kept as whole Unix seconds in the row and as milliseconds in memory. */
class TimeSetting : public Setting
{
public:
    explicit TimeSetting(const char* k) : Setting(k) {}

    juce::Time get() const { return juce::Time(millis.load()); }
    void set(const juce::Time& t) { millis.store(t.toMilliseconds()); }

    /** The time, with a never-set 0 replaced by now the first time it is asked for. */
    juce::Time getOrSetNow()
    {
        auto current = millis.load();
        if (current == 0)
        {
            const auto now =
                Database::FromEpochTime(Database::ToEpoch(juce::Time::getCurrentTime())).toMilliseconds();
            if (millis.compare_exchange_strong(current, now))
                current = now;
        }
        return juce::Time(current);
    }

    void load(Database& db, ICredentialStore&) override
    {
        long long seconds = 0;
        if (db.GetProperty(key, seconds))
            set(Database::FromEpochTime(seconds));
    }

    void save(Database& db, ICredentialStore&) override { db.Store(key, Database::ToEpoch(get())); }

    juce::String toText() const override { return juce::String(Database::ToEpoch(get())); }
    void fromText(const juce::String& text) override
    {
        set(Database::FromEpochTime(text.getLargeIntValue()));
    }

private:
    std::atomic<juce::int64> millis{0};
};

/** A text setting. Plain ones are always written; deployment values only while they differ from their
    default; secret ones live in the credential store, and their row goes once the store has them. */
class TextSetting : public Setting
{
public:
    enum Kind
    {
        plain,
        secret,
        deployment,
        secretDeployment
    };

    TextSetting(const char* k, const char* initial, Kind kind = plain)
        : Setting(k), defaultValue(juce::String::fromUTF8(initial)), value(defaultValue), kind(kind)
    {
    }

    juce::String get() const { return value.get(); }
    void set(const juce::String& v) { value.set(v); }

    void load(Database& db, ICredentialStore& credentials) override
    {
        auto text = get();
        if ((isSecret() && credentials.load(key, text)) || db.GetProperty(key, text))
            set(text);
    }

    void save(Database& db, ICredentialStore& credentials) override
    {
        const auto text = get();
        const bool isDefault = text == defaultValue;
        if (isSecret())
        {
            const bool kept =
                (text.isEmpty() || isDefault) ? credentials.remove(key) : credentials.store(key, text);
            if (kept)
                db.Delete(key);
        }
        else if (kind == deployment && isDefault)
            db.Delete(key);
        else
            db.Store(key, text);
    }

    juce::String toText() const override { return get(); }
    void fromText(const juce::String& text) override { set(text); }
    bool isSecret() const override { return kind == secret || kind == secretDeployment; }

private:
    const juce::String defaultValue;
    Locked<juce::String> value;
    const Kind kind;
};

/** A folder stored as its full path while it differs from its default folder; no row otherwise. */
class FolderSetting : public Setting
{
public:
    FolderSetting(const char* k, std::function<juce::File()> defaultFolderFn)
        : Setting(k), defaultFolder(std::move(defaultFolderFn))
    {
    }

    /** The folder; the default while none was chosen or loaded. */
    juce::File get() const
    {
        const auto chosen = folder.get();
        return chosen != juce::File() ? chosen : defaultFolder();
    }
    void set(const juce::File& f) { folder.set(f); }

    void load(Database& db, ICredentialStore&) override
    {
        juce::String path;
        db.GetProperty(key, path);
        set(path.isNotEmpty() && juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File());
    }

    void save(Database& db, ICredentialStore&) override
    {
        const auto current = get();
        if (current == defaultFolder())
            db.Delete(key);
        else
            db.Store(key, current.getFullPathName());
    }

    juce::String toText() const override { return get().getFullPathName(); }
    void fromText(const juce::String& text) override
    {
        set(juce::File::isAbsolutePath(text) ? juce::File(text) : juce::File());
    }

private:
    std::function<juce::File()> defaultFolder;
    Locked<juce::File> folder;
};
} // namespace oc::detail
