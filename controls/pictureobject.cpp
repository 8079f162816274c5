/*
 * Each factory fills a default, none picture only for a non-null source; a null source returns
 * that none picture unchanged.
 */
#include "pictureobject.h"

PictureObject PictureObject::fromBitmap(const QImage &bitmap)
{
    PictureObject picture;
    if (bitmap.isNull())
        return picture;
    picture.m_kind = Kind::Bitmap;
    picture.m_size = bitmap.size();
    picture.m_bitmap = bitmap;
    return picture;
}

PictureObject PictureObject::fromIcon(const QIcon &icon, const QSize &pixelSize)
{
    PictureObject picture;
    if (icon.isNull())
        return picture;
    picture.m_kind = Kind::Icon;
    // The caller's size is kept, not one measured from the icon.
    picture.m_size = pixelSize;
    picture.m_icon = icon;
    return picture;
}
