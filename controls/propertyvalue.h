#pragma once

#include "olecolor.h"
#include "pictureobject.h"

#include <QFont>
#include <QString>

// One value of a control's stored settings: text, a 32-bit number, a Boolean,
// an OLE colour, a picture or a font. The constructors are implicit so that a
// control writes its fields as they are: an int is a number, a bool a
// Boolean, an OleColor (unsigned) a colour, a char string text.
//
// A Boolean is held as -1 (True) or 0 (False), as a 32-bit number would be.
// Numbers, Booleans and colours therefore read as one another (the number 1
// reads as True) and compare by their 32-bit value, so True never equals the
// number 1. See operator== for the other kinds.
class PropertyValue
{
public:
    enum class Kind { Text, Number, Boolean, Colour, Picture, Font };

    PropertyValue(const QString &text);
    PropertyValue(const char *utf8Text); // without it a literal would become a Boolean
    PropertyValue(qint32 number);
    PropertyValue(bool value);
    PropertyValue(OleColor colour);
    PropertyValue(const PictureObject &picture);
    PropertyValue(const QFont &font);

    Kind kind() const { return m_kind; }

    // A value of another kind reads as empty text, 0 or False, none, or the
    // default QFont, except between numbers, Booleans and colours.
    QString toString() const;
    qint32 toInt() const;
    bool toBool() const; // any number other than 0 is True
    OleColor toColor() const;
    PictureObject toPicture() const;
    QFont toFont() const;

    // Whether a setting equals its default, so that it need not be stored.
    // Numbers, Booleans and colours compare by value; texts exactly (case
    // counts); two pictures only when both are none; two fonts when face,
    // size, italic, underline and strike-out match. Bold is not compared:
    // a control that keeps a font stores its bold flag under a key of its own.
    // Any other two values of different kinds are unequal.
    friend bool operator==(const PropertyValue &a, const PropertyValue &b);
    friend bool operator!=(const PropertyValue &a, const PropertyValue &b) { return !(a == b); }

private:
    bool isNumeric() const;

    Kind m_kind;
    qint32 m_number = 0;
    QString m_text;
    PictureObject m_picture;
    QFont m_font;
};
