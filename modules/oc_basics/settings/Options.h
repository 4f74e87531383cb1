#pragma once

#include <oc_basics/db/Database.h>
#include <oc_basics/settings/ICredentialStore.h>

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace kt
{
class CallQueue;
}

namespace oc
{
/** The process-wide settings: where the files live, the settings connection to the database, the value
    of every setting with a getter and a setter named after its key, the lists of choices the settings
    pages offer, and the change signal.

    Settings are read from table Property once at start (Load) and written back at shut-down (Save);
    only the current track source is written the moment it changes. Setters change the value in memory
    and never announce: the code that changed settings calls raiseOptionsChanged().

    Every accessor is safe from any thread: numbers and flags are atomic, texts and folders are
    replaced under a small lock. The operations that use the database are serialised among themselves.
    Deployment values (service URLs, keys, tokens) are settings too; secret ones are never logged and
    live in the credential store like passwords.
*/
class Options
{
public:
    /** Told when the user changed settings; called on the queue it registered with. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onOptionsChanged() = 0;
    };

    /** One choice of now-playing list size. */
    struct PlaylistSizeSetting
    {
        int maximumCount;
        int minimumCount;
        int historyCount;
    };

    //==============================================================================================
    /** Sets up the data folder, the log and the settings connection (a new file gets the schema).
        Throws oc::OrvaException when the folder or the database cannot be opened. [[ message_thread ]] */
    static void Init(const juce::String& appId, const juce::String& version, const juce::String& build);
    /** Reads every persisted setting; a key without a row keeps its default. [[ message_thread ]] */
    static void Load();
    /** Writes every persisted setting, in one transaction. [[ message_thread ]] */
    static void Save();
    /** Save() for the window's callers: a failure (a database busy past its timeout, a full disk) is
        logged and told by false, the values stay in memory for the next save. [[ message_thread ]] */
    static bool TrySave();
    /** Deletes the store and its connection without saving; later calls meet a fresh store. */
    static void Close();
    /** False from Close() until the next Init(): the values read in between are defaults, not the user's,
        and nothing lasting (such as deleting a recording) may be decided by them. */
    static bool IsOpen();
    static void UpgradeDB(int version);
    static long long DBVersion();

    /** Replaces the credential store (tests pass a fake); the platform's store is used otherwise. */
    static void setCredentialStore(std::unique_ptr<ICredentialStore> store);

    static void addListener(Listener* listener, kt::CallQueue* queue);
    static void removeListener(Listener* listener);
    /** Queues onOptionsChanged() to every listener on its own queue; never calls at once. [[ any_thread ]] */
    static void raiseOptionsChanged();

    //==============================================================================================
    static juce::String AppID();
    static juce::String AppVersion();
    static juce::String AppBuild();
    /** True for the monitoring build, whose id is "OrvaCare". */
    static bool MonitorStreaming();

    static juce::File AppDataDirectory();
    static void AppDataDirectory(const juce::File& folder);
    static juce::File LogFile();
    static juce::File DatabaseFile();
    static void DatabaseFile(const juce::File& file);
    /** Where recordings and images are stored; the data folder unless the user chose another. */
    static juce::File StorageDirectory();
    static void StorageDirectory(const juce::File& folder);
    /** Where exported tracks go; "Orvane" in the music folder unless the user chose another. */
    static juce::File ExportDirectory();
    static void ExportDirectory(const juce::File& folder);
    /** The default export folder of this user. */
    static juce::File DefaultExportDirectory();

    /** Remembers the active track source and writes its four keys at once, in one transaction.
        [[ library_thread ]] */
    static void setCurrentTrackSource(long long id, int kind, bool live, bool splitStream);

    //==============================================================================================
    static juce::StringArray getExportFilenameTemplates();
    static std::vector<PlaylistSizeSetting> getPlaylistSizeSettings();
    static std::vector<long long> getMinimumRemainingStorageValues();
    static juce::StringArray getMinimumRemainingStorageStrings();
    static std::vector<int> getMinimumMediaLengths();
    static juce::StringArray getRecordingModes();
    static std::vector<int> getRadioListsLengths();

    //==============================================================================================
    static juce::String Lang();
    static void Lang(const juce::String& value);
    static long long CurrentTrackSourceID();
    static int CurrentTrackSourceKind();
    static bool CurrentTrackSourceLive();
    static bool CurrentTrackSourceSplitStream();
    static float Volume();
    static void Volume(float value);
    static juce::String getAudioDeviceState();
    static void setAudioDeviceState(const juce::String& value);
    static bool CredentialsSupplied();
    static void CredentialsSupplied(bool value);
    static bool AlwaysScanMedia();
    static void AlwaysScanMedia(bool value);
    static bool AlwaysSearchArtist();
    static void AlwaysSearchArtist(bool value);
    static bool DumpSearchWindows();
    static void DumpSearchWindows(bool value);
    static bool DumpRadioStreams();
    static void DumpRadioStreams(bool value);
    static bool LastFMScrobble();
    static void LastFMScrobble(bool value);
    /** True only when the flag is set and the Last.fm user name and password are both known. */
    static bool LastFMNowPlaying();
    static void LastFMNowPlaying(bool value);
    static bool LastFMSubscriber();
    static void LastFMSubscriber(bool value);
    static juce::String Username();
    static void Username(const juce::String& value);
    static juce::String Password();
    static void Password(const juce::String& value);
    static juce::String LastFMUsername();
    static void LastFMUsername(const juce::String& value);
    static juce::String LastFMPassword();
    static void LastFMPassword(const juce::String& value);
    static juce::String LastFMSession();
    static void LastFMSession(const juce::String& value);
    static int MaximumNowPlayingCount();
    static void MaximumNowPlayingCount(int value);
    static int MinimumNowPlayingCount();
    static void MinimumNowPlayingCount(int value);
    static bool RemoveShortMedias();
    static void RemoveShortMedias(bool value);
    /** Seconds. */
    static int MinimumMediaLength();
    static void MinimumMediaLength(int value);
    static bool RemovePartialMedias();
    static void RemovePartialMedias(bool value);
    static bool ReconnectRadiosOnError();
    static void ReconnectRadiosOnError(bool value);
    static bool WifiRecordingOnly();
    static void WifiRecordingOnly(bool value);
    /** 0 Auto, 1 Always On, 2 Off. */
    static int RecordingMode();
    static void RecordingMode(int value);
    static int MinimumNowPlayingHistory();
    static void MinimumNowPlayingHistory(int value);
    static bool DontShowLockScreen();
    static void DontShowLockScreen(bool value);
    static bool ShowMultipleRadiosAdvice();
    static void ShowMultipleRadiosAdvice(bool value);
    static bool ShowPlaylistHelp();
    static void ShowPlaylistHelp(bool value);
    static juce::String WindowState();
    static void WindowState(const juce::String& value);
    static bool MoveStorage();
    static void MoveStorage(bool value);
    /** Bytes. */
    static long long MinimumRemainingStorage();
    static void MinimumRemainingStorage(long long value);
    static bool DidRunOnce();
    static void DidRunOnce(bool value);
    static bool ShowStatusBar();
    static void ShowStatusBar(bool value);
    static bool ShowTrayIcon();
    static void ShowTrayIcon(bool value);
    static bool ShowIconInDock();
    static void ShowIconInDock(bool value);
    static bool ShowAlbumArtInNowPlaying();
    static void ShowAlbumArtInNowPlaying(bool value);
    static bool ShowPlaceholdersForMissingAlbumCovers();
    static void ShowPlaceholdersForMissingAlbumCovers(bool value);
    static bool NoDuplicatesInPlaylists();
    static void NoDuplicatesInPlaylists(bool value);
    static bool ShowNotifications();
    static void ShowNotifications(bool value);
    static double TrimZoomFactor();
    static void TrimZoomFactor(double value);
    static bool ResumePlaybackOnStartup();
    static void ResumePlaybackOnStartup(bool value);
    static juce::String TrackVisitorID();
    static void TrackVisitorID(const juce::String& value);
    static int RadioListsLength();
    static void RadioListsLength(int value);
    static bool ExportToiTunes();
    static void ExportToiTunes(bool value);
    static juce::String ExportToiTunesPlaylist();
    static void ExportToiTunesPlaylist(const juce::String& value);
    static bool ExportToFolder();
    static void ExportToFolder(bool value);
    static int ExportFilenameTemplate();
    static void ExportFilenameTemplate(int value);
    static bool AddID3Tag();
    static void AddID3Tag(bool value);
    static bool AddAlbumCoverToID3Tag();
    static void AddAlbumCoverToID3Tag(bool value);
    /** The first use; the instant 0 is replaced by now (in memory) the first time it is read. */
    static juce::Time TrackFirstVisitTimestamp();
    static void TrackFirstVisitTimestamp(const juce::Time& value);
    static juce::Time TrackLastVisitTimestamp();
    static void TrackLastVisitTimestamp(const juce::Time& value);
    static int TrackTotalNumberOfVisits();
    static void TrackTotalNumberOfVisits(int value);
    static bool DynamicReplayGainAdjustment();
    static void DynamicReplayGainAdjustment(bool value);
    static juce::Time LastUpdateCheckTime();
    static void LastUpdateCheckTime(const juce::Time& value);
    static juce::String SkipThisVersion();
    static void SkipThisVersion(const juce::String& value);
    static juce::String DropboxAccessToken();
    static void DropboxAccessToken(const juce::String& value);
    static juce::String DropboxAccessTokenSecret();
    static void DropboxAccessTokenSecret(const juce::String& value);
    static juce::String SoundCloudAccessToken();
    static void SoundCloudAccessToken(const juce::String& value);
    static juce::String SoundCloudAccessTokenSecret();
    static void SoundCloudAccessTokenSecret(const juce::String& value);

    /** Kept in memory only. */
    static juce::String FacebookAccessToken();
    static void FacebookAccessToken(const juce::String& value);
    static juce::String FacebookAppAccessToken();
    static void FacebookAppAccessToken(const juce::String& value);
    static float ReplayGainPreamp() { return 4.0f; }

    //==============================================================================================
    // Deployment values. Each is read from the settings like any key and saved only while it differs
    // from its default; the secret ones (keys, tokens) go to the credential store instead.

    /** The maker's web site without a trailing "/": base of the web API, the updater and the links.
        No public default: it is configured per deployment (tests point it at a local stand-in). */
    static juce::String HomePageUrl();
    static void HomePageUrl(const juce::String& value);
    /** The usage tracker's endpoint; "/pa/piwik.php" on the web site unless set. */
    static juce::String PiwikUrl();
    static void PiwikUrl(const juce::String& value);
    /** Where crash reports go; "/crash_v200.php" on the web site unless set. */
    static juce::String CrashReportUrl();
    static void CrashReportUrl(const juce::String& value);
    /** The web API's AES-256 key (32 characters) and initialisation vector (16 characters). Secret. */
    static juce::String WebApiAesKey();
    static void WebApiAesKey(const juce::String& value);
    static juce::String WebApiAesIV();
    static void WebApiAesIV(const juce::String& value);
    /** The usage tracker's access tokens (secret) and page bases for release and development builds,
        and the bundle identifiers that count as release builds. */
    static juce::String PiwikReleaseToken();
    static void PiwikReleaseToken(const juce::String& value);
    static juce::String PiwikDevelopmentToken();
    static void PiwikDevelopmentToken(const juce::String& value);
    static juce::String PiwikReleasePageBase();
    static void PiwikReleasePageBase(const juce::String& value);
    static juce::String PiwikDevelopmentPageBase();
    static void PiwikDevelopmentPageBase(const juce::String& value);
    static juce::String ReleaseBundleIdentifier1();
    static void ReleaseBundleIdentifier1(const juce::String& value);
    static juce::String ReleaseBundleIdentifier2();
    static void ReleaseBundleIdentifier2(const juce::String& value);
    /** The MusicBrainz web service, ending in "/"; "artist/", "recording/" and "release/" follow. */
    static juce::String MusicBrainzUrl();
    static void MusicBrainzUrl(const juce::String& value);
    /** The store client's access key id, secret key (secret) and associate tag. */
    static juce::String AmazonAccessKeyID();
    static void AmazonAccessKeyID(const juce::String& value);
    static juce::String AmazonSecretKey();
    static void AmazonSecretKey(const juce::String& value);
    static juce::String AmazonAssociateTag();
    static void AmazonAssociateTag(const juce::String& value);
    /** The store's API endpoint host and web site for a country domain ("de", else "com"). */
    static juce::String AmazonEndpointHost(const juce::String& domain);
    static void AmazonEndpointHost(const juce::String& domain, const juce::String& value);
    static juce::String AmazonWebSite(const juce::String& domain);
    static void AmazonWebSite(const juce::String& domain, const juce::String& value);
    /** The support e-mail address shown when the storage folder fails. */
    static juce::String SupportEmail();
    static void SupportEmail(const juce::String& value);
    /** The product's web site named in export comments and the manual link; the home page unless set. */
    static juce::String ProductWebsiteUrl();
    static void ProductWebsiteUrl(const juce::String& value);
    /** The Ed25519 public key (PEM text) whose signature an update package must carry; without one no
        downloaded update is accepted. */
    static juce::String UpdatePublicKey();
    static void UpdatePublicKey(const juce::String& value);
    /** The outside station directory service the mobile layer imports stations from ("http://host"
        without a trailing "/"). No default: while it is empty no import is made. */
    static juce::String ShoutcastDirectoryUrl();
    static void ShoutcastDirectoryUrl(const juce::String& value);

    //==============================================================================================
    /** Every persisted key, in the order Load reads them (the deployment keys last). */
    static juce::StringArray persistedKeys();
    /** Whether the key's value is secret (a credential, key or token): never log or show it. */
    static bool isSecretKey(const juce::String& key);
    /** The in-memory value of a persisted key as text (flags 0/1, times as Unix seconds, folders as
        full paths); false for an unknown key. For tools; the typed accessors are for code. */
    static bool getValueText(const juce::String& key, juce::String& text);
    /** Sets a persisted key from text as getValueText gives it; false for an unknown key. */
    static bool setValueText(const juce::String& key, const juce::String& text);

private:
    struct Impl;
    static std::shared_ptr<Impl> impl();
};
} // namespace oc
