/*
 * Creates and seeds the suite's tables from .sql files in a folder through a Command that the rest
 * of the window also uses. Each query first sets the command's text, parameters, record limit and
 * lock timeout, and every DbException becomes a Failure carrying the statement or file name and
 * the engine's description. A file whose name contains "INSERT" is split one statement per line
 * and run in a single transaction; any other file is run as one statement. CreateMissingTables
 * makes Z_POST, Z_POSTCONFIG and Z_POSTPRICE in that order, seeds the tariff table only when it
 * was just made, and drops it again when seeding fails or adds no row.
 */
#include "tablescripts.h"

#include "database/command.h"
#include "database/connection.h"
#include "database/dbexception.h"

#include <QDir>
#include <QFile>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

// TableBackup::Write takes its tables in this order.
const QStringList &TableScripts::TableNames()
{
    static const QStringList names{QStringLiteral("Z_POST"), QStringLiteral("Z_POSTCONFIG"),
                                   QStringLiteral("Z_POSTPRICE")};
    return names;
}

TableScripts::TableScripts(Command &command, const QString &folder)
    : m_command(command)
    , m_folder(folder)
{
}

void TableScripts::execute(const QString &sql, bool ownTransaction)
{
    // The command is shared with the rest of the window: set all it uses.
    m_command.CommandText = sql;
    m_command.Parameters.clear();
    m_command.MaxRecords = 0;
    // Only a statement run on its own waits LockWait seconds for locks; inside RunSqlFile's
    // transaction the timeout stays at -1. It is set back to -1 on both the success and the
    // failure path.
    m_command.LockTimeout = ownTransaction ? LockWait : -1;
    try {
        m_command.Execute(-1);
    } catch (const DbException &e) {
        m_command.LockTimeout = -1;
        throw Failure{sql, e.error().Description};
    }
    m_command.LockTimeout = -1;
}

bool TableScripts::TableExists(const QString &name)
{
    // RDB$SYSTEM_FLAG = 0 keeps the engine's own relations out of the match.
    const QString sql = QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS where (RDB$SYSTEM_FLAG = 0) "
                                       "and (RDB$RELATION_NAME=?)");
    m_command.CommandText = sql;
    m_command.Parameters = {name};
    m_command.MaxRecords = 0;
    m_command.LockTimeout = -1;
    Recordset rs;
    try {
        rs = m_command.Execute(-1);
    } catch (const DbException &e) {
        throw Failure{sql, e.error().Description};
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant field = rs.Fields(0);
        // RDB$RELATION_NAME is a fixed-length CHAR padded with blanks, so the name is matched by
        // containment and not by equality.
        if (!field.isNull())
            return field.toString().contains(name);
    }
    return false;
}

bool TableScripts::hasRows(const QString &table)
{
    const QString sql = QStringLiteral("select 1 from ") + table;
    m_command.CommandText = sql;
    m_command.Parameters.clear();
    // One row is enough to answer; the limit goes back to 0 on both paths so later queries read
    // every row.
    m_command.MaxRecords = 1;
    m_command.LockTimeout = -1;
    try {
        const bool rows = !m_command.Execute(-1).Eof();
        m_command.MaxRecords = 0;
        return rows;
    } catch (const DbException &e) {
        m_command.MaxRecords = 0;
        throw Failure{sql, e.error().Description};
    }
}

void TableScripts::DropTable(const QString &name)
{
    // The window's own statements hold nothing by now: Command reads a
    // query's rows whole and ends its statement at once. Whoever else still
    // uses the table makes the drop fail after LockWait seconds.
    execute(QStringLiteral("DROP TABLE ") + name, true);
}

QStringList TableScripts::ReadSqlFile(const QString &fileName) const
{
    QFile file(QDir(m_folder).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw Failure{file.fileName(), file.errorString()};
    QString text = QString::fromUtf8(file.readAll());
    // CR LF is replaced before lone CRs, so "a\r\nb" becomes "a\nb" and not "a\n\nb".
    text.replace(kCrLf, QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    // Blank lines and surrounding whitespace are dropped, so an INSERT file with an empty last
    // line yields no empty statement.
    const QStringList pieces = fileName.contains(QStringLiteral("INSERT"))
                                   ? text.split(QLatin1Char('\n'))
                                   : QStringList{text};
    QStringList statements;
    for (const QString &piece : pieces) {
        const QString statement = piece.trimmed();
        if (!statement.isEmpty())
            statements.append(statement);
    }
    return statements;
}

void TableScripts::RunSqlFile(const QString &fileName)
{
    const QStringList statements = ReadSqlFile(fileName);
    if (!fileName.contains(QStringLiteral("INSERT"))) {
        for (const QString &statement : statements)
            execute(statement, true);
        return;
    }
    // The tariffs go in whole or not at all.
    Connection *connection = m_command.ActiveConnection;
    try {
        if (!connection)
            throw DbException({QStringLiteral("Команде не назначено соединение с базой данных."), 0});
        connection->BeginTrans();
    } catch (const DbException &e) {
        throw Failure{fileName, e.error().Description};
    }
    // A failing statement or a failing commit both lead to a rollback and then rethrow the
    // original Failure, so no tariff rows are left half inserted.
    try {
        for (const QString &statement : statements)
            execute(statement, false);
        try {
            connection->CommitTrans();
        } catch (const DbException &e) {
            throw Failure{fileName, e.error().Description};
        }
    } catch (const Failure &) {
        try {
            connection->RollbackTrans();
        } catch (const DbException &) {
            // The statement's own failure is the one to report.
        }
        throw;
    }
}

void TableScripts::CreateMissingTables()
{
    if (!TableExists(QStringLiteral("Z_POST")))
        RunSqlFile(QStringLiteral("Z_POST.sql"));
    if (!TableExists(QStringLiteral("Z_POSTCONFIG")))
        RunSqlFile(QStringLiteral("Z_POSTCONFIG.sql"));
    // Z_ZINSERT.sql runs only right after the tariff table is made, so an existing table never
    // gets its rows inserted twice.
    if (!TableExists(QStringLiteral("Z_POSTPRICE"))) {
        RunSqlFile(QStringLiteral("Z_POSTPRICE.sql"));
        try {
            RunSqlFile(QStringLiteral("Z_ZINSERT.sql"));
            // Without a tariff Rostrel would price every letter at 0.
            if (!hasRows(QStringLiteral("Z_POSTPRICE")))
                throw Failure{QStringLiteral("Z_ZINSERT.sql"),
                              QStringLiteral("В таблицу тарифов не добавлено ни одной строки: проверьте файл "
                                             "Z_ZINSERT.sql."),
                              false};
        } catch (Failure &failure) {
            // A tariff table without its tariffs would never be seeded again.
            try {
                DropTable(QStringLiteral("Z_POSTPRICE"));
            } catch (const Failure &also) {
                // The original failure is still the one thrown; the drop's statement and error are
                // appended to its text, each on a new line.
                failure.Text += kCrLf + also.Statement + kCrLf + also.Text;
            }
            throw;
        }
    }
}
