// The user's trash, as desktops keep it: $XDG_DATA_HOME/Trash (by default
// ~/.local/share/Trash), with the things in files/ and, for each, a note
// in info/ of where it came from and when. Everything goes to this one
// folder of the user's own, whatever file system it was on, so that
// nothing is ever written outside the user's folders.
#pragma once

#include <QString>

namespace orvel {

// The trash folder, without a final "/".
QString userTrashFolder();

// Moves the file or folder `path` into the user's trash, making the trash
// (mode 0700) when there is none yet. False, leaving it where it was, when
// it could not.
bool moveToUserTrash(const QString &path);

}  // namespace orvel
