// Folder listings, listing patterns and the paths of file operations.
#include "file_listing.h"

#include "encoded_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace orvel {

namespace {

// Matches the pattern element at `p` against `c`; `length` receives the
// number of pattern characters the element takes. With `full` the
// elements "#" and "[list]" count; otherwise only "?" is special.
bool elementMatches(QStringView pattern, qsizetype p, QChar c, bool full, qsizetype &length)
{
    length = 1;
    const QChar pc = pattern[p];
    if (pc == u'?')
        return true;
    if (full && pc == u'#')
        return c >= u'0' && c <= u'9';
    if (full && pc == u'[') {
        const qsizetype close = pattern.indexOf(u']', p + 1);
        if (close < 0)
            return c == pc;
        length = close - p + 1;
        qsizetype i = p + 1;
        bool negate = false;
        if (i < close && pattern[i] == u'!') {
            negate = true;
            ++i;
        }
        bool found = false;
        for (; i < close; ++i) {
            if (i + 2 < close && pattern[i + 1] == u'-') {
                found = found || (c >= pattern[i] && c <= pattern[i + 2]);
                i += 2;
            } else {
                found = found || c == pattern[i];
            }
        }
        return found != negate;
    }
    return c == pc;
}

// Matches `name` against a wildcard `pattern` by backtracking to the last "*". Example: "ab.txt"
// with "*.txt": the "." fails against "a" and then "b", and matches from n=2. The comparison is
// case-sensitive, so callers lowercase both sides.
bool patternMatch(QStringView name, QStringView pattern, bool full)
{
    // "*.*" matches every name, even one without a dot.
    if (pattern == u"*.*")
        return true;
    qsizetype n = 0, p = 0;
    // starPattern is the pattern position just after the last "*" seen (-1 for none), and starName
    // is the name position that "*" began at.
    qsizetype starPattern = -1, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size()) {
            if (pattern[p] == u'*') {
                starPattern = ++p;
                starName = n;
                continue;
            }
            qsizetype length = 1;
            if (elementMatches(pattern, p, name[n], full, length)) {
                p += length;
                ++n;
                continue;
            }
        }
        // A mismatch with no earlier "*" ends the match.
        if (starPattern < 0)
            return false;
        // Retries with the last "*" swallowing one more name character.
        p = starPattern;
        n = ++starName;
    }
    // Trailing stars match an empty rest of the name.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

QString withSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The entries of a folder in name order, "." and ".." left out.
QFileInfoList folderEntries(const QString &folder)
{
    QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    // The entries are sorted ignoring case, and ties are broken by exact code units, so "B" comes
    // before "b" and the order is the same on every run.
    std::sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const int folded = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.fileName() < b.fileName();
    });
    return entries;
}

// Holds the state of one listing. walk fills `out`, and each name is filtered through timesMatched
// and written by add according to `mode`.
struct ListingWalk {
    ListingKind kind;
    ListingMode mode;
    QString top;  // the folder as named, with "/"
    QStringList patterns;
    QSet<QString> visited;  // canonical folders already walked
    QStringList out;

    int timesMatched(const QString &name) const
    {
        // With no patterns, every name counts once. Otherwise a name counts once for each pattern
        // it matches, so "a.txt" with "*.txt;a*" is listed twice.
        if (patterns.isEmpty())
            return 1;
        // Lowercases the name because listFolder lowercases the patterns.
        const QString lower = name.toLower();
        int times = 0;
        for (const QString &pattern : patterns)
            times += wildcardMatch(lower, pattern) ? 1 : 0;
        return times;
    }

    void add(const QString &relative, const QString &name, bool folder, int times)
    {
        QString entry;
        // FullPath starts from the folder as named. Default gives the path below it, such as
        // "sub/a.txt".
        if (mode == ListingMode::FullPath)
            entry = top + relative + name;
        else if (mode == ListingMode::NameOnly)
            entry = name;
        else
            entry = relative + name;
        if (folder && mode != ListingMode::NameOnly)
            entry += u'/';
        for (int i = 0; i < times; ++i)
            out << entry;
    }

    void walk(const QString &relative)
    {
        const QString folder = top + relative;
        // An empty canonical path is not recorded, so such a folder is never treated as already
        // visited.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty()) {
            if (visited.contains(canonical))
                return;  // a link back to a folder on the way
            visited.insert(canonical);
        }
        const QFileInfoList entries = folderEntries(folder);
        const bool wantFolders = kind == ListingKind::Folders || kind == ListingKind::AllFolders;
        QStringList subfolders;
        for (const QFileInfo &entry : entries) {
            const QString name = entry.fileName();
            // Names starting with "." are skipped, and so are their subfolders, even though
            // folderEntries returns hidden entries.
            if (name.startsWith(u'.'))
                continue;
            const bool isFolder = entry.isDir();
            // Subfolders are collected whether or not they match, so a walk goes into folders the
            // patterns reject.
            if (isFolder)
                subfolders << name;
            if (isFolder == wantFolders)
                add(relative, name, isFolder, timesMatched(name));
        }
        // Only the "all" kinds descend. A folder's own entries come before the entries of its
        // subfolders.
        if (kind == ListingKind::AllFiles || kind == ListingKind::AllFolders) {
            for (const QString &sub : std::as_const(subfolders))
                walk(relative + sub + u'/');
        }
    }
};

}  // namespace

bool wildcardMatch(QStringView name, QStringView pattern)
{
    return patternMatch(name, pattern, true);
}

// Compares case-insensitively and treats only "*" and "?" as special, so "#" and "[" match
// themselves.
bool pathPatternMatch(QStringView name, QStringView pattern)
{
    return patternMatch(name.toString().toLower(), pattern.toString().toLower(), false);
}

bool hasPathWildcards(QStringView text)
{
    return text.contains(u'*') || text.contains(u'?');
}

ListingMode listingMode(const QString &word, ListingKind kind)
{
    const QString w = word.trimmed();
    if (w == u"フルパス")
        return ListingMode::FullPath;
    if (w == u"名前のみ")
        return ListingMode::NameOnly;
    // "名前だけ" gives NameOnly only for the one-folder kinds; the "all" kinds fall back to Default.
    if (w == u"名前だけ" && (kind == ListingKind::Files || kind == ListingKind::Folders))
        return ListingMode::NameOnly;
    return ListingMode::Default;
}

QString folderPart(const QString &path)
{
    // With no separator, cut is -1 and the folder part is "". For "a/b.txt" it is "a/".
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.left(cut + 1);
}

QString pathInCurrentFolder(const QString &path)
{
    const QString local = systemFilePath(path);
    if (local.isEmpty() || !folderPart(local).isEmpty())
        return local;
    // A bare name is taken to be in the current folder. An empty path stays empty.
    return withSlash(QDir::currentPath()) + local;
}

Listing listFolder(const QString &argument, ListingKind kind, ListingMode mode)
{
    const QString local = systemFilePath(argument);
    ListingWalk walk{kind, mode, {}, {}, {}, {}};
    if (!local.isEmpty() && QFileInfo(local).isDir()) {
        walk.top = withSlash(local);
    } else {
        QString rest;
        walk.top = folderPart(local);
        rest = local.mid(walk.top.size());
        if (walk.top.isEmpty())
            walk.top = withSlash(QDir::currentPath());
        walk.patterns = rest.toLower().split(u';', Qt::SkipEmptyParts);
        // A missing folder is reported as folderMissing with no entries.
        if (!QFileInfo(walk.top).isDir())
            return {true, {}};
    }
    walk.walk(QString());
    return {false, walk.out};
}

QString firstMatchingFile(const QString &path)
{
    const QString local = pathInCurrentFolder(path);
    const QString folder = folderPart(local);
    const QString name = local.mid(folder.size());
    if (name.isEmpty())
        return {};
    // An existing file named without wildcards is returned as given. Otherwise the names are
    // scanned in order and compared ignoring case, so "README" can find "readme". Only the name is
    // returned, without its folder.
    if (!hasPathWildcards(name) && QFileInfo(local).isFile())
        return name;
    for (const QFileInfo &entry : folderEntries(folder)) {
        if (!entry.isDir() && pathPatternMatch(entry.fileName(), name))
            return entry.fileName();
    }
    return {};
}

QStringList matchingPaths(const QString &path)
{
    QString local = pathInCurrentFolder(path);
    // Trailing slashes are removed so that "dir/" names the folder itself. Keeping one character
    // leaves "/" as it is, and "/" then has an empty name and yields nothing.
    while (local.size() > 1 && local.endsWith(u'/'))
        local.chop(1);
    const QString folder = folderPart(local);
    const QString name = local.mid(folder.size());
    if (name.isEmpty())
        return {};
    if (!hasPathWildcards(name)) {
        const QFileInfo info(local);
        // isSymLink also admits a link whose target is missing.
        if (info.exists() || info.isSymLink())
            return {local};
        return {};
    }
    QStringList paths;
    // Unlike listings, wildcard matches here include folders and names starting with ".", and each
    // is returned with its folder part.
    for (const QFileInfo &entry : folderEntries(folder)) {
        if (pathPatternMatch(entry.fileName(), name))
            paths << folder + entry.fileName();
    }
    return paths;
}

}  // namespace orvel
