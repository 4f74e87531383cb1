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
