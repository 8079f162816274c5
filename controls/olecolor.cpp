#include "olecolor.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

constexpr OleColor SystemColorBit = 0x80000000;

struct SystemColorEntry
{
    quint32 index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    OleColor fixed;
};

// Where each system colour lives in a Qt palette. The button shades follow
// their order of darkness: highlight (Light) above 3D light (Midlight) above
// the face, shadow (Dark) above 3D dark shadow (Shadow). Grey text is the
// text of a disabled widget. The fixed column keeps the usual shades but
// makes every entry different from the others and from black.
const SystemColorEntry SystemColors[] = {
    {4, QPalette::Active, QPalette::Window, OleRgb(240, 240, 240)},
    {5, QPalette::Active, QPalette::Base, OleRgb(255, 255, 255)},
    {7, QPalette::Active, QPalette::WindowText, OleRgb(16, 16, 16)},
    {8, QPalette::Active, QPalette::Text, OleRgb(8, 8, 8)},
    {13, QPalette::Active, QPalette::Highlight, OleRgb(49, 106, 197)},
    {14, QPalette::Active, QPalette::HighlightedText, OleRgb(250, 250, 250)},
    {15, QPalette::Active, QPalette::Button, OleRgb(212, 208, 200)},
    {16, QPalette::Active, QPalette::Dark, OleRgb(128, 128, 128)},
    {17, QPalette::Disabled, QPalette::Text, OleRgb(160, 160, 164)},
    {18, QPalette::Active, QPalette::ButtonText, OleRgb(32, 32, 32)},
    {20, QPalette::Active, QPalette::Light, OleRgb(248, 248, 248)},
    {21, QPalette::Active, QPalette::Shadow, OleRgb(64, 64, 64)},
    {22, QPalette::Active, QPalette::Midlight, OleRgb(227, 227, 227)},
};

bool fixedTable = false;

int clampChannel(int value)
{
    return std::clamp(value, 0, 255);
}

} // namespace

OleColor TranslateColor(OleColor colour)
{
    if (!(colour & SystemColorBit))
        return colour;
    const quint32 index = colour & ~SystemColorBit;
    for (const SystemColorEntry &entry : SystemColors) {
        if (entry.index != index)
            continue;
        if (fixedTable)
            return entry.fixed;
        // Read at every call: a palette change shows at the next paint.
        return fromQColor(QGuiApplication::palette().color(entry.group, entry.role));
    }
    return 0;
}

OleColor ShiftColor(OleColor rgb, int offset)
{
    // Any offset beyond a full channel clamps alike; bounding it keeps the
    // sums below from overflowing.
    offset = std::clamp(offset, -256, 256);
    const int red = int(rgb & 0xFF);
    const int green = int(rgb >> 8 & 0xFF);
    const int blue = int(rgb >> 16 & 0xFF);
    return OleRgb(clampChannel(red + offset), clampChannel(green + offset), clampChannel(blue + offset));
}

OleColor BlendColors(OleColor a, OleColor b, int weight)
{
    const OleColor rgbA = TranslateColor(a);
    const OleColor rgbB = TranslateColor(b);
    const auto channel = [&](int shift) {
        const double shareB = (255.0 - weight) * double(rgbB >> shift & 0xFF) / 255.0;
        const double shareA = double(weight) * double(rgbA >> shift & 0xFF) / 255.0;
        // nearbyint rounds a half to the even neighbour in the default mode.
        return clampChannel(int(std::nearbyint(shareB + shareA)));
    };
    return OleRgb(channel(0), channel(8), channel(16));
}

QColor toQColor(OleColor colour)
{
    const OleColor rgb = TranslateColor(colour);
    return QColor(int(rgb & 0xFF), int(rgb >> 8 & 0xFF), int(rgb >> 16 & 0xFF));
}

OleColor fromQColor(const QColor &colour)
{
    const QColor c = colour.toRgb();
    return OleRgb(c.red(), c.green(), c.blue());
}

void setFixedSystemColors(bool on)
{
    fixedTable = on;
}
