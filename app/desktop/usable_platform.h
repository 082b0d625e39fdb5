// Choosing the Qt platform a desktop session opens on, before the
// application object is made: Qt ends the process when the platform it
// tries cannot connect (a display that does not answer, a Wayland session
// without Qt's Wayland plugin), so each candidate is tried here first in
// a way that cannot end it.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace orvel {

// The platform to open: the first of QT_QPA_PLATFORM's list (";"
// between names) when it is set, else Wayland when WAYLAND_DISPLAY is
// set and X11 when DISPLAY is, whose plugin is installed and whose
// display answers. nullopt, with the reasons in `why`, when none does.
std::optional<QByteArray> usablePlatform(QString &why);

}  // namespace orvel
