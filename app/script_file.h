// The script file a start runs: asked for when none was named, its path
// fixed once against the working folder of the start, and checked before
// the run, so that a name that is no readable file is reported as such
// and not as an error on a line of an empty program.
#pragma once

#include "engine/interfaces.h"

#include <QString>
#include <optional>

namespace orvel {

// Asks for a script with the open-file dialog; nullopt when the user
// cancelled it (the program then ends).
std::optional<QString> askForScript(UserInteraction &user);

struct ScriptFile {
    QString path;     // absolute, with "/" between folders
    QString problem;  // why it cannot run; "" when it can
};

// The script `named` on the command line or in the dialog: one pair of
// enclosing double quotes removed, "\" read as "/", and a relative name
// taken from the working folder now, before the run enters the script's
// own folder.
ScriptFile locateScript(const QString &named);

}  // namespace orvel
