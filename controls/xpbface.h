#pragma once

#include "olecolor.h"
#include "pictureobject.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

// The face of the push button XpB: the geometry taken from the button's size,
// the classic edges and the gradient look, the caption and the picture. The
// button keeps its settings and interaction flags in a Look and has the face
// paint them into an image of the face's own; the button's paintEvent only
// copies that image, so a redraw shows in one step.
//
// Painting writes back into the Look it is given: the gradient look replaces
// both XP colours by its built-in pair when XPDefaultColors is set, and a
// bitmap takes its mask colour from its top-left pixel when UseMaskColor is
// off. Rectangles exclude their right and bottom edges, as the face's
// geometry is written (left, top, right, bottom).
class XpBFace
{
public:
    struct Look
    {
        QString caption; // "&" marks the access key, "&&" shows one "&"
        qint32 buttonStyle = 0; // 0 classic, 1 and 2 flat until hovered, 3 gradient
        qint32 picturePosition = 0; // 0 above the caption, 1 left, 2 right, 3 below
        PictureObject picture;
        qint32 pictureWidth = 0;
        qint32 pictureHeight = 0;
        bool showFocusRect = false;
        OleColor xpColorPressed = 0;
        OleColor xpColorHover = 0;
        bool xpDefaultColors = false;
        OleColor maskColor = 0;
        bool useMaskColor = false;
        bool enabled = true;
        bool hasFocus = false;
        bool pressed = false;
        bool hover = false;
    };

    // The client size in pixels and the focus rectangle that follows it.
    // dpi is the button's logical resolution, so that the caption measures
    // and draws in the image as it would on the screen.
    void setSize(int width, int height, int dpiX, int dpiY);

    // Paints the whole face: edges or gradient, caption, picture, focus dots.
    void paint(Look &look, const QFont &font);

    const QImage &image() const { return m_image; }
    QRect focusRect() const { return m_focusRect; }
    QRect contentRect() const { return m_contentRect; }
    QRect captionRect() const { return m_captionRect; }
    QRect pictureRect() const { return m_pictureRect; }

private:
    void DrawXPStyle(QPainter &p, Look &look);
    void LayoutContent(const Look &look, const QFont &font);
    void MeasureCaption(const Look &look, const QFont &font);
    void DrawCaption(QPainter &p, const Look &look);
    void DrawPicture(QPainter &p, Look &look);
    void drawFocusDots();

    int m_w = 0;
    int m_h = 0;
    int m_dpiX = 96;
    int m_dpiY = 96;
    QRect m_focusRect;
    QRect m_contentRect;
    QRect m_captionRect;
    QRect m_pictureRect;
    QImage m_image;
};
