// Colour numbers and their texts, and the functions ＲＧＢ and ＨＬＳ.
#include "colour_text.h"

#include "function_args.h"
#include "number_functions.h"

#include <algorithm>

namespace orvel {

QString colourText(qint64 colour)
{
    // A negative number is shown as its 32-bit two's-complement hexadecimal, unpadded and upper
    // case: -1 gives "&hFFFFFFFF".
    if (colour < 0)
        return QStringLiteral("&h") + QString::number(quint32(colour), 16).toUpper();
    auto hex2 = [](qint64 component) {
        return QString::number(component & 0xFF, 16).toUpper().rightJustified(2, u'0');
    };
    // Bytes are written low byte first, so the text reverses the number's own hex order: 0x0080FF
    // gives "&hFF8000".
    return QStringLiteral("&h") + hex2(colour) + hex2(colour >> 8) + hex2(colour >> 16);
}

std::optional<qint32> rgbColour(int red, int green, int blue)
{
    // A negative component gives no colour, and ＲＧＢ then leaves its result untouched.
    if (red < 0 || green < 0 || blue < 0)
        return std::nullopt;
    red = std::min(red, 255), green = std::min(green, 255), blue = std::min(blue, 255);
    return red | (green << 8) | (blue << 16);
}

namespace {

constexpr int HlsMax = 240;
constexpr int RgbMax = 255;

// One component on the 0..240 scale from the two magnitudes and the hue
// (shifted by a third of the circle for red and blue).
int hueComponent(int low, int high, int hue)
{
    // The shifted hue lies in -80..320, so one wrap by 240 brings it back into 0..240.
    if (hue < 0)
        hue += HlsMax;
    if (hue > HlsMax)
        hue -= HlsMax;
    // The component rises over hue 0..40, stays high to 120, falls back until 160 and stays low
    // after; adding 20 rounds the division by 40.
    if (hue < HlsMax / 6)
        return low + ((high - low) * hue + HlsMax / 12) / (HlsMax / 6);
    if (hue < HlsMax / 2)
        return high;
    if (hue < HlsMax * 2 / 3)
        return low + ((high - low) * (HlsMax * 2 / 3 - hue) + HlsMax / 12) / (HlsMax / 6);
    return low;
}

}  // namespace

qint32 hlsColour(int hue, int luminance, int saturation)
{
    hue = std::clamp(hue, 0, HlsMax);
    luminance = std::clamp(luminance, 0, HlsMax);
    saturation = std::clamp(saturation, 0, HlsMax);
    if (saturation == 0) {
        // Grey truncates: luminance 120 gives 120 * 255 / 240 = 127 in all three bytes.
        const int grey = luminance * RgbMax / HlsMax;
        return grey | (grey << 8) | (grey << 16);
    }
    // Worked case: hue 0, luminance 120 and saturation 240 give high (120 * 480 + 120) / 240 = 240
    // and low 0. Red reads hue 80 and scales to 255, while green and blue read 0 and 160 and get
    // 0, so the text is "&hFF0000".
    const int high = luminance <= HlsMax / 2
        ? (luminance * (HlsMax + saturation) + HlsMax / 2) / HlsMax
        : luminance + saturation - (luminance * saturation + HlsMax / 2) / HlsMax;
    const int low = 2 * luminance - high;
    auto scaled = [&](int shiftedHue) {
        return (hueComponent(low, high, shiftedHue) * RgbMax + HlsMax / 2) / HlsMax;
    };
    const int red = scaled(hue + HlsMax / 3);
    const int green = scaled(hue);
    const int blue = scaled(hue - HlsMax / 3);
    return red | (green << 8) | (blue << 16);
}

namespace builtin {

// ＲＧＢ: red; green; blue.
void rgb(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::int16(), Slot::int16(), Slot::int16()});
    if (const auto colour = rgbColour(args.number(0), args.number(1), args.number(2)))
        result = colourText(*colour);
}

// ＨＬＳ: hue; luminance; saturation.
void hls(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::int16(), Slot::int16(), Slot::int16()});
    result = colourText(hlsColour(args.number(0), args.number(1), args.number(2)));
}

}  // namespace builtin

}  // namespace orvel
