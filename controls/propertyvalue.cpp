/*
 * Each constructor sets the kind and one storage field; readers return that field only for the
 * matching kind, and equality compares the numeric kinds by their shared 32-bit number and the
 * others field by field.
 */
#include "propertyvalue.h"

namespace {

bool sameFont(const QFont &a, const QFont &b)
{
    // A QFont has no character set to compare: every font here draws
    // Unicode, so two fonts never differ in it.
    return a.family() == b.family() && a.pointSizeF() == b.pointSizeF() && a.pixelSize() == b.pixelSize()
        && a.italic() == b.italic() && a.underline() == b.underline() && a.strikeOut() == b.strikeOut();
}

} // namespace

PropertyValue::PropertyValue(const QString &text)
    : m_kind(Kind::Text)
    , m_text(text)
{
}

PropertyValue::PropertyValue(const char *utf8Text)
    : PropertyValue(QString::fromUtf8(utf8Text))
{
}

PropertyValue::PropertyValue(qint32 number)
    : m_kind(Kind::Number)
    , m_number(number)
{
}

PropertyValue::PropertyValue(bool value)
    : m_kind(Kind::Boolean)
    , m_number(value ? -1 : 0)
{
}

PropertyValue::PropertyValue(OleColor colour)
    : m_kind(Kind::Colour)
    , m_number(qint32(colour))
{
}

PropertyValue::PropertyValue(const PictureObject &picture)
    : m_kind(Kind::Picture)
    , m_picture(picture)
{
}

PropertyValue::PropertyValue(const QFont &font)
    : m_kind(Kind::Font)
    , m_font(font)
{
}

bool PropertyValue::isNumeric() const
{
    return m_kind == Kind::Number || m_kind == Kind::Boolean || m_kind == Kind::Colour;
}

QString PropertyValue::toString() const
{
    return m_kind == Kind::Text ? m_text : QString();
}

qint32 PropertyValue::toInt() const
{
    return isNumeric() ? m_number : 0;
}

bool PropertyValue::toBool() const
{
    return toInt() != 0;
}

OleColor PropertyValue::toColor() const
{
    return OleColor(toInt());
}

PictureObject PropertyValue::toPicture() const
{
    return m_kind == Kind::Picture ? m_picture : PictureObject();
}

QFont PropertyValue::toFont() const
{
    return m_kind == Kind::Font ? m_font : QFont();
}

bool operator==(const PropertyValue &a, const PropertyValue &b)
{
    // Numeric kinds are checked first, so a number, a Boolean and a colour with the same bits
    // compare equal across kinds.
    if (a.isNumeric() && b.isNumeric())
        return a.m_number == b.m_number;
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case PropertyValue::Kind::Text:
        return a.m_text == b.m_text;
    case PropertyValue::Kind::Picture:
        // Pictures are not compared by content, so only two none pictures are equal; a bitmap or
        // icon is unequal even to a copy of itself.
        return a.m_picture.isNone() && b.m_picture.isNone();
    case PropertyValue::Kind::Font:
        return sameFont(a.m_font, b.m_font);
    default:
        return false;
    }
}
