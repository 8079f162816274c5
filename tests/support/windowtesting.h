#pragma once

// Helpers shared by the tests that drive the programs' windows.

#include <QFile>
#include <QRect>
#include <QString>
#include <QWidget>

// The control of that objectName; a missing one ends the test program, since
// every later step would only fail confusingly.
template<typename T>
T *child(QWidget *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

template<typename T>
T *child(QWidget *window, const char *name)
{
    return child<T>(window, QString::fromLatin1(name));
}

// A check box and the label that names it, as the clerk reads them: on one
// middle line (within a pixel), the box a few pixels before the text.
inline bool standsBefore(const QWidget *box, const QWidget *label)
{
    const QRect b = box->geometry(), l = label->geometry();
    return qAbs(b.center().y() - l.center().y()) <= 1 && l.left() - b.right() >= 4 && l.left() - b.right() <= 11;
}

// options.ini in folder, connecting to dbName as SYSDBA.
inline bool writeOptions(const QString &folder, const QString &dbName,
                         const QString &password = QStringLiteral("masterkey"))
{
    QFile f(folder + QStringLiteral("/options.ini"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write((QStringLiteral("[Main]\r\nConnectionString=") + dbName + QStringLiteral("\r\nUser=SYSDBA\r\nPass=") + password
             + QStringLiteral("\r\n"))
                .toUtf8());
    return true;
}
