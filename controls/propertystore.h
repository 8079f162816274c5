#pragma once

#include "propertyvalue.h"

#include <QList>
#include <QString>
#include <QStringList>

// The settings a host window keeps for one control instance, under named
// keys. The host hands the store to the control's ReadProperties when it
// builds the window and to WriteProperties when it saves it; the control reads
// and writes its keys in its own fixed order, each with its default:
//
//     m_buttonStyle = store.read("ButtonStyle", 2).toInt();
//     store.write("ButtonStyle", m_buttonStyle, 2);
//
// Keys are compared without regard to case and kept in the order they were
// first written. A missing key reads as the default; a value that equals its
// default (PropertyValue's operator==) is left out. The store owns its values;
// the host owns the store.
class PropertyStore
{
public:
    PropertyValue read(const QString &key, const PropertyValue &defaultValue);
    // Stores the value, replacing one under the same key in its place.
    void write(const QString &key, const PropertyValue &value);
    // As above, unless the value equals the default: then the key is not
    // stored, and a value stored under it before goes, so that it reads as
    // the default again.
    void write(const QString &key, const PropertyValue &value, const PropertyValue &defaultValue);

    // For tests: the stored keys in the order written, as first written, and
    // every key asked for by read(), in order, as asked.
    QStringList writtenKeys() const;
    QStringList readKeys() const { return m_readKeys; }

private:
    struct Entry
    {
        QString key;
        PropertyValue value;
    };

    qsizetype indexOf(const QString &key) const;

    QList<Entry> m_entries;
    QStringList m_readKeys;
};
