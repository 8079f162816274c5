/*
 * Hands out per-case copies of a template database in a temporary folder, and builds the server
 * names and connection strings that reach them through the test server. Each freshCopy numbers its
 * file in the folder and opens it for reading and writing to all users. endAttachment first asks
 * the victim connection for its own attachment id, then deletes that row from mon$attachments
 * through a second, administrator connection.
 */
#include "testdb.h"

#include "database/command.h"
#include "database/connection.h"
#include "database/connectionstring.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QtGlobal>

namespace {

constexpr QFileDevice::Permissions OpenToAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;

} // namespace

TestDb::TestDb()
{
    // Others get read and enter rights but no write right, so a server under another account can
    // reach the copies while only the owner adds files.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::ExeOther);
}

QString TestDb::templatePath()
{
    QString build = qEnvironmentVariable("COURTMAIL_BUILD_DIR");
    if (build.isEmpty())
        build = QDir::currentPath();
    return QDir(build).filePath(QStringLiteral("testdata/template.fdb"));
}

QString TestDb::freshCopy(const QString &source)
{
    const QString from = source.isEmpty() ? templatePath() : source;
    if (!QFile::exists(from)) {
        qWarning("%s is missing: run the tests through ctest (fixture templatedb), "
                 "or scripts/make-db.sh %s", qPrintable(from), qPrintable(from));
        return QString();
    }
    // Pre-increment numbers copies case1.fdb, case2.fdb and so on, so a later copy never collides
    // with an earlier one.
    const QString to = QDir(m_dir.path()).filePath(QStringLiteral("case%1.fdb").arg(++m_copies));
    if (!QFile::copy(from, to)) {
        qWarning("cannot copy %s to %s", qPrintable(from), qPrintable(to));
        return QString();
    }
    QFile::setPermissions(to, OpenToAll);
    return to;
}

QString TestDb::serverName(const QString &path)
{
    return QStringLiteral("127.0.0.1/%1:").arg(serverPort()) + path;
}

quint16 TestDb::serverPort()
{
    return COURTMAIL_TEST_FB_PORT;
}

bool TestDb::serverAvailable()
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), serverPort());
    // Only a TCP connect within 2000 ms is checked.
    return socket.waitForConnected(2000);
}

QString TestDb::connectionString(const QString &dbName, const QString &user, const QString &password)
{
    return QStringLiteral("DRIVER=Firebird/InterBase(r) driver; DBNAME=%1; UID=%2; PWD=%3")
        .arg(ConnectionString::quoteValue(dbName), user, password);
}

void TestDb::endAttachment(Connection &victim, const QString &dbName)
{
    Command own;
    own.ActiveConnection = &victim;
    own.CommandText = QStringLiteral("select current_connection from rdb$database");
    // Read through the victim itself, before the admin connection exists, so the id is the
    // victim's attachment.
    const int attachment = own.Execute().Fields(0).toInt();
    Connection admin;
    admin.Open(connectionString(dbName));
    Command kill;
    kill.ActiveConnection = &admin;
    kill.CommandText = QStringLiteral("delete from mon$attachments where mon$attachment_id = ?");
    kill.Parameters = {attachment};
    kill.Execute();
}
