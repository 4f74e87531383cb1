/*
 * Holds the application's settings in one shared object: typed values in memory, the settings
 * table behind them and a credential store for secrets. Init opens the database and must come
 * before Load, Save, UpgradeDB, DBVersion and setCurrentTrackSource, which throw without it; the
 * plain accessors work on the values in memory and need no database. Load and Save walk two lists
 * of settings under dbLock, and lookups by key text use a map of the same objects. A changed value
 * reaches the database with the next Save. Close drops the object, and the next accessor call
 * makes a new one with the defaults.
 */
#include <oc_basics/settings/Options.h>

#include <oc_basics/db/Transaction.h>
#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/PlatformFolders.h>
#include <oc_basics/settings/detail/OptionSettings.h>
#include <oc_basics/tracer/CTracer.h>

#include <kt_concurrent/listeners/Listeners.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace oc
{
using namespace detail;

// All state behind the static Options functions. Each setting member is built with its key and,
// for most types, a default; registerAll then puts pointers to the members into the lists and the
// map. The object must therefore stay at one address, which is why it is made by make_shared and
// handed around as a shared_ptr.
struct Options::Impl
{
    Impl()
    {
        // The default function of StorageDirectory reads this member, so it needs a folder even
        // when Init has not run yet.
        dataFolder.set(PlatformFolders::dataFolder());
        // Called from the constructor body, when the setting members already exist, because it
        // takes their addresses and reads their keys.
        registerAll();
    }

    // Identity and files.
    Locked<juce::String> appId, appVersion, appBuild;
    // These are read and replaced one at a time without dbLock; logFile and databaseFile stay the
    // empty file until Init or a setter fills them.
    Locked<juce::File> dataFolder, logFile, databaseFile;

    // The settings connection and the credential store; every use holds dbLock.
    std::mutex dbLock;
    // Null until Init has opened the file; requireDatabase turns that state into an exception.
    Database::Ptr database;
    // Null until setCredentialStore supplies a store or the first Load or Save asks for the
    // platform's own.
    std::unique_ptr<ICredentialStore> credentials;

    // The listeners belong to this object, so those added before a Close are not known to the Impl
    // that a later call creates.
    kt::Listeners<Options::Listener> listeners;

    // Settings, named after their keys.
    TextSetting Lang{"Lang", "en"};
    // The four CurrentTrackSource settings are loaded with the rest but are not in the order of
    // Save. setCurrentTrackSource writes them under the same keys, spelled out there as literals,
    // so a renamed key must change in both places.
    Int64Setting CurrentTrackSourceID{"CurrentTrackSourceID", 0};
    IntSetting CurrentTrackSourceKind{"CurrentTrackSourceKind", 0};
    BoolSetting CurrentTrackSourceLive{"CurrentTrackSourceLive", false};
    BoolSetting CurrentTrackSourceSplitStream{"CurrentTrackSourceSplitStream", false};
    // Kept as a double although the public accessors use float; the conversion is done there.
    RealSetting Volume{"Volume", 0.75};
    TextSetting AudioDeviceState{"AudioDeviceState", ""};
    BoolSetting CredentialsSupplied{"CredentialsSupplied", false};
    BoolSetting AlwaysScanMedia{"AlwaysScanMedia", false};
    BoolSetting AlwaysSearchArtist{"AlwaysSearchArtist", false};
    BoolSetting DumpSearchWindows{"DumpSearchWindows", false};
    BoolSetting DumpRadioStreams{"DumpRadioStreams", false};
    BoolSetting LastFMScrobble{"LastFMScrobble", false};
    BoolSetting LastFMNowPlaying{"LastFMNowPlaying", false};
    BoolSetting LastFMSubscriber{"LastFMSubscriber", false};
    TextSetting Username{"Username", ""};
    // The secret mark is for values that belong in the credential store rather than the settings
    // table; isSecretKey tells callers which keys carry such a mark.
    TextSetting Password{"Password", "", TextSetting::secret};
    TextSetting LastFMUsername{"LastFMUsername", ""};
    TextSetting LastFMPassword{"LastFMPassword", "", TextSetting::secret};
    TextSetting LastFMSession{"LastFMSession", "", TextSetting::secret};
    // The defaults 100 and 50, with the 10 of MinimumNowPlayingHistory, are the third entry of
    // getPlaylistSizeSettings, so a fresh installation matches one of the offered choices.
    IntSetting MaximumNowPlayingCount{"MaximumNowPlayingCount", 100};
    IntSetting MinimumNowPlayingCount{"MinimumNowPlayingCount", 50};
    BoolSetting RemoveShortMedias{"RemoveShortMedias", true};
    IntSetting MinimumMediaLength{"MinimumMediaLength", 90};
    BoolSetting RemovePartialMedias{"RemovePartialMedias", true};
    BoolSetting ReconnectRadiosOnError{"ReconnectRadiosOnError", true};
    BoolSetting WifiRecordingOnly{"WifiRecordingOnly", true};
    IntSetting RecordingMode{"RecordingMode", 0};
    IntSetting MinimumNowPlayingHistory{"MinimumNowPlayingHistory", 10};
    BoolSetting DontShowLockScreen{"DontShowLockScreen", false};
    BoolSetting ShowMultipleRadiosAdvice{"ShowMultipleRadiosAdvice", true};
    BoolSetting ShowPlaylistHelp{"ShowPlaylistHelp", true};
    TextSetting WindowState{"WindowState", ""};
    // The default is a function instead of a value, because the folder has to be found at run
    // time.
    FolderSetting ExportFolder{"ExportFolder", [] { return PlatformFolders::defaultExportFolder(); }};
    // The function reads dataFolder when it is called, so its answer follows a later change by
    // Init or AppDataDirectory. The captured this ties it to the one Impl it belongs to.
    FolderSetting StorageDirectory{"StorageDirectory", [this] { return dataFolder.get(); }};
    BoolSetting MoveStorage{"MoveStorage", false};
    // This is 750 MB in bytes (750 * 1048576), so the default is one of the choices in
    // getMinimumRemainingStorageValues.
    Int64Setting MinimumRemainingStorage{"MinimumRemainingStorage", 786432000LL};
    BoolSetting DidRunOnce{"DidRunOnce", false};
    BoolSetting ShowStatusBar{"ShowStatusBar", false};
    BoolSetting ShowTrayIcon{"ShowTrayIcon", false};
    // On by default because the tray icon is off by default; Load enforces that at least one of
    // the two is shown.
    BoolSetting ShowIconInDock{"ShowIconInDock", true};
    BoolSetting ShowAlbumArtInNowPlaying{"ShowAlbumArtInNowPlaying", true};
    BoolSetting ShowPlaceholdersForMissingAlbumCovers{"ShowPlaceholdersForMissingAlbumCovers", false};
    BoolSetting NoDuplicatesInPlaylists{"NoDuplicatesInPlaylists", false};
    BoolSetting ShowNotifications{"ShowNotifications", false};
    RealSetting TrimZoomFactor{"TrimZoomFactor", 0.5};
    BoolSetting ResumePlaybackOnStartup{"ResumePlaybackOnStartup", false};
    TextSetting TrackVisitorID{"TrackVisitorID", ""};
    IntSetting RadioListsLength{"RadioListsLength", 10};
    BoolSetting ExportToiTunes{"ExportToiTunes", true};
    // Load repeats this default as a literal for the case of an empty stored name, so the two must
    // be changed together.
    TextSetting ExportToiTunesPlaylist{"ExportToiTunesPlaylist", "Orvane"};
    BoolSetting ExportToFolder{"ExportToFolder", true};
    IntSetting ExportFilenameTemplate{"ExportFilenameTemplate", 0};
    BoolSetting AddID3Tag{"AddID3Tag", true};
    BoolSetting AddAlbumCoverToID3Tag{"AddAlbumCoverToID3Tag", true};
    TimeSetting TrackFirstVisitTimestamp{"TrackFirstVisitTimestamp"};
    TimeSetting TrackLastVisitTimestamp{"TrackLastVisitTimestamp"};
    IntSetting TrackTotalNumberOfVisits{"TrackTotalNumberOfVisits", 0};
    BoolSetting DynamicReplayGainAdjustment{"DynamicReplayGainAdjustment", true};
    TimeSetting LastUpdateCheckTime{"LastUpdateCheckTime"};
    TextSetting SkipThisVersion{"SkipThisVersion", ""};
    TextSetting DropboxAccessToken{"DropboxAccessToken", "", TextSetting::secret};
    TextSetting DropboxAccessTokenSecret{"DropboxAccessTokenSecret", "", TextSetting::secret};
    TextSetting SoundCloudAccessToken{"SoundCloudAccessToken", "", TextSetting::secret};
    TextSetting SoundCloudAccessTokenSecret{"SoundCloudAccessTokenSecret", "", TextSetting::secret};

    // Deployment values.
    TextSetting HomePageUrl{"HomePageUrl", "", TextSetting::deployment};
    // When this or CrashReportUrl is empty, the accessor builds an address from HomePageUrl; an
    // empty ProductWebsiteUrl gives HomePageUrl itself.
    TextSetting PiwikUrl{"PiwikUrl", "", TextSetting::deployment};
    TextSetting CrashReportUrl{"CrashReportUrl", "", TextSetting::deployment};
    TextSetting WebApiAesKey{"WebApiAesKey", "90817263549081726354908172635490",
                             TextSetting::secretDeployment};
    TextSetting WebApiAesIV{"WebApiAesIV", "9081726354918273", TextSetting::secretDeployment};
    TextSetting PiwikReleaseToken{"PiwikReleaseToken", "", TextSetting::secretDeployment};
    TextSetting PiwikDevelopmentToken{"PiwikDevelopmentToken", "", TextSetting::secretDeployment};
    TextSetting PiwikReleasePageBase{"PiwikReleasePageBase", "", TextSetting::deployment};
    TextSetting PiwikDevelopmentPageBase{"PiwikDevelopmentPageBase", "", TextSetting::deployment};
    TextSetting ReleaseBundleIdentifier1{"ReleaseBundleIdentifier1", "", TextSetting::deployment};
    TextSetting ReleaseBundleIdentifier2{"ReleaseBundleIdentifier2", "", TextSetting::deployment};
    TextSetting MusicBrainzUrl{"MusicBrainzUrl", "https://musicbrainz.org/ws/2/", TextSetting::deployment};
    TextSetting AmazonAccessKeyID{"AmazonAccessKeyID", "", TextSetting::deployment};
    TextSetting AmazonSecretKey{"AmazonSecretKey", "", TextSetting::secretDeployment};
    TextSetting AmazonAssociateTag{"AmazonAssociateTag", "", TextSetting::deployment};
    // Host and web site have one setting for each of the two domains; the accessors choose between
    // them by their domain argument, so another domain needs a new setting and a new case there.
    TextSetting AmazonEndpointHost_com{"AmazonEndpointHost_com", "webservices.amazon.com",
                                       TextSetting::deployment};
    TextSetting AmazonEndpointHost_de{"AmazonEndpointHost_de", "webservices.amazon.de",
                                      TextSetting::deployment};
    TextSetting AmazonWebSite_com{"AmazonWebSite_com", "www.amazon.com", TextSetting::deployment};
    TextSetting AmazonWebSite_de{"AmazonWebSite_de", "www.amazon.de", TextSetting::deployment};
    TextSetting SupportEmail{"SupportEmail", "", TextSetting::deployment};
    TextSetting ProductWebsiteUrl{"ProductWebsiteUrl", "", TextSetting::deployment};
    TextSetting UpdatePublicKey{"UpdatePublicKey", "", TextSetting::deployment};
    TextSetting ShoutcastDirectoryUrl{"ShoutcastDirectoryUrl", "", TextSetting::deployment};
    // The mobile layer's outside services: nothing is asked of them until these are configured.
    TextSetting DropboxApiUrl{"DropboxApiUrl", "", TextSetting::deployment};
    TextSetting DropboxContentUrl{"DropboxContentUrl", "", TextSetting::deployment};
    TextSetting DropboxWebUrl{"DropboxWebUrl", "", TextSetting::deployment};
    TextSetting DropboxAppKey{"DropboxAppKey", "", TextSetting::deployment};
    TextSetting DropboxAppSecret{"DropboxAppSecret", "", TextSetting::secretDeployment};
    TextSetting FacebookGraphUrl{"FacebookGraphUrl", "", TextSetting::deployment};
    TextSetting FacebookAppID{"FacebookAppID", "", TextSetting::deployment};
    TextSetting FacebookAppSecret{"FacebookAppSecret", "", TextSetting::secretDeployment};
    TextSetting SoundCloudWebUrl{"SoundCloudWebUrl", "", TextSetting::deployment};
    TextSetting SoundCloudClientID{"SoundCloudClientID", "", TextSetting::deployment};
    TextSetting SoundCloudClientSecret{"SoundCloudClientSecret", "", TextSetting::secretDeployment};
    TextSetting ITunesSearchUrl{"ITunesSearchUrl", "", TextSetting::deployment};

    // Held in memory only.
    Locked<juce::String> FacebookAccessToken, FacebookAppAccessToken;

    // Pointers to the members above, not owned. The lists and the map are filled once by
    // registerAll and not changed afterwards, which is why key lookups read the map without a
    // lock.
    std::vector<Setting*> loadOrder;
    // Holds the same settings as loadOrder in another order, less the four CurrentTrackSource
    // ones.
    std::vector<Setting*> saveOrder;
    // Serves the lookups by key text and, inside registerAll, turns the names in saveKeys into
    // pointers.
    std::map<juce::String, Setting*> byKey;

    // Makes the platform's store only when one is needed, so a store given to setCredentialStore
    // beforehand is used instead and the default is not created. The caller must hold dbLock,
    // because the check and the creation are not guarded here.
    ICredentialStore& credentialStore()
    {
        if (credentials == nullptr)
            credentials = ICredentialStore::createDefault();
        return *credentials;
    }

    // The singleton, made on first use and dropped by Close. Each accessor holds it for the length of its
    // call, so a thread still reading a setting while another closes the store never meets freed memory.
    // The holder is never destroyed, so a store that was not closed is left to the process exit as
    // before, rather than torn down after statics that its connection and listeners use.
    static inline std::mutex instanceLock;
    static std::atomic<std::shared_ptr<Impl>>& instance()
    {
        // A function-local static is initialised once, even when several threads make the first
        // call together, so all of them get the same holder.
        static auto* holder = new std::atomic<std::shared_ptr<Impl>>();
        return *holder;
    }

    // Gives the open database or throws, so that callers need no null check. The caller must hold
    // dbLock for as long as it uses the reference, since Init replaces the pointer under that
    // lock.
    Database& requireDatabase()
    {
        if (database == nullptr)
            throw OrvaException(__FILE__, __LINE__, "The settings are not open");
        return *database;
    }

private:
    // Fills the three containers in steps that depend on each other: the general settings go into
    // loadOrder, the map is built from them, saveKeys is looked up in the map, and the deployment
    // values are then added to all three. A new general setting has to be entered in both lists
    // here; one that is missing from saveKeys would be loaded but not written by Save.
    void registerAll()
    {
        // This order is also what persistedKeys returns, with the deployment values after it.
        loadOrder = {&Lang,
                     &CurrentTrackSourceID,
                     &CurrentTrackSourceKind,
                     &CurrentTrackSourceLive,
                     &CurrentTrackSourceSplitStream,
                     &Volume,
                     &AudioDeviceState,
                     &CredentialsSupplied,
                     &AlwaysScanMedia,
                     &AlwaysSearchArtist,
                     &DumpSearchWindows,
                     &DumpRadioStreams,
                     &LastFMScrobble,
                     &LastFMNowPlaying,
                     &LastFMSubscriber,
                     &Username,
                     &Password,
                     &LastFMUsername,
                     &LastFMPassword,
                     &LastFMSession,
                     &MaximumNowPlayingCount,
                     &MinimumNowPlayingCount,
                     &RemoveShortMedias,
                     &MinimumMediaLength,
                     &RemovePartialMedias,
                     &ReconnectRadiosOnError,
                     &WifiRecordingOnly,
                     &RecordingMode,
                     &MinimumNowPlayingHistory,
                     &DontShowLockScreen,
                     &ShowMultipleRadiosAdvice,
                     &ShowPlaylistHelp,
                     &WindowState,
                     &ExportFolder,
                     &StorageDirectory,
                     &MoveStorage,
                     &MinimumRemainingStorage,
                     &DidRunOnce,
                     &ShowStatusBar,
                     &ShowTrayIcon,
                     &ShowIconInDock,
                     &ShowAlbumArtInNowPlaying,
                     &ShowPlaceholdersForMissingAlbumCovers,
                     &NoDuplicatesInPlaylists,
                     &ShowNotifications,
                     &TrimZoomFactor,
                     &ResumePlaybackOnStartup,
                     &TrackVisitorID,
                     &RadioListsLength,
                     &ExportToiTunes,
                     &ExportToiTunesPlaylist,
                     &ExportToFolder,
                     &ExportFilenameTemplate,
                     &AddID3Tag,
                     &AddAlbumCoverToID3Tag,
                     &TrackFirstVisitTimestamp,
                     &TrackLastVisitTimestamp,
                     &TrackTotalNumberOfVisits,
                     &DynamicReplayGainAdjustment,
                     &LastUpdateCheckTime,
                     &SkipThisVersion,
                     &DropboxAccessToken,
                     &DropboxAccessTokenSecret,
                     &SoundCloudAccessToken,
                     &SoundCloudAccessTokenSecret};

        // One list is enough for these, because they are loaded and saved in the same order.
        const std::vector<Setting*> deploymentValues{&HomePageUrl,
                                                     &PiwikUrl,
                                                     &CrashReportUrl,
                                                     &WebApiAesKey,
                                                     &WebApiAesIV,
                                                     &PiwikReleaseToken,
                                                     &PiwikDevelopmentToken,
                                                     &PiwikReleasePageBase,
                                                     &PiwikDevelopmentPageBase,
                                                     &ReleaseBundleIdentifier1,
                                                     &ReleaseBundleIdentifier2,
                                                     &MusicBrainzUrl,
                                                     &AmazonAccessKeyID,
                                                     &AmazonSecretKey,
                                                     &AmazonAssociateTag,
                                                     &AmazonEndpointHost_com,
                                                     &AmazonEndpointHost_de,
                                                     &AmazonWebSite_com,
                                                     &AmazonWebSite_de,
                                                     &SupportEmail,
                                                     &ProductWebsiteUrl,
                                                     &UpdatePublicKey,
                                                     &ShoutcastDirectoryUrl,
                                                     &DropboxApiUrl,
                                                     &DropboxContentUrl,
                                                     &DropboxWebUrl,
                                                     &DropboxAppKey,
                                                     &DropboxAppSecret,
                                                     &FacebookGraphUrl,
                                                     &FacebookAppID,
                                                     &FacebookAppSecret,
                                                     &SoundCloudWebUrl,
                                                     &SoundCloudClientID,
                                                     &SoundCloudClientSecret,
                                                     &ITunesSearchUrl};

        // The map has to be complete before saveKeys is resolved below. Keys must differ: a second
        // setting with the same key would take the place of the first in the map, and lookups
        // would no longer reach the first.
        for (auto* setting : loadOrder)
            byKey[setting->key] = setting;

        // The order in which Save writes; the current track source is written by setCurrentTrackSource.
        const char* const saveKeys[] = {"Lang",
                                        "Volume",
                                        "AudioDeviceState",
                                        "CredentialsSupplied",
                                        "AlwaysScanMedia",
                                        "AlwaysSearchArtist",
                                        "DumpSearchWindows",
                                        "DumpRadioStreams",
                                        "LastFMScrobble",
                                        "LastFMNowPlaying",
                                        "LastFMSubscriber",
                                        "Username",
                                        "Password",
                                        "LastFMUsername",
                                        "LastFMPassword",
                                        "LastFMSession",
                                        "MaximumNowPlayingCount",
                                        "MinimumNowPlayingCount",
                                        "MinimumRemainingStorage",
                                        "RemoveShortMedias",
                                        "MinimumMediaLength",
                                        "RemovePartialMedias",
                                        "ReconnectRadiosOnError",
                                        "WifiRecordingOnly",
                                        "RecordingMode",
                                        "MinimumNowPlayingHistory",
                                        "DontShowLockScreen",
                                        "ShowMultipleRadiosAdvice",
                                        "ShowPlaylistHelp",
                                        "WindowState",
                                        "RadioListsLength",
                                        "ExportToiTunes",
                                        "ExportToiTunesPlaylist",
                                        "ExportToFolder",
                                        "ExportFilenameTemplate",
                                        "AddID3Tag",
                                        "AddAlbumCoverToID3Tag",
                                        "ExportFolder",
                                        "StorageDirectory",
                                        "MoveStorage",
                                        "DidRunOnce",
                                        "ShowStatusBar",
                                        "ShowIconInDock",
                                        "ShowTrayIcon",
                                        "ShowAlbumArtInNowPlaying",
                                        "ShowPlaceholdersForMissingAlbumCovers",
                                        "NoDuplicatesInPlaylists",
                                        "ShowNotifications",
                                        "ResumePlaybackOnStartup",
                                        "TrimZoomFactor",
                                        "TrackVisitorID",
                                        "TrackFirstVisitTimestamp",
                                        "TrackLastVisitTimestamp",
                                        "TrackTotalNumberOfVisits",
                                        "DynamicReplayGainAdjustment",
                                        "LastUpdateCheckTime",
                                        "SkipThisVersion",
                                        "DropboxAccessToken",
                                        "DropboxAccessTokenSecret",
                                        "SoundCloudAccessToken",
                                        "SoundCloudAccessTokenSecret"};
        for (const char* key : saveKeys)
        {
            // In a debug build the assertion stops at a misspelt key. In a release build at()
            // throws std::out_of_range instead, so the Impl is not created and the call that
            // needed it fails.
            jassert(byKey.count(key) == 1);
            saveOrder.push_back(byKey.at(key));
        }

        // Appending here puts the deployment values after the general settings both when loading
        // and when saving.
        for (auto* setting : deploymentValues)
        {
            byKey[setting->key] = setting;
            loadOrder.push_back(setting);
            saveOrder.push_back(setting);
        }
    }
};

//==================================================================================================
std::shared_ptr<Options::Impl> Options::impl()
{
    // Once the object exists, calls return here without taking instanceLock. The acquire load
    // pairs with the release store below, so a thread that sees the pointer also sees the finished
    // object behind it.
    if (auto existing = Impl::instance().load(std::memory_order_acquire))
        return existing;
    const std::lock_guard<std::mutex> guard(Impl::instanceLock);
    // Looked up again under the lock, because another thread may have stored its object since the
    // first load. Without this second look the later thread would replace that object, and values
    // set in it would be lost.
    auto current = Impl::instance().load();
    if (current == nullptr)
    {
        current = std::make_shared<Impl>();
        Impl::instance().store(current, std::memory_order_release);
    }
    // The caller's copy of the pointer keeps the object alive for the call, even when Close
    // empties the holder in the meantime.
    return current;
}

namespace
{
// Kept outside Impl so that IsOpen can answer after a Close without creating a new Impl.
std::atomic<bool> settingsClosed{false};
} // namespace

// Tells whether Close has been called since the last completed Init, not whether a database is
// connected: it is already true before the first Init.
bool Options::IsOpen()
{
    return !settingsClosed.load();
}

// Marks the settings as closed, then takes the shared object out of the holder. Nothing is saved
// here, so changed values need a Save first. A later accessor call builds a new Impl with the
// defaults and no database, and IsOpen stays false until Init has completed again.
void Options::Close()
{
    settingsClosed.store(true);
    // Declared outside the locked block, so that when this is the last owner the Impl, with its
    // connection and listeners, is destroyed after instanceLock has been released.
    std::shared_ptr<Impl> closing;
    {
        const std::lock_guard<std::mutex> guard(Impl::instanceLock);
        closing = Impl::instance().exchange(nullptr);
    }
    // The store goes with the last call that still uses it, here unless another thread is inside one.
}

// Prepares the data folder, the log and the database in that order: the folder must exist before
// files are opened in it, and the tracer is set up before the database is opened. The connection
// and the open flag are changed last, so an exception on the way leaves both as they were. No
// setting is read here; that is left to Load.
void Options::Init(const juce::String& appId, const juce::String& version, const juce::String& build)
{
    const auto self = impl();
    const auto folder = PlatformFolders::dataFolder();
    // Checked before anything else, because both the log file and the database file are placed in
    // this folder.
    if (!PlatformFolders::createPrivateFolder(folder))
        throw OrvaException(__FILE__, __LINE__, "Cannot create the data folder %s",
                            folder.getFullPathName().toRawUTF8());
    self->dataFolder.set(folder);

    const auto log = folder.getChildFile("Orvane.log");
    self->logFile.set(log);
    auto& tracer = CTracer::Instance();
    tracer.SetTraceToStdOut(true);
    tracer.SetTraceFile(log);
    tracer.SetTraceLevel(CTracer::STANDARD);

    self->appId.set(appId);
    self->appVersion.set(version);
    self->appBuild.set(build);

    const auto dbFile = folder.getChildFile("Orvane.db");
    self->databaseFile.set(dbFile);
    // Opened into a local pointer before dbLock is taken, so the lock is held only for the
    // exchange, and an exception from the opening leaves the former connection in place.
    auto database = Database::Init(dbFile);
    const std::lock_guard<std::mutex> guard(self->dbLock);
    // Replaced under the lock, so that a Load or Save running on another thread keeps one
    // connection from start to end.
    self->database = database;
    settingsClosed.store(false);
}

// Holds dbLock for the whole upgrade, so that no Load or Save can use the connection meanwhile.
// Throws when Init has not opened a database.
void Options::UpgradeDB(int version)
{
    const auto self = impl();
    const std::lock_guard<std::mutex> guard(self->dbLock);
    self->requireDatabase().Upgrade(version);
}

// Needs an open database like UpgradeDB, and waits while another thread is using the connection.
long long Options::DBVersion()
{
    const auto self = impl();
    const std::lock_guard<std::mutex> guard(self->dbLock);
    return self->requireDatabase().DBVersion();
}

// Takes ownership of the new store and destroys the former one. It should come before Load,
// because secrets already read are not read again from the new store. A null pointer makes the
// next Load or Save create the platform's default.
void Options::setCredentialStore(std::unique_ptr<ICredentialStore> store)
{
    const auto self = impl();
    const std::lock_guard<std::mutex> guard(self->dbLock);
    self->credentials = std::move(store);
}

// Reads the settings in loadOrder and then corrects two combinations that the application cannot
// use. The corrections change memory only, so the stored values stay as they are until the next
// Save.
void Options::Load()
{
    const auto self = impl();
    {
        // The lock is held for the reading alone; the corrections below use the settings' own get
        // and set and need no connection.
        const std::lock_guard<std::mutex> guard(self->dbLock);
        auto& db = self->requireDatabase();
        auto& credentials = self->credentialStore();
        for (auto* setting : self->loadOrder)
            setting->load(db, credentials);
    }

    // An empty name can have been stored, and the default given at construction does not replace
    // it after loading.
    if (self->ExportToiTunesPlaylist.get().isEmpty())
        self->ExportToiTunesPlaylist.set("Orvane");
    // The application must always show at least one icon.
    if (!self->ShowTrayIcon.get() && !self->ShowIconInDock.get())
        self->ShowIconInDock.set(true);
}

// Writes the settings in saveOrder to the database as one transaction. It throws when Init has not
// opened a database or when a write fails; TrySave is the variant that reports this as false.
void Options::Save()
{
    const auto self = impl();
    const std::lock_guard<std::mutex> guard(self->dbLock);
    auto& db = self->requireDatabase();
    auto& credentials = self->credentialStore();
    // The transaction belongs to the database, so what a setting puts into the credential store is
    // outside it.
    Transaction transaction(db);
    for (auto* setting : self->saveOrder)
        setting->save(db, credentials);
    // Reached only when each setting has been saved without an exception, so a half-written set is
    // not committed.
    transaction.commit();
}

// For callers that cannot deal with an exception: one derived from std::exception becomes a
// warning in the log and the result false. Other kinds of exception still pass through.
bool Options::TrySave()
{
    try
    {
        Save();
        return true;
    }
    catch (const std::exception& e)
    {
        CTracer::Instance().Write(CTracer::WARNING, "The settings could not be saved: %s", e.what());
        return false;
    }
}

// Changes the four values in memory and writes them at once, without waiting for Save, which
// leaves them out. Memory is changed first, so without an open database the getters already return
// the new source when the exception is thrown.
void Options::setCurrentTrackSource(long long id, int kind, bool live, bool splitStream)
{
    const auto self = impl();
    self->CurrentTrackSourceID.set(id);
    self->CurrentTrackSourceKind.set(kind);
    self->CurrentTrackSourceLive.set(live);
    self->CurrentTrackSourceSplitStream.set(splitStream);

    const std::lock_guard<std::mutex> guard(self->dbLock);
    auto& db = self->requireDatabase();
    // One transaction for the four writes, so that the table does not end up with the ID of one
    // source and the kind of another.
    Transaction transaction(db);
    db.Store("CurrentTrackSourceID", id);
    // Cast so that the kind is stored as the same integer type as the ID above.
    db.Store("CurrentTrackSourceKind", (long long) kind);
    db.Store("CurrentTrackSourceLive", live);
    db.Store("CurrentTrackSourceSplitStream", splitStream);
    transaction.commit();
}

void Options::addListener(Listener* listener, kt::CallQueue* queue)
{
    // The assertion is active in debug builds only, and queue is dereferenced on the next line, so
    // callers must pass a valid queue.
    jassert(listener != nullptr && queue != nullptr);
    impl()->listeners.add(listener, *queue);
}

// Acts on the current object's listeners; after a Close that is a new object, in which the earlier
// ones are not registered.
void Options::removeListener(Listener* listener)
{
    impl()->listeners.remove(listener);
}

// The setters do not call this. Code that changes settings raises the change itself, which lets it
// change several values and notify once.
void Options::raiseOptionsChanged()
{
    impl()->listeners.queue(&Listener::onOptionsChanged);
}

// The keys come in loading order, from "Lang" to "ITunesSearchUrl". The four CurrentTrackSource
// keys are among them although Save does not write those; the two Facebook tokens held in memory
// are not.
juce::StringArray Options::persistedKeys()
{
    juce::StringArray keys;
    for (const auto* setting : impl()->loadOrder)
        keys.add(setting->key);
    return keys;
}

// An unknown key gives false, just like a known setting that is not secret. Keys are compared with
// their case, so "Password" is found and "password" is not.
bool Options::isSecretKey(const juce::String& key)
{
    // The local pointer keeps the map and the setting it leads to alive until the function
    // returns.
    const auto self = impl();
    const auto found = self->byKey.find(key);
    return found != self->byKey.end() && found->second->isSecret();
}

// Gives the value in memory, which is the default when neither Load nor a setter has changed it.
// For an unknown key the result is false and text is left untouched. Secret values are not treated
// differently here, so a caller that shows or logs the text should ask isSecretKey first.
bool Options::getValueText(const juce::String& key, juce::String& text)
{
    const auto self = impl();
    const auto found = self->byKey.find(key);
    if (found == self->byKey.end())
        return false;
    text = found->second->toText();
    return true;
}

// Changes the value in memory; the next Save writes it, except for the four CurrentTrackSource
// keys. True means only that the key is known, not that the text could be read as a value of that
// setting's type.
bool Options::setValueText(const juce::String& key, const juce::String& text)
{
    const auto self = impl();
    const auto found = self->byKey.find(key);
    if (found == self->byKey.end())
        return false;
    found->second->fromText(text);
    return true;
}

//==================================================================================================
juce::String Options::AppID()
{
    return impl()->appId.get();
}

juce::String Options::AppVersion()
{
    return impl()->appVersion.get();
}

juce::String Options::AppBuild()
{
    return impl()->appBuild.get();
}

// True only when Init was given exactly this application ID. Before Init, and after a Close, the
// ID is empty and the result is false.
bool Options::MonitorStreaming()
{
    return AppID() == "OrvaCare";
}

// Has an answer before Init too, because the Impl constructor sets the platform's folder.
juce::File Options::AppDataDirectory()
{
    return impl()->dataFolder.get();
}

// Changes the folder that is reported. A log or database already opened stays where it is, and a
// later Init puts the platform's folder back.
void Options::AppDataDirectory(const juce::File& folder)
{
    impl()->dataFolder.set(folder);
}

juce::File Options::LogFile()
{
    return impl()->logFile.get();
}

juce::File Options::DatabaseFile()
{
    return impl()->databaseFile.get();
}

// Replaces the reported path only; the connection remains the one that Init opened, and another
// Init overwrites this path.
void Options::DatabaseFile(const juce::File& file)
{
    impl()->databaseFile.set(file);
}

juce::File Options::StorageDirectory()
{
    return impl()->StorageDirectory.get();
}

void Options::StorageDirectory(const juce::File& folder)
{
    impl()->StorageDirectory.set(folder);
}

// The setting behind this pair is named ExportFolder, which is the key to use with getValueText
// and setValueText.
juce::File Options::ExportDirectory()
{
    return impl()->ExportFolder.get();
}

void Options::ExportDirectory(const juce::File& folder)
{
    impl()->ExportFolder.set(folder);
}

// Calls the same function that supplies the default of ExportFolder, so it gives that folder even
// after another one has been chosen.
juce::File Options::DefaultExportDirectory()
{
    return PlatformFolders::defaultExportFolder();
}

//==================================================================================================
juce::StringArray Options::getExportFilenameTemplates()
{
    // The texts are translated on each call and so follow the translation table in use at that
    // moment, while the position of each template stays the same in every language.
    juce::StringArray templates;
    for (const char* text : {"Artist - Title", "Artist - Album - Title", "Track Number - Artist - Title",
                             "Track Number - Artist - Album - Title", "Artist/Title", "Artist/Artist - Title",
                             "Artist/Album - Title", "Artist/Artist - Album - Title", "Artist/Album/Title",
                             "Artist/Album/Artist - Title", "Artist/Album/Artist - Album - Title"})
        templates.add(Resources::Translate(text));
    return templates;
}

std::vector<Options::PlaylistSizeSetting> Options::getPlaylistSizeSettings()
{
    // The entries rise by their first number, and the second is at most half of the first, as in
    // {50, 25, 10} and {2000, 500, 10}.
    return {{20, 5, 5},    {50, 25, 10},   {100, 50, 10},  {200, 50, 10},   {300, 50, 10},
            {400, 50, 10}, {500, 250, 10}, {750, 375, 10}, {1000, 500, 10}, {2000, 500, 10}};
}

std::vector<long long> Options::getMinimumRemainingStorageValues()
{
    // Units of 1024, so gb is 1024 * mb. The type has to be long long, because 5 * gb is
    // 5368709120 and does not fit into 32 bits.
    constexpr long long mb = 1048576LL, gb = 1073741824LL;
    return {25 * mb, 250 * mb, 500 * mb, 750 * mb, 1 * gb, 5 * gb};
}

// Matches getMinimumRemainingStorageValues entry by entry, for example "750 MB" with 750 * mb in
// fourth place, so the two lists must be changed together.
juce::StringArray Options::getMinimumRemainingStorageStrings()
{
    return {"25 MB", "250 MB", "500 MB", "750 MB", "1 GB", "5 GB"};
}

std::vector<int> Options::getMinimumMediaLengths()
{
    // Contains 90, the default of MinimumMediaLength, so that the default is one of the choices.
    return {15, 30, 45, 60, 90, 120, 150, 180};
}

juce::StringArray Options::getRecordingModes()
{
    return {Resources::Translate("Auto"), Resources::Translate("Always On"), Resources::Translate("Off")};
}

std::vector<int> Options::getRadioListsLengths()
{
    // The first entry is the default of RadioListsLength.
    return {10, 25, 50};
}

//==================================================================================================
// Accessor pairs that only read or replace the one value.
#define OC_OPTION_VALUE(Type, Name)                                                                          \
    Type Options::Name()                                                                                     \
    {                                                                                                        \
        return impl()->Name.get();                                                                           \
    }                                                                                                        \
    void Options::Name(Type value)                                                                           \
    {                                                                                                        \
        impl()->Name.set(value);                                                                             \
    }
// Differs from the macro above in taking the new text by const reference. In both, Name stands for
// the public getter, the public setter and the Impl member, so these must be spelled alike.
#define OC_OPTION_TEXT(Name)                                                                                 \
    juce::String Options::Name()                                                                             \
    {                                                                                                        \
        return impl()->Name.get();                                                                           \
    }                                                                                                        \
    void Options::Name(const juce::String& value)                                                            \
    {                                                                                                        \
        impl()->Name.set(value);                                                                             \
    }
// Makes the setter only; the getters of the time settings are written out below, because
// TrackFirstVisitTimestamp is read in another way than the other two.
#define OC_OPTION_TIME(Name)                                                                                 \
    void Options::Name(const juce::Time& value)                                                              \
    {                                                                                                        \
        impl()->Name.set(value);                                                                             \
    }

// Several settings are missing from this list because their accessors do more and are written out
// below: Volume converts, LastFMNowPlaying also checks the login, PiwikUrl has a fallback and
// AmazonWebSite chooses by domain. The two Facebook tokens can be listed although they are not
// settings, since the macro needs only get and set.
OC_OPTION_TEXT(Lang)
OC_OPTION_VALUE(bool, CredentialsSupplied)
OC_OPTION_VALUE(bool, AlwaysScanMedia)
OC_OPTION_VALUE(bool, AlwaysSearchArtist)
OC_OPTION_VALUE(bool, DumpSearchWindows)
OC_OPTION_VALUE(bool, DumpRadioStreams)
OC_OPTION_VALUE(bool, LastFMScrobble)
OC_OPTION_VALUE(bool, LastFMSubscriber)
OC_OPTION_TEXT(Username)
OC_OPTION_TEXT(Password)
OC_OPTION_TEXT(LastFMUsername)
OC_OPTION_TEXT(LastFMPassword)
OC_OPTION_TEXT(LastFMSession)
OC_OPTION_VALUE(int, MaximumNowPlayingCount)
OC_OPTION_VALUE(int, MinimumNowPlayingCount)
OC_OPTION_VALUE(bool, RemoveShortMedias)
OC_OPTION_VALUE(int, MinimumMediaLength)
OC_OPTION_VALUE(bool, RemovePartialMedias)
OC_OPTION_VALUE(bool, ReconnectRadiosOnError)
OC_OPTION_VALUE(bool, WifiRecordingOnly)
OC_OPTION_VALUE(int, RecordingMode)
OC_OPTION_VALUE(int, MinimumNowPlayingHistory)
OC_OPTION_VALUE(bool, DontShowLockScreen)
OC_OPTION_VALUE(bool, ShowMultipleRadiosAdvice)
OC_OPTION_VALUE(bool, ShowPlaylistHelp)
OC_OPTION_TEXT(WindowState)
OC_OPTION_VALUE(bool, MoveStorage)
OC_OPTION_VALUE(long long, MinimumRemainingStorage)
OC_OPTION_VALUE(bool, DidRunOnce)
OC_OPTION_VALUE(bool, ShowStatusBar)
OC_OPTION_VALUE(bool, ShowTrayIcon)
OC_OPTION_VALUE(bool, ShowIconInDock)
OC_OPTION_VALUE(bool, ShowAlbumArtInNowPlaying)
OC_OPTION_VALUE(bool, ShowPlaceholdersForMissingAlbumCovers)
OC_OPTION_VALUE(bool, NoDuplicatesInPlaylists)
OC_OPTION_VALUE(bool, ShowNotifications)
OC_OPTION_VALUE(double, TrimZoomFactor)
OC_OPTION_VALUE(bool, ResumePlaybackOnStartup)
OC_OPTION_TEXT(TrackVisitorID)
OC_OPTION_VALUE(int, RadioListsLength)
OC_OPTION_VALUE(bool, ExportToiTunes)
OC_OPTION_TEXT(ExportToiTunesPlaylist)
OC_OPTION_VALUE(bool, ExportToFolder)
OC_OPTION_VALUE(int, ExportFilenameTemplate)
OC_OPTION_VALUE(bool, AddID3Tag)
OC_OPTION_VALUE(bool, AddAlbumCoverToID3Tag)
OC_OPTION_TIME(TrackFirstVisitTimestamp)
OC_OPTION_TIME(TrackLastVisitTimestamp)
OC_OPTION_VALUE(int, TrackTotalNumberOfVisits)
OC_OPTION_VALUE(bool, DynamicReplayGainAdjustment)
OC_OPTION_TIME(LastUpdateCheckTime)
OC_OPTION_TEXT(SkipThisVersion)
OC_OPTION_TEXT(DropboxAccessToken)
OC_OPTION_TEXT(DropboxAccessTokenSecret)
OC_OPTION_TEXT(SoundCloudAccessToken)
OC_OPTION_TEXT(SoundCloudAccessTokenSecret)
OC_OPTION_TEXT(FacebookAccessToken)
OC_OPTION_TEXT(FacebookAppAccessToken)
OC_OPTION_TEXT(HomePageUrl)
OC_OPTION_TEXT(WebApiAesKey)
OC_OPTION_TEXT(WebApiAesIV)
OC_OPTION_TEXT(PiwikReleaseToken)
OC_OPTION_TEXT(PiwikDevelopmentToken)
OC_OPTION_TEXT(PiwikReleasePageBase)
OC_OPTION_TEXT(PiwikDevelopmentPageBase)
OC_OPTION_TEXT(ReleaseBundleIdentifier1)
OC_OPTION_TEXT(ReleaseBundleIdentifier2)
OC_OPTION_TEXT(MusicBrainzUrl)
OC_OPTION_TEXT(AmazonAccessKeyID)
OC_OPTION_TEXT(AmazonSecretKey)
OC_OPTION_TEXT(AmazonAssociateTag)
OC_OPTION_TEXT(SupportEmail)
OC_OPTION_TEXT(UpdatePublicKey)
OC_OPTION_TEXT(ShoutcastDirectoryUrl)

#undef OC_OPTION_VALUE
#undef OC_OPTION_TEXT
#undef OC_OPTION_TIME

long long Options::CurrentTrackSourceID()
{
    // The four getters from here on have no setters beside them, because the values belong
    // together and setCurrentTrackSource replaces them as a group.
    return impl()->CurrentTrackSourceID.get();
}

int Options::CurrentTrackSourceKind()
{
    return impl()->CurrentTrackSourceKind.get();
}

bool Options::CurrentTrackSourceLive()
{
    return impl()->CurrentTrackSourceLive.get();
}

bool Options::CurrentTrackSourceSplitStream()
{
    return impl()->CurrentTrackSourceSplitStream.get();
}

// Narrowing back to float loses nothing for a value that came from the setter, since every float
// has an exact double.
float Options::Volume()
{
    return (float) impl()->Volume.get();
}

void Options::Volume(float value)
{
    // The value is passed on without a range check here.
    impl()->Volume.set((double) value);
}

juce::String Options::getAudioDeviceState()
{
    return impl()->AudioDeviceState.get();
}

void Options::setAudioDeviceState(const juce::String& value)
{
    impl()->AudioDeviceState.set(value);
}

// True only when the switch is on and both a user name and a password are present, so callers need
// not check the login themselves. The switch keeps its own state: with the password missing this
// returns false even after LastFMNowPlaying(true), and it returns true once the password is set.
bool Options::LastFMNowPlaying()
{
    const auto self = impl();
    return self->LastFMNowPlaying.get() && self->LastFMUsername.get().isNotEmpty() &&
           self->LastFMPassword.get().isNotEmpty();
}

void Options::LastFMNowPlaying(bool value)
{
    impl()->LastFMNowPlaying.set(value);
}

juce::Time Options::TrackFirstVisitTimestamp()
{
    // Goes through getOrSetNow where the two getters below use get, so this one is not a plain
    // read.
    return impl()->TrackFirstVisitTimestamp.getOrSetNow();
}

juce::Time Options::TrackLastVisitTimestamp()
{
    return impl()->TrackLastVisitTimestamp.get();
}

juce::Time Options::LastUpdateCheckTime()
{
    return impl()->LastUpdateCheckTime.get();
}

namespace
{
// A path on the web site, as long as the site itself is known.
juce::String onHomePage(const juce::String& path)
{
    // Read again on each call, so a changed HomePageUrl also changes the addresses derived from
    // it.
    const auto home = Options::HomePageUrl();
    // Without a home page the result is empty rather than a bare path such as "/pa/piwik.php". The
    // two parts are joined as they are, so path must bring its leading slash and HomePageUrl
    // should not end in one.
    return home.isEmpty() ? juce::String() : home + path;
}
} // namespace

// A configured address comes first, then the one derived from the home page. The result is empty
// when neither is known, so callers must be ready for that.
juce::String Options::PiwikUrl()
{
    const auto url = impl()->PiwikUrl.get();
    return url.isNotEmpty() ? url : onHomePage("/pa/piwik.php");
}

// Setting an empty text brings back the address derived from the home page.
void Options::PiwikUrl(const juce::String& value)
{
    impl()->PiwikUrl.set(value);
}

// Chooses like PiwikUrl. The derived address is not put into the setting, so Save writes the
// configured text and a later change of the home page still takes effect.
juce::String Options::CrashReportUrl()
{
    const auto url = impl()->CrashReportUrl.get();
    return url.isNotEmpty() ? url : onHomePage("/crash_v200.php");
}

void Options::CrashReportUrl(const juce::String& value)
{
    impl()->CrashReportUrl.set(value);
}

// Falls back to the home page itself, without a path, and is empty when that is empty too.
juce::String Options::ProductWebsiteUrl()
{
    const auto url = impl()->ProductWebsiteUrl.get();
    return url.isNotEmpty() ? url : HomePageUrl();
}

void Options::ProductWebsiteUrl(const juce::String& value)
{
    impl()->ProductWebsiteUrl.set(value);
}

// Only the exact text "de" selects the German host. Any other domain, such as "com", "fr" or "DE",
// gets the .com host.
juce::String Options::AmazonEndpointHost(const juce::String& domain)
{
    const auto self = impl();
    return domain == "de" ? self->AmazonEndpointHost_de.get() : self->AmazonEndpointHost_com.get();
}

// Chooses by the same test as the getter, so a value set for "fr" replaces the host used for every
// domain other than "de".
void Options::AmazonEndpointHost(const juce::String& domain, const juce::String& value)
{
    const auto self = impl();
    (domain == "de" ? self->AmazonEndpointHost_de : self->AmazonEndpointHost_com).set(value);
}

// Follows the rule of AmazonEndpointHost with its own pair of settings, so the host and the web
// site chosen for one domain text belong together.
juce::String Options::AmazonWebSite(const juce::String& domain)
{
    const auto self = impl();
    return domain == "de" ? self->AmazonWebSite_de.get() : self->AmazonWebSite_com.get();
}

void Options::AmazonWebSite(const juce::String& domain, const juce::String& value)
{
    // Held in a local, because the expression below picks one of two members of this object by
    // reference and then changes it.
    const auto self = impl();
    (domain == "de" ? self->AmazonWebSite_de : self->AmazonWebSite_com).set(value);
}
} // namespace oc
