// Folder listings and name patterns: the listing functions (ファイル一覧,
// フォルダ一覧, 全ファイル一覧, 全フォルダ一覧), the first match of a
// wildcard path (ファイル検索), and the files a file operation acts on.
//
// Paths accept "\" and "/" alike; what is returned uses "/", and folder
// paths end with "/". Entries come in name order (letter case ignored,
// then exact), the same on every run.
#pragma once

#include <QString>
#include <QStringList>

namespace orvel {

// Listing patterns: "*" any run, "?" one character, "#" one digit,
// "[list]" one character of the list (ranges such as a-z; "[!list]" one
// character not in it). Letter case counts: callers compare lower-cased
// texts. The pattern "*.*" matches every name, as users of the pattern
// expect from other systems.
bool wildcardMatch(QStringView name, QStringView pattern);

// Names in paths given to searches and file operations: "*" and "?" only,
// letter case ignored; "*.*" matches every name.
bool pathPatternMatch(QStringView name, QStringView pattern);
// True when the text holds "*" or "?".
bool hasPathWildcards(QStringView text);

enum class ListingKind { Files, Folders, AllFiles, AllFolders };
// The raw mode word: "フルパス", "名前のみ", "名前だけ" (the last only for
// Files and Folders); anything else is the default form.
enum class ListingMode { Default, FullPath, NameOnly };
ListingMode listingMode(const QString &word, ListingKind kind);

struct Listing {
    bool folderMissing = false;  // the named folder does not exist
    QStringList entries;
};

// Lists `argument`: an existing folder, or a folder followed by a pattern
// list ("data/*.txt;*.csv"); with no folder part the current folder.
// Names beginning with "." are left out. With patterns an entry appears
// once for every pattern it matches.
Listing listFolder(const QString &argument, ListingKind kind, ListingMode mode);

// ファイル検索: the name of the first file (not folder) matching a path whose
// name part may hold wildcards, hidden files included; "" when none.
QString firstMatchingFile(const QString &path);

// The paths a file operation acts on: every file or folder whose name
// matches the name part of `path` (hidden ones included, "." and ".."
// never), or the path itself when it has no wildcards and exists. A path
// without a folder part is taken in the current folder.
QStringList matchingPaths(const QString &path);

// The path with "\" as "/" and, when it has no folder part, the current
// folder in front.
QString pathInCurrentFolder(const QString &path);

// The folder part of a path, up to and including its last "/" or "\"
// ("" when it has none).
QString folderPart(const QString &path);

}  // namespace orvel
