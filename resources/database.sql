-- Orvane library schema, created on a new database file. The script runner splits the text at
-- every semicolon and skips a piece that begins with two dashes, so every comment block ends with
-- a semicolon of its own and no comment or text literal holds one;

-- Settings: one row per key;
CREATE TABLE Property (
    PropertyID INTEGER PRIMARY KEY AUTOINCREMENT,
    KeyName TEXT NOT NULL UNIQUE,
    IntValue INTEGER DEFAULT 0,
    StringValue TEXT DEFAULT '',
    DoubleValue REAL DEFAULT 0.0
);

-- Genres, albums and artists;
CREATE TABLE Genre (
    GenreID INTEGER PRIMARY KEY,
    ParentGenreID INTEGER DEFAULT 0,
    Name_en TEXT DEFAULT '',
    Name_de TEXT DEFAULT '',
    Important INTEGER DEFAULT 0
);

CREATE TABLE Artist (
    ArtistID INTEGER PRIMARY KEY AUTOINCREMENT,
    MBID TEXT,
    FacebookID TEXT,
    FacebookLink TEXT,
    Name TEXT,
    ImageSearchPerformed INTEGER DEFAULT 0,
    StorageSize INTEGER DEFAULT 0
);
CREATE INDEX IX_Artist_Name ON Artist (Name);
CREATE INDEX IX_Artist_MBID ON Artist (MBID);

CREATE TABLE ArtistImage (
    ArtistImageID INTEGER PRIMARY KEY AUTOINCREMENT,
    ArtistID INTEGER DEFAULT 0,
    Filename TEXT
);
CREATE INDEX IX_ArtistImage_ArtistID ON ArtistImage (ArtistID);

CREATE TABLE Album (
    AlbumID INTEGER PRIMARY KEY AUTOINCREMENT,
    ArtistID INTEGER DEFAULT 0,
    MBID TEXT,
    Name TEXT,
    Year INTEGER DEFAULT 0,
    ShopUrl TEXT,
    AlbumArtSearchPerformed INTEGER DEFAULT 0
);
CREATE INDEX IX_Album_Name ON Album (Name);

-- Track lists, their entries, songs and recordings;
CREATE TABLE TrackList (
    TrackListID INTEGER PRIMARY KEY AUTOINCREMENT,
    TrackSourceID INTEGER,
    TrackSourceKind INTEGER,
    CurrentTrackRefID INTEGER DEFAULT 0,
    CurrentFrame INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX UX_TrackList_Source ON TrackList (TrackSourceID, TrackSourceKind);

CREATE TABLE TrackRef (
    TrackRefID INTEGER PRIMARY KEY AUTOINCREMENT,
    TrackListID INTEGER,
    TrackID INTEGER DEFAULT 0,
    TrackMediaID INTEGER DEFAULT 0,
    Pos INTEGER DEFAULT 0,
    Pinned INTEGER DEFAULT 0
);
CREATE INDEX IX_TrackRef_List_Pos ON TrackRef (TrackListID, Pos);
CREATE INDEX IX_TrackRef_TrackMediaID ON TrackRef (TrackMediaID);

CREATE TABLE Track (
    TrackID INTEGER PRIMARY KEY AUTOINCREMENT,
    Title TEXT,
    TrackNumber INTEGER DEFAULT 0,
    MBID TEXT,
    ArtistID INTEGER DEFAULT 0,
    AlbumID INTEGER DEFAULT 0,
    Genre TEXT,
    ShopUrl TEXT
);
CREATE INDEX IX_Track_Artist_Title ON Track (ArtistID, Title);
CREATE INDEX IX_Track_AlbumID ON Track (AlbumID);

CREATE TABLE TrackMedia (
    TrackMediaID INTEGER PRIMARY KEY AUTOINCREMENT,
    TrackID INTEGER DEFAULT 0,
    Filename TEXT,
    ContentType TEXT,
    StreamTag INTEGER DEFAULT 0,
    StreamInOffset INTEGER DEFAULT 0,
    PrimeOffset INTEGER DEFAULT 0,
    InOffset INTEGER DEFAULT 0,
    InSample INTEGER DEFAULT 0,
    OutOffset INTEGER DEFAULT 0,
    OutSample INTEGER DEFAULT -1,
    NumberOfChannels INTEGER DEFAULT 0,
    SampleRate INTEGER DEFAULT 0,
    LengthInFrames INTEGER DEFAULT -1,
    FileSize INTEGER DEFAULT -1,
    Trimmed INTEGER DEFAULT 0,
    Played INTEGER DEFAULT 0,
    SourceFeedID INTEGER DEFAULT 0,
    SourceFeedKind INTEGER DEFAULT 0,
    Created INTEGER DEFAULT 0,
    Comment TEXT
);
CREATE INDEX IX_TrackMedia_TrackID ON TrackMedia (TrackID);
CREATE INDEX IX_TrackMedia_Created ON TrackMedia (Created);

-- Stations with their genres, station playlists and streams. The child rows keep the ids the
-- station directory gave them, which need not be unique, so each has a key of its own;
CREATE TABLE Radio (
    RadioID INTEGER PRIMARY KEY AUTOINCREMENT,
    ServerID INTEGER DEFAULT 0,
    LogoSmall TEXT,
    Name TEXT,
    Genres TEXT,
    Description TEXT,
    Active INTEGER DEFAULT 0,
    Disabled INTEGER DEFAULT 0,
    Cuttable INTEGER,
    ProvidesMetadata INTEGER DEFAULT 0,
    ArtistTitleMetadataInverted INTEGER DEFAULT 0,
    Homepage TEXT,
    Format INTEGER DEFAULT 0,
    Bitrate INTEGER DEFAULT 0,
    UserStarted INTEGER DEFAULT 0,
    Favorite INTEGER DEFAULT 0,
    LastFeedActivity INTEGER DEFAULT 0
);
CREATE INDEX IX_Radio_ServerID ON Radio (ServerID);

CREATE TABLE RadioGenre (
    RadioGenreRowID INTEGER PRIMARY KEY AUTOINCREMENT,
    RadioID INTEGER,
    GenreID INTEGER DEFAULT 0
);
CREATE INDEX IX_RadioGenre_RadioID ON RadioGenre (RadioID);

CREATE TABLE RadioPlaylist (
    RadioPlaylistRowID INTEGER PRIMARY KEY AUTOINCREMENT,
    RadioPlaylistID INTEGER DEFAULT 0,
    RadioID INTEGER,
    Url TEXT,
    Bitrate INTEGER DEFAULT 0,
    Active INTEGER DEFAULT 0,
    Disabled INTEGER DEFAULT 0
);
CREATE INDEX IX_RadioPlaylist_RadioID ON RadioPlaylist (RadioID);

CREATE TABLE RadioStream (
    RadioStreamRowID INTEGER PRIMARY KEY AUTOINCREMENT,
    RadioStreamID INTEGER DEFAULT 0,
    RadioID INTEGER,
    Url TEXT,
    Active INTEGER DEFAULT 0,
    Disabled INTEGER DEFAULT 0,
    Cuttable INTEGER DEFAULT 0,
    Format INTEGER DEFAULT 0,
    Bitrate INTEGER DEFAULT 0,
    SplitpointCorrectionMethod INTEGER DEFAULT 0,
    SearchWindowLength INTEGER DEFAULT 0,
    SearchWindowOffset INTEGER DEFAULT 0,
    PrePadding INTEGER DEFAULT 0,
    PostPadding INTEGER DEFAULT 0,
    LoudnessAnalyzeWindowSize INTEGER DEFAULT 0,
    LoudnessFrameWindowSize INTEGER DEFAULT 0
);
CREATE INDEX IX_RadioStream_RadioID ON RadioStream (RadioID);

-- Personal radios with their feeds, and playlists. CurrentEntryID and CurrentFrame of Playlist
-- keep the position that files of schema version 2 stored as a setting;
CREATE TABLE PersonalRadio (
    PersonalRadioID INTEGER PRIMARY KEY AUTOINCREMENT,
    ServerID INTEGER DEFAULT 0,
    Name TEXT,
    Genres TEXT,
    UserStarted INTEGER DEFAULT 0,
    Favorite INTEGER DEFAULT 0,
    LastFeedActivity INTEGER DEFAULT 0
);

CREATE TABLE PersonalRadioFeed (
    PersonalRadioFeedID INTEGER PRIMARY KEY AUTOINCREMENT,
    PersonalRadioID INTEGER,
    FeedID INTEGER,
    FeedKind INTEGER DEFAULT 1
);
CREATE INDEX IX_PersonalRadioFeed_PersonalRadioID ON PersonalRadioFeed (PersonalRadioID);

CREATE TABLE Playlist (
    PlaylistID INTEGER PRIMARY KEY AUTOINCREMENT,
    ServerID INTEGER DEFAULT 0,
    Name TEXT,
    UserStarted INTEGER DEFAULT 0,
    Favorite INTEGER DEFAULT 0,
    LastFeedActivity INTEGER DEFAULT 0,
    CurrentEntryID INTEGER DEFAULT 0,
    CurrentFrame INTEGER DEFAULT 0
);

-- Usage tracking: user activities waiting for upload, queued analytics requests and song votes;
CREATE TABLE UserActivity (
    UserActivityID INTEGER PRIMARY KEY AUTOINCREMENT,
    ActivityTypeID INTEGER DEFAULT 0,
    Timestamp INTEGER DEFAULT 0,
    FeedTypeID INTEGER DEFAULT 0,
    FeedID INTEGER DEFAULT 0,
    TitleMBID TEXT,
    TitleLengthInSeconds INTEGER DEFAULT 0,
    TitleArtist TEXT,
    TitleName TEXT,
    SharedTypeID INTEGER DEFAULT 0
);
CREATE INDEX IX_UserActivity_Timestamp ON UserActivity (Timestamp);

CREATE TABLE Activity (
    ActivityID INTEGER PRIMARY KEY AUTOINCREMENT,
    Timestamp INTEGER DEFAULT 0,
    Data TEXT
);
CREATE INDEX IX_Activity_Timestamp ON Activity (Timestamp);

CREATE TABLE VoteTrack (
    VoteTrackID INTEGER PRIMARY KEY AUTOINCREMENT,
    Artist TEXT,
    Title TEXT,
    LovedTimestamp INTEGER DEFAULT 0,
    BannedTimestamp INTEGER DEFAULT 0,
    Version INTEGER DEFAULT 0
);
CREATE INDEX IX_VoteTrack_Artist_Title ON VoteTrack (Artist, Title);

-- A new file has the current schema and needs no upgrade;
INSERT INTO Property (KeyName, IntValue, StringValue, DoubleValue) VALUES ('DBVersion', 11, '', 0.0);
