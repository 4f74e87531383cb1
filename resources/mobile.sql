-- Tables of the mobile edition's layer, added to the library database by one call before the layer
-- uses it. Every statement may run again on a file that already has the tables. Two of the layer's
-- tables would share their names with desktop tables of other columns, so they carry the prefix
-- Mobile. Artist and ArtistImage are the desktop's own and shared on purpose. The script runner splits
-- the text at every semicolon and skips a piece that begins with two dashes, so every comment block
-- ends with a semicolon of its own and no comment or text literal holds one;

-- ==== Records and storage: media, playlists, the radio-source queue, personal radios, genre
-- images and the station directory ====;

-- Recorded songs. -1 in FileSize, OutSample or LengthInFrames means not known yet;
CREATE TABLE IF NOT EXISTS Media (
    MediaID INTEGER PRIMARY KEY AUTOINCREMENT,
    Filename TEXT,
    FileSize INTEGER DEFAULT -1,
    StreamTag INTEGER DEFAULT 0,
    StreamInOffset INTEGER DEFAULT 0,
    PrimeOffset INTEGER DEFAULT 0,
    InOffset INTEGER DEFAULT 0,
    InSample INTEGER DEFAULT 0,
    OutOffset INTEGER DEFAULT 0,
    OutSample INTEGER DEFAULT -1,
    LengthInFrames INTEGER DEFAULT -1,
    SourceFeedName TEXT,
    SourceFeedHomepage TEXT,
    SourceFeedID INTEGER DEFAULT 0,
    ContentType TEXT,
    ArtistID INTEGER DEFAULT 0,
    Album TEXT,
    Title TEXT,
    Year INTEGER DEFAULT 0,
    TrackNumber INTEGER DEFAULT 0,
    TrackCount INTEGER DEFAULT 0,
    MusicBrainzAlbumID TEXT,
    MusicBrainzTitleID TEXT,
    SampleRate INTEGER DEFAULT 0,
    Pinned INTEGER DEFAULT 0,
    SyncedWithDropbox INTEGER DEFAULT 0,
    NeedsMusicBrainzSearch INTEGER DEFAULT 0,
    LastPlayed INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS IX_Media_Filename ON Media (Filename);
CREATE INDEX IF NOT EXISTS IX_Media_ArtistID ON Media (ArtistID);

-- The playlists of the layer's track sources and their entries;
CREATE TABLE IF NOT EXISTS MobilePlaylist (
    PlaylistID INTEGER PRIMARY KEY AUTOINCREMENT,
    CurrentEntryID INTEGER DEFAULT 0,
    CurrentFrame INTEGER DEFAULT 0
);

CREATE TABLE IF NOT EXISTS MobilePlaylistEntry (
    PlaylistEntryID INTEGER PRIMARY KEY AUTOINCREMENT,
    PlaylistID INTEGER DEFAULT 0,
    MediaID INTEGER DEFAULT 0,
    DropboxID INTEGER DEFAULT 0,
    Pos INTEGER DEFAULT 0,
    Created INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS IX_MobilePlaylistEntry_PlaylistID ON MobilePlaylistEntry (PlaylistID, Pos);
CREATE INDEX IF NOT EXISTS IX_MobilePlaylistEntry_MediaID ON MobilePlaylistEntry (MediaID);

-- Media recorded per radio source, waiting to be taken into a playlist;
CREATE TABLE IF NOT EXISTS RadioSourceQueue (
    RadioSourceQueueEntryID INTEGER PRIMARY KEY AUTOINCREMENT,
    RadioSourceID INTEGER DEFAULT 0,
    RadioSourceTypeID INTEGER DEFAULT 0,
    MediaID INTEGER DEFAULT 0,
    Created INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS IX_RadioSourceQueue_Source ON RadioSourceQueue (RadioSourceID, RadioSourceTypeID, Created);
CREATE INDEX IF NOT EXISTS IX_RadioSourceQueue_MediaID ON RadioSourceQueue (MediaID);

-- The older personal-radio store, with a link table of its own: its ids come from another sequence
-- than the track sources' ids;
CREATE TABLE IF NOT EXISTS MobilePersonalRadio (
    TrackSourceID INTEGER PRIMARY KEY AUTOINCREMENT,
    PlaylistID INTEGER DEFAULT 0,
    Title TEXT,
    Subtitle TEXT,
    Favorite INTEGER DEFAULT 0,
    IsUserCreated INTEGER DEFAULT 0,
    LastActivity INTEGER DEFAULT 0
);

CREATE TABLE IF NOT EXISTS MobilePersonalRadioRadioSource (
    TrackSourceID INTEGER DEFAULT 0,
    RadioSourceID INTEGER DEFAULT 0,
    RadioSourceTypeID INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS IX_MobilePersonalRadioRadioSource_TrackSourceID ON MobilePersonalRadioRadioSource (TrackSourceID);
CREATE INDEX IF NOT EXISTS IX_MobilePersonalRadioRadioSource_Source ON MobilePersonalRadioRadioSource (RadioSourceID, RadioSourceTypeID);

-- Pictures of music genres;
CREATE TABLE IF NOT EXISTS GenreImage (
    GenreImageID INTEGER PRIMARY KEY,
    GenreID INTEGER DEFAULT 0,
    BigImagePortrait TEXT,
    BigImagePortraitUrl TEXT,
    BigImageLandscape TEXT,
    BigImageLandscapeUrl TEXT,
    ThumbImage TEXT,
    ThumbImageUrl TEXT,
    Attribution TEXT,
    AttributionUrl TEXT
);
CREATE INDEX IF NOT EXISTS IX_GenreImage_GenreID ON GenreImage (GenreID);

-- The local copy of the outside station directory, one row per directory id;
CREATE TABLE IF NOT EXISTS ShoutcastRadio (
    YpID INTEGER NOT NULL UNIQUE,
    Name TEXT,
    Url TEXT,
    SongHistoryUrl TEXT,
    Homepage TEXT,
    ContentType TEXT,
    Bitrate INTEGER DEFAULT 0,
    Genre TEXT,
    ListenerCount INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS IX_ShoutcastRadio_Name ON ShoutcastRadio (Name);
CREATE INDEX IF NOT EXISTS IX_ShoutcastRadio_Url ON ShoutcastRadio (Url);

-- ==== End of records and storage ====;

-- ==== Cloud-file sync (table Dropbox). Each comment block ends with a semicolon of its own, as in
-- database.sql. One row per entry of the synchronised cloud folder, the path "/" being the folder itself;
CREATE TABLE IF NOT EXISTS Dropbox (
    DropboxID INTEGER PRIMARY KEY AUTOINCREMENT,
    Path TEXT NOT NULL,
    Rev TEXT,
    Hash TEXT,
    Bytes INTEGER DEFAULT 0,
    IsDir INTEGER DEFAULT 0,
    MimeType TEXT,
    Modified TEXT,
    Root TEXT,
    IsDeleted INTEGER DEFAULT 0,
    IsChangedLocally INTEGER DEFAULT 0,
    LastPlayed INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS IX_Dropbox_Path ON Dropbox (Path);
-- ==== End of cloud-file sync ====;

-- ==== Track sources: personal radios and personal playlists (TypeID 0 and 1), and the radio sources
-- of each personal radio (RadioSourceTypeID 0 is a row of table Radio) ====;
CREATE TABLE IF NOT EXISTS TrackSource (
    TrackSourceID INTEGER PRIMARY KEY AUTOINCREMENT,
    TypeID INTEGER DEFAULT 0,
    PlaylistID INTEGER DEFAULT 0,
    Title TEXT,
    Subtitle TEXT,
    Favorite INTEGER DEFAULT 0,
    IsUserCreated INTEGER DEFAULT 0,
    LastActivity INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS IX_TrackSource_Type ON TrackSource (TypeID, IsUserCreated);

CREATE TABLE IF NOT EXISTS PersonalRadioRadioSource (
    TrackSourceID INTEGER DEFAULT 0,
    RadioSourceID INTEGER DEFAULT 0,
    RadioSourceTypeID INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS IX_PersonalRadioRadioSource_TrackSourceID ON PersonalRadioRadioSource (TrackSourceID);
CREATE INDEX IF NOT EXISTS IX_PersonalRadioRadioSource_Source ON PersonalRadioRadioSource (RadioSourceID, RadioSourceTypeID);
-- ==== End of track sources ====;
