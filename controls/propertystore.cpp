/*
 * Keeps entries in a list searched linearly and without regard to case; reads log their keys,
 * writes replace in place or append, and a write equal to its default removes the key.
 */
#include "propertystore.h"

qsizetype PropertyStore::indexOf(const QString &key) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

PropertyValue PropertyStore::read(const QString &key, const PropertyValue &defaultValue)
{
    // Logged before the lookup, so missing keys and repeated reads are recorded too.
    m_readKeys.append(key);
    const qsizetype i = indexOf(key);
    return i < 0 ? defaultValue : m_entries.at(i).value;
}

void PropertyStore::write(const QString &key, const PropertyValue &value)
{
    const qsizetype i = indexOf(key);
    // The first-written spelling stays: write("a") then write("A") leaves one entry keyed "a"
    // holding the second value.
    if (i < 0)
        m_entries.append({key, value});
    else
        m_entries[i].value = value;
}

void PropertyStore::write(const QString &key, const PropertyValue &value, const PropertyValue &defaultValue)
{
    if (value != defaultValue) {
        write(key, value);
        return;
    }
    const qsizetype i = indexOf(key);
    if (i >= 0)
        m_entries.removeAt(i);
}

QStringList PropertyStore::writtenKeys() const
{
    QStringList keys;
    for (const Entry &entry : m_entries)
        keys.append(entry.key);
    return keys;
}
