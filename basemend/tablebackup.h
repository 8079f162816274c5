#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class Command;
class QIODevice;
class TableScripts;

// A copy of the suite's tables taken before they are dropped: an SQL script
// that isql runs to make them again with every row as it was
// ("isql-fb -bail -ch UTF8 -i <file> <database>", with the engine root the
// programs use; the comment at its top gives the full command).
//
// UTF-8 with LF line ends; every statement ends with ";". First each table's
// CREATE statement from its script file, then COMMIT, then one
// "INSERT INTO <table> VALUES (...);" per row, then COMMIT. A column keeps the
// type its script declares when every value goes into it unchanged; when one
// does not (text that is no number in a numeric column, a text too long, a
// number with more decimals, a Null in a NOT NULL column), the column is
// declared as the database has it, and so is a column the script lacks. The
// values stand in the order of the table made, so the column list is written
// only when the table read lacks one of the script's columns. Texts stand
// between apostrophes (doubled inside) with their line breaks as they are:
// isql keeps a line feed inside a text but drops carriage returns right
// before one, so a CR LF is written as CR, "'||'", LF; other control
// characters as ASCII_CHAR(n). Exact numbers, dates and times are written as
// the engine gives them as text (timestamps to the ten-thousandth of a
// second); Null as NULL.
class TableBackup
{
public:
    // The database the tables were read from and the user who read them:
    // the restore command in the file names them.
    struct Origin
    {
        QString Database;
        QString User;
    };

    // Writes the script for tables (a subset of TableScripts::TableNames(),
    // in that order), read through command on its connection, into out as it
    // is made; path is the file's name for its restore command. False when out
    // refused a write; throws TableScripts::Failure when a script file or a
    // table cannot be read.
    static bool Write(QIODevice &out, TableScripts &scripts, Command &command, const QStringList &tables,
                      const QDateTime &when, const Origin &origin, const QString &path);

    // Writes the script as "Z_TABLES_<yyyyMMdd_HHmmss>.sql" (from when) into
    // the first of folders that takes it, creating the folder; the file is
    // written under a temporary name and renamed once whole. Returns its
    // path, or an empty text when no folder took it; throws like Write.
    static QString Save(TableScripts &scripts, Command &command, const QStringList &tables,
                        const QStringList &folders, const QDateTime &when, const Origin &origin);

    // "backup" in the program's folder, then in the user's data folder for
    // the program.
    static QStringList Folders();

    // The shell command that runs the script at path into database as user:
    // stops at the first error and then exits with a non-zero code. A
    // database opened without a server gets the engine root of this process
    // (FIREBIRD), so that it works beside the running programs.
    static QString RestoreCommand(const QString &path, const Origin &origin);
};
