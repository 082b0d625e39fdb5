// Colours as numbers and texts. A colour number holds red in its lowest
// byte, then green, then blue; its text is "&h" followed by red, green and
// blue as two upper-case hexadecimal digits each (&hFF8000 is orange).
#pragma once

#include <QString>
#include <optional>

namespace orvel {

// The text of a colour number; a negative number (a system colour) is
// written as "&h" and its 32-bit hexadecimal form.
QString colourText(qint64 colour);

// The colour of three components; a component above 255 counts as 255,
// a negative one makes no colour.
std::optional<qint32> rgbColour(int red, int green, int blue);

// The colour of a hue, luminance and saturation, each 0 to 240 (values
// outside are taken as the nearest end): hue 0 is red, 80 green, 160 blue.
qint32 hlsColour(int hue, int luminance, int saturation);

}  // namespace orvel
