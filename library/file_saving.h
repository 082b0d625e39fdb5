// Saving a whole file, the one way every command and function that writes
// a file's contents goes.
//
// A regular file (or a new one) is written to a new file beside it, which
// takes its place only once complete, with the old file's owner, group and
// mode; a failed save leaves the old file as it was. A target that exists
// and is not a regular file (a pipe, a device) is written into as it stands,
// as any program writing to it would: it is never replaced or removed.
#pragma once

#include <QString>
#include <functional>

class QIODevice;

namespace orvel {

// What a save came to: `reason` says, in the system's words, why it failed.
struct SaveOutcome {
    bool saved = false;
    QString reason;
};

// Writes the contents to the device it is given; true when all of it went.
using ContentWriter = std::function<bool(QIODevice &)>;

// Saves what `write` writes as the contents of the file at `path` (a path
// as the system takes it).
SaveOutcome saveFileContents(const QString &path, const ContentWriter &write);

SaveOutcome saveFileBytes(const QString &path, const QByteArray &bytes);

}  // namespace orvel
