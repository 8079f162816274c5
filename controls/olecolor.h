#pragma once

#include <QColor>
#include <QtGlobal>

// The colours the controls keep in their settings and paint with. An OLE colour
// is a 32-bit value: with the high bit set it names a system colour by the
// index in its low 31 bits (0x8000000F is the button face); otherwise it is
// RGB with red in the low byte (0x00BBGGRR). Controls store OLE colours and
// translate them only when they paint, so a system colour follows the palette.
//
//     QColor face = toQColor(SystemColor::ButtonFace);
//     QColor lighter = toQColor(ShiftColor(TranslateColor(SystemColor::ButtonFace), 48));
//
// Rendering tests call setFixedSystemColors(true): system colours then come
// from a fixed table whose entries all differ, so a pixel tells which system
// colour was painted whatever the style's palette.
using OleColor = quint32;

// The system colours the controls use, by their indices.
namespace SystemColor {
constexpr OleColor Menu = 0x80000004;
constexpr OleColor Window = 0x80000005;
constexpr OleColor MenuText = 0x80000007;
constexpr OleColor WindowText = 0x80000008;
constexpr OleColor Highlight = 0x8000000D;
constexpr OleColor HighlightText = 0x8000000E;
constexpr OleColor ButtonFace = 0x8000000F;
constexpr OleColor ButtonShadow = 0x80000010;
constexpr OleColor GrayText = 0x80000011;
constexpr OleColor ButtonText = 0x80000012;
constexpr OleColor ButtonHighlight = 0x80000014;
constexpr OleColor DarkShadow3D = 0x80000015;
constexpr OleColor Light3D = 0x80000016;
} // namespace SystemColor

// An RGB value from its channels (each 0-255), red in the low byte.
constexpr OleColor OleRgb(int red, int green, int blue)
{
    return OleColor(red & 0xFF) | OleColor(green & 0xFF) << 8 | OleColor(blue & 0xFF) << 16;
}

// The RGB value of an OLE colour: an RGB value as it is; a system colour from
// the application palette as it is now (or from the fixed table), an index
// the controls do not use giving black.
OleColor TranslateColor(OleColor colour);

// Adds `offset` to each channel of an RGB value, each clamped to 0-255. Takes
// a translated colour: a system colour's index would be shifted instead.
OleColor ShiftColor(OleColor rgb, int offset);

// `weight` 255ths of colour a over the rest of colour b (weight 0-255), both
// translated first; each channel the sum of the two shares, each worked out in
// floating point, rounded to the nearest whole number, a half to the even one.
OleColor BlendColors(OleColor a, OleColor b, int weight);

// The colour to paint with: translated first, so both kinds may be passed.
QColor toQColor(OleColor colour);
// The RGB value of a painted colour (alpha dropped), e.g. of a pixel.
OleColor fromQColor(const QColor &colour);

// Switches the fixed table of system colours on (tests) or off (the default).
void setFixedSystemColors(bool on);
