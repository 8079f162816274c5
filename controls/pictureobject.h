#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>

// A picture a control shows and keeps in its settings: none, a bitmap or an
// icon, with its size in pixels. A bitmap is the image itself; an icon is
// drawn at whatever size the control asks for, so it carries the size it was
// given. Copies share their pixels (Qt's implicit sharing).
//
//     PictureObject none;                                   // isNone()
//     PictureObject bmp = PictureObject::fromBitmap(image); // size() == image.size()
//     PictureObject ico = PictureObject::fromIcon(icon, QSize(48, 64));
class PictureObject
{
public:
    enum class Kind { None, Bitmap, Icon };

    PictureObject() = default;
    // A null image or icon gives none.
    static PictureObject fromBitmap(const QImage &bitmap);
    static PictureObject fromIcon(const QIcon &icon, const QSize &pixelSize);

    Kind kind() const { return m_kind; }
    bool isNone() const { return m_kind == Kind::None; }
    QSize size() const { return m_size; }
    // Null unless the picture is of that kind.
    QImage bitmap() const { return m_bitmap; }
    QIcon icon() const { return m_icon; }

private:
    Kind m_kind = Kind::None;
    QSize m_size;
    QImage m_bitmap;
    QIcon m_icon;
};
