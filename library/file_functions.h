// The file and folder functions: reading files (開け and its forms),
// searches, sizes, dates and attributes, listings, path parts, and the
// well-known folders. Registered by registerFileFunctions in table order.
#pragma once

#include "engine/function_table.h"

#include <QString>
#include <optional>

class QFileInfo;

namespace orvel {

void registerFileFunctions(FunctionTable &table);

// True for the names of Shift-JIS (CP932) as a kind of text file, written
// as normalizeKindName gives them.
bool isShiftJisKind(const QString &kind);

// --- file attributes -----------------------------------------------------------

// Attribute bits as scripts name them: 1 read-only, 2 hidden, 4 system,
// 16 folder, 32 archive. On this system a file is read-only when its
// owner may not write it, hidden when its name begins with ".", a system
// file when it is neither a regular file nor a folder (a device, a pipe, a
// socket); the archive bit is not kept.
namespace attributes {
inline constexpr int ReadOnly = 1, Hidden = 2, System = 4, Folder = 16, Archive = 32;
// The bits of a name of the attribute table, or of the text "0"; nullopt
// for any other text.
std::optional<int> bitsOfName(const QString &name);
// The bits of an existing file or folder.
int ofFile(const QFileInfo &info);
// Gives the file `bits`: the read-only bit takes away every write
// permission, its absence gives the owner's back. Hidden, system and
// folder follow from the name and kind of the file: asking for one the
// file lacks changes nothing (a name cannot be made hidden, nor a file a
// folder); one it has stays. Archive is accepted and not kept. False when
// nothing was changed.
bool set(const QString &path, int bits);
}  // namespace attributes

// --- helpers of the path and folder functions ------------------------------------

// 相対パス: `target` written relative to the folder `base`, comparing whole
// path components; "../" climbs one folder. Separators may be "\" or "/";
// the result uses "/". A target that shares no leading component with the
// base is returned as it stands.
QString relativePath(const QString &base, const QString &target);

// ファイルサイズ形式: "532 bytes", "1.30 KB", "22.9 KB", "123 KB", "0.97 MB",
// ... three significant digits, cut rather than rounded.
QString byteSizeText(qint64 bytes);

// The well-known folders, each ending with "/"; "" when the system has no
// such folder.
enum class SpecialFolder {
    Windows, System, Temporary, Desktop, Documents, Favorites, StartMenu, Programs,
    Startup, SendTo, Profile, ProgramFiles,
};
QString specialFolder(SpecialFolder which);

// The roots that stand for drives here: "/" and the volumes mounted under
// /media, /mnt and /run/media, each ending with "/".
QStringList driveRoots();

// --- handlers defined beside their helpers ------------------------------------------

namespace fileFunctions {
// path_functions.cpp
void folderOnly(QString &result, const QString &arguments, Engine &engine);
void nameOnly(QString &result, const QString &arguments, Engine &engine);
void extensionOnly(QString &result, const QString &arguments, Engine &engine);
void workingFolder(QString &result, const QString &arguments, Engine &engine);
void relativePathFunction(QString &result, const QString &arguments, Engine &engine);
void scriptFolder(QString &result, const QString &arguments, Engine &engine);
void scriptFileName(QString &result, const QString &arguments, Engine &engine);
void byteSizeFunction(QString &result, const QString &arguments, Engine &engine);
// special_folders.cpp
void windowsFolder(QString &result, const QString &arguments, Engine &engine);
void systemFolder(QString &result, const QString &arguments, Engine &engine);
void temporaryFolder(QString &result, const QString &arguments, Engine &engine);
void desktopFolder(QString &result, const QString &arguments, Engine &engine);
void documentsFolder(QString &result, const QString &arguments, Engine &engine);
void favoritesFolder(QString &result, const QString &arguments, Engine &engine);
void startMenuFolder(QString &result, const QString &arguments, Engine &engine);
void programsFolder(QString &result, const QString &arguments, Engine &engine);
void startupFolder(QString &result, const QString &arguments, Engine &engine);
void sendToFolder(QString &result, const QString &arguments, Engine &engine);
void profileFolder(QString &result, const QString &arguments, Engine &engine);
void programFilesFolder(QString &result, const QString &arguments, Engine &engine);
void driveSearch(QString &result, const QString &arguments, Engine &engine);
void driveList(QString &result, const QString &arguments, Engine &engine);
}  // namespace fileFunctions

}  // namespace orvel
