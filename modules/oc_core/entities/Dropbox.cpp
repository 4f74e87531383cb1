/*
 * Builds a record of one cloud folder entry from the service's JSON or from a database row. The
 * JSON path leaves the row id, the locally changed mark and the last played time at their
 * defaults, because it reads only what the service sends.
 */
#include <oc_core/entities/Dropbox.h>

namespace oc
{
namespace
{
juce::String textOf(const juce::var& json, const char* key)
{
    const auto& value = json[key];
    return value.isVoid() ? juce::String() : value.toString();
}
} // namespace

Dropbox Dropbox::FromJson(const juce::var& json)
{
    Dropbox entry;
    entry.path = textOf(json, "path");
    entry.rev = textOf(json, "rev");
    entry.hash = textOf(json, "hash");
    // Files above 2 GiB are real; the size is read as a 64-bit number.
    const auto& bytes = json["bytes"];
    // The size may come as a number or as text; the text "3000000000" is read whole, beyond the
    // range of a 32-bit integer.
    entry.bytes = bytes.isString() ? bytes.toString().getLargeIntValue() : (juce::int64) bytes;
    entry.isDir = (bool) json["is_dir"];
    entry.mimeType = textOf(json, "mime_type");
    entry.modified = textOf(json, "modified");
    entry.root = textOf(json, "root");
    entry.isDeleted = (bool) json["is_deleted"];
    return entry;
}

void Dropbox::Fill(juce::ReferenceCountedObjectPtr<Database>, sqlite3_stmt* stmt, int& column)
{
    // The columns are taken by position, so these lines must keep the order of the SELECT in
    // DropboxRepository; moving one shifts the values of others.
    dropboxID = sqlite3_column_int64(stmt, column++);
    path = Database::ColumnText(stmt, column++);
    rev = Database::ColumnText(stmt, column++);
    hash = Database::ColumnText(stmt, column++);
    bytes = sqlite3_column_int64(stmt, column++);
    isDir = Database::ColumnBool(stmt, column++);
    mimeType = Database::ColumnText(stmt, column++);
    modified = Database::ColumnText(stmt, column++);
    root = Database::ColumnText(stmt, column++);
    isDeleted = Database::ColumnBool(stmt, column++);
    isChangedLocally = Database::ColumnBool(stmt, column++);
    lastPlayed = Database::ColumnTime(stmt, column++);
}
} // namespace oc
