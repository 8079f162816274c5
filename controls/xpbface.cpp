#include "xpbface.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {

constexpr OleColor Black = 0;
constexpr OleColor White = 0xFFFFFF;
// The gap between picture and caption, and the margin around both.
constexpr int Gap = 4;
constexpr int Margin = 4;

// Fractions become whole pixels and colour steps to the nearest integer,
// halves to the even neighbour (the default rounding mode).
int roundEven(double value)
{
    return int(std::nearbyint(value));
}

int centre(int a, int b, int size)
{
    return roundEven(a + ((b - a) - size) * 0.5);
}

// Fills the rectangle (left, top, right, bottom), right and bottom excluded,
// or draws its one-pixel outline.
void FillOrFrameRect(QPainter &p, int left, int top, int right, int bottom, OleColor colour, bool fill)
{
    if (right <= left || bottom <= top)
        return;
    const QColor c = toQColor(colour);
    if (fill) {
        p.fillRect(QRect(left, top, right - left, bottom - top), c);
        return;
    }
    p.fillRect(QRect(left, top, right - left, 1), c);
    p.fillRect(QRect(left, bottom - 1, right - left, 1), c);
    p.fillRect(QRect(left, top, 1, bottom - top), c);
    p.fillRect(QRect(right - 1, top, 1, bottom - top), c);
}

// A one-pixel line from the first point towards the second, which it leaves
// out. Every line of the face is horizontal or vertical.
void line(QPainter &p, int x1, int y1, int x2, int y2, OleColor colour)
{
    const QColor c = toQColor(colour);
    if (y1 == y2 && x1 != x2)
        p.fillRect(x1 < x2 ? QRect(x1, y1, x2 - x1, 1) : QRect(x2 + 1, y1, x1 - x2, 1), c);
    else if (x1 == x2 && y1 != y2)
        p.fillRect(y1 < y2 ? QRect(x1, y1, 1, y2 - y1) : QRect(x1, y2 + 1, 1, y1 - y2), c);
}

// The outline of the box spanned by two corner points, both included.
void box(QPainter &p, int x1, int y1, int x2, int y2, OleColor colour)
{
    FillOrFrameRect(p, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1, colour, false);
}

void pixel(QPainter &p, int x, int y, OleColor colour)
{
    p.fillRect(QRect(x, y, 1, 1), toQColor(colour));
}

} // namespace

void XpBFace::setSize(int width, int height, int dpiX, int dpiY)
{
    m_w = width;
    m_h = height;
    m_dpiX = dpiX > 0 ? dpiX : 96;
    m_dpiY = dpiY > 0 ? dpiY : 96;
    m_focusRect = QRect(Margin, Margin, width - 2 * Margin, height - 2 * Margin);
}

void XpBFace::paint(Look &look, const QFont &font)
{
    // The image is never empty, so that painting and the settings it writes
    // back do not depend on the button having been laid out yet.
    m_image = QImage(std::max(m_w, 1), std::max(m_h, 1), QImage::Format_RGB32);
    m_image.setDotsPerMeterX(roundEven(m_dpiX / 0.0254));
    m_image.setDotsPerMeterY(roundEven(m_dpiY / 0.0254));
    m_image.fill(toQColor(SystemColor::ButtonFace));
    {
        QPainter p(&m_image);
        if (look.buttonStyle == 3) {
            DrawXPStyle(p, look);
        } else if (look.pressed) {
            // Sunken: the second outline's right and bottom fall outside.
            FillOrFrameRect(p, 0, 0, m_w, m_h, SystemColor::ButtonHighlight, false);
            FillOrFrameRect(p, 0, 0, m_w + 1, m_h + 1, Black, false);
        } else if (look.hover || look.buttonStyle == 0) {
            FillOrFrameRect(p, 0, 0, m_w, m_h, Black, false);
            FillOrFrameRect(p, 0, 0, m_w + 1, m_h + 1, SystemColor::ButtonHighlight, false);
        }
        LayoutContent(look, font);
        p.setFont(font);
        if (!look.caption.isEmpty())
            DrawCaption(p, look);
        if (!look.picture.isNone())
            DrawPicture(p, look);
    }
    if (look.hasFocus && look.showFocusRect && look.buttonStyle != 3)
        drawFocusDots();
}

void XpBFace::DrawXPStyle(QPainter &p, Look &look)
{
    const OleColor face = TranslateColor(SystemColor::ButtonFace);
    const OleColor light = ShiftColor(face, 48);
    OleColor corner;
    if (!look.enabled) {
        FillOrFrameRect(p, 0, 0, m_w, m_h, ShiftColor(light, -24), true);
        FillOrFrameRect(p, 0, 0, m_w, m_h, ShiftColor(light, -84), false);
        corner = ShiftColor(light, -72);
    } else {
        if (look.xpDefaultColors) {
            look.xpColorPressed = OleRgb(140, 170, 230);
            look.xpColorHover = OleRgb(225, 153, 71);
        }
        if (m_h == 0)
            return;
        if (!look.pressed) {
            // From white at the top to 50 below white at the bottom.
            const float step = 50.0f / float(m_h);
            for (int y = 1; y <= m_h; ++y)
                line(p, 0, y, m_w, y, ShiftColor(White, roundEven(-step * float(y))));
            FillOrFrameRect(p, 0, 0, m_w, m_h, SystemColor::DarkShadow3D, false);
            if (look.hover) {
                const OleColor c = TranslateColor(look.xpColorHover);
                FillOrFrameRect(p, 1, 2, m_w - 1, m_h - 2, c, false);
                line(p, 2, m_h - 2, m_w - 2, m_h - 2, ShiftColor(c, -40));
                line(p, 2, 1, m_w - 2, 1, ShiftColor(c, 90));
                line(p, 1, 2, m_w - 1, 2, ShiftColor(c, 35));
                line(p, 2, 3, 2, m_h - 3, ShiftColor(c, 20));
                line(p, m_w - 3, 3, m_w - 3, m_h - 3, ShiftColor(c, 20));
                pixel(p, 3, m_h - 4, c);
                pixel(p, m_w - 4, m_h - 4, c);
                pixel(p, m_w - 4, 3, ShiftColor(c, 35));
                pixel(p, 3, 3, ShiftColor(c, 35));
            }
        } else {
            // Inverted and darker: darkest at the top row. No bevel.
            const OleColor base = ShiftColor(light, -32);
            const float step = 25.0f / float(m_h);
            for (int i = 1; i <= m_h; ++i)
                line(p, 0, m_h - i, m_w, m_h - i, ShiftColor(base, roundEven(-step * float(i))));
            FillOrFrameRect(p, 0, 0, m_w, m_h, SystemColor::DarkShadow3D, false);
        }
        // The inner corner pixels take the outline's colour, so that each
        // corner reads as rounded.
        corner = TranslateColor(SystemColor::DarkShadow3D);
    }
    box(p, 0, 0, 1, 1, face);
    box(p, 0, m_h - 2, 1, m_h, face);
    box(p, m_w - 2, 0, m_w, 1, face);
    box(p, m_w - 2, m_h - 2, m_w, m_h, face);
    pixel(p, 1, 1, corner);
    pixel(p, 1, m_h - 2, corner);
    pixel(p, m_w - 2, 1, corner);
    pixel(p, m_w - 2, m_h - 2, corner);
}

void XpBFace::LayoutContent(const Look &look, const QFont &font)
{
    const int pw = look.pictureWidth;
    const int ph = look.pictureHeight;
    const int right = m_w - Margin;
    const int bottom = m_h - Margin;
    m_contentRect = QRect(Margin, Margin, right - Margin, bottom - Margin);
    if (look.caption.isEmpty()) {
        m_pictureRect = QRect(centre(Margin, right, pw), centre(Margin, bottom, ph), pw, ph);
        return;
    }
    MeasureCaption(look, font);
    if (look.picture.isNone())
        return;
    const int cw = m_captionRect.width();
    const int ch = m_captionRect.height();
    switch (look.picturePosition) {
    case 0: // above
        m_pictureRect = QRect(centre(Margin, right, pw), centre(Margin, bottom, ph + Gap + ch), pw, ph);
        m_captionRect = QRect(centre(Margin, right, cw), m_pictureRect.top() + ph + Gap, cw, ch);
        break;
    case 1: // left
        m_pictureRect = QRect(centre(Margin, right, pw + Gap + cw), centre(Margin, bottom, ph), pw, ph);
        m_captionRect = QRect(m_pictureRect.left() + pw + Gap, centre(Margin, bottom, ch), cw, ch);
        break;
    case 2: // right
        m_captionRect = QRect(centre(Margin, right, pw + Gap + cw), centre(Margin, bottom, ch), cw, ch);
        m_pictureRect = QRect(m_captionRect.left() + cw + Gap, centre(Margin, bottom, ph), pw, ph);
        break;
    case 3: // below
        m_captionRect = QRect(centre(Margin, right, cw), centre(Margin, bottom, ph + Gap + ch), cw, ch);
        m_pictureRect = QRect(centre(Margin, right, pw), m_captionRect.top() + ch + Gap, pw, ph);
        break;
    default: // the picture stays where an earlier layout put it
        break;
    }
}

void XpBFace::MeasureCaption(const Look &look, const QFont &font)
{
    // Wrapped at word boundaries to the content's width, then centred.
    const QFontMetrics fm(font, &m_image);
    const QRect measured = fm.boundingRect(QRect(0, 0, std::max(m_contentRect.width(), 1), 1 << 16),
                                           Qt::AlignHCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, look.caption);
    const int cw = measured.width();
    const int ch = measured.height();
    m_captionRect = QRect(centre(Margin, m_w - Margin, cw), centre(Margin, m_h - Margin, ch), cw, ch);
}

void XpBFace::DrawCaption(QPainter &p, const Look &look)
{
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic | Qt::TextDontClip;
    if (look.enabled) {
        p.setPen(toQColor(SystemColor::ButtonText));
        p.drawText(m_captionRect.translated(look.pressed, look.pressed), flags, look.caption);
        return;
    }
    // Embossed: a highlight copy one pixel down and right under the shadow.
    p.setPen(toQColor(SystemColor::ButtonHighlight));
    p.drawText(m_captionRect.translated(1, 1), flags, look.caption);
    p.setPen(toQColor(SystemColor::ButtonShadow));
    p.drawText(m_captionRect, flags, look.caption);
}

void XpBFace::DrawPicture(QPainter &p, Look &look)
{
    const QRect at = m_pictureRect.translated(look.pressed, look.pressed);
    const PictureObject &picture = look.picture;
    if (!look.enabled) {
        // Qt's disabled icon mode, in the image's own size.
        QPixmap disabled;
        if (picture.kind() == PictureObject::Kind::Bitmap)
            disabled = QIcon(QPixmap::fromImage(picture.bitmap())).pixmap(picture.size(), 1.0, QIcon::Disabled);
        else if (picture.kind() == PictureObject::Kind::Icon)
            disabled = picture.icon().pixmap(picture.size(), 1.0, QIcon::Disabled);
        if (!disabled.isNull())
            p.drawPixmap(at.topLeft(), disabled);
        return;
    }
    if (picture.kind() == PictureObject::Kind::Icon) {
        const QPixmap pixmap = picture.icon().pixmap(QSize(look.pictureWidth, look.pictureHeight), 1.0);
        p.drawPixmap(at, pixmap);
        return;
    }
    if (picture.kind() != PictureObject::Kind::Bitmap)
        return;
    // The bitmap is drawn from itself, clipped to the laid-out size: a
    // bitmap larger than any scratch surface shows as far as it is laid out.
    // No window events run meanwhile: a handler that hid or deleted the
    // button would leave this redraw working on a dead object.
    const QImage bitmap = picture.bitmap().convertToFormat(QImage::Format_RGB32);
    if (!look.useMaskColor)
        look.maskColor = fromQColor(bitmap.pixelColor(0, 0));
    // A system colour names a colour; compared untranslated it would match
    // no pixel.
    const QRgb mask = toQColor(look.maskColor).rgb() & 0xFFFFFF;
    const int w = std::min(at.width(), bitmap.width());
    const int h = std::min(at.height(), bitmap.height());
    if (w <= 0 || h <= 0)
        return;
    QImage shown(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(bitmap.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(shown.scanLine(y));
        for (int x = 0; x < w; ++x)
            to[x] = (from[x] & 0xFFFFFF) == mask ? 0 : (from[x] | 0xFF000000);
    }
    p.drawImage(at.topLeft(), shown);
}

void XpBFace::drawFocusDots()
{
    // Every other pixel of the outline inverted, as a dotted focus frame.
    const QRect r = m_focusRect.intersected(m_image.rect());
    if (r.isEmpty())
        return;
    const auto invert = [this](int x, int y) {
        if ((x + y) % 2 == 0)
            m_image.setPixel(x, y, m_image.pixel(x, y) ^ 0x00FFFFFF);
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        invert(x, r.top());
        if (r.bottom() != r.top())
            invert(x, r.bottom());
    }
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        invert(r.left(), y);
        if (r.right() != r.left())
            invert(r.right(), y);
    }
}
