#include "tablebackup.h"

#include "exactnumber.h"
#include "tablescripts.h"

#include "database/command.h"
#include "database/dbexception.h"
#include "database/firebirdenv.h"
#include "environment/environment.h"

#include <QDir>
#include <QIODevice>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

// What a column holds, as far as the backup must know it to tell whether a
// value goes into another column unchanged.
struct ColumnType
{
    enum Kind { Other, Exact, Float, Text, FixedText, Date, Time, Timestamp, Blob, Boolean };
    Kind kind = Other;
    int length = 0;    // characters of Text and FixedText
    int precision = 0; // digits of Exact
    int scale = 0;     // decimals of Exact
    int subType = 0;   // of Blob; 1 is text
};

// A column as the database has it and as its script declares it.
struct Column
{
    QString name;       // as the catalogue holds it, blanks trimmed
    QString sqlName;    // as a statement names it
    ColumnType type;    // in the database
    QString typeText;   // in the database, as a CREATE statement writes it
    bool notNull = false;
    int element = -1;   // its definition in the script's CREATE; -1 when the script lacks it
    ColumnType declared;
    QString declaredText;
    bool declaredNotNull = false;
    // Decided from the values: whether the declared type and NOT NULL take them.
    bool typeFits = true;
    bool nullFits = true;
};

// A CREATE TABLE statement cut into its parts.
struct CreateTable
{
    QString head;          // up to and with the opening "("
    QStringList elements;  // column definitions and table constraints, as written
};

// One table of the backup: its columns, its rows and how both are written.
struct TablePlan
{
    QString name;
    QList<Column> columns;   // insertable columns of the database, in the order the rows are written
    std::optional<CreateTable> create;
    bool columnList = false; // the INSERTs name their columns
    Recordset rows;
};

const QRegularExpression &plainIdentifier()
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    return plain;
}

QString identifier(const QString &name)
{
    if (plainIdentifier().match(name).hasMatch())
        return name;
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

Recordset query(Command &command, const QString &sql, const QVariantList &parameters)
{
    command.CommandText = sql;
    command.Parameters = parameters;
    command.MaxRecords = 0;
    command.LockTimeout = -1;
    try {
        return command.Execute(-1);
    } catch (const DbException &e) {
        throw TableScripts::Failure{sql, e.error().Description};
    }
}

// ---- types --------------------------------------------------------------------

// A type as a CREATE statement declares it ("NUMERIC(10,2)", "VARCHAR(100)
// CHARACTER SET UTF8"); a domain or anything unknown is Other.
ColumnType parseType(const QString &text)
{
    const QString t = text.simplified().toUpper();
    static const QRegularExpression integer(QStringLiteral("^(SMALLINT|INTEGER|INT|BIGINT)$"));
    static const QRegularExpression exact(
        QStringLiteral("^(NUMERIC|DECIMAL|DEC) ?(\\( ?(\\d+) ?(, ?(\\d+) ?)?\\))?$"));
    static const QRegularExpression varying(
        QStringLiteral("^(VARCHAR|CHARACTER VARYING|CHAR VARYING) ?\\( ?(\\d+) ?\\)( CHARACTER SET \\w+)?$"));
    static const QRegularExpression fixed(
        QStringLiteral("^(CHAR|CHARACTER)( ?\\( ?(\\d+) ?\\))?( CHARACTER SET \\w+)?$"));
    static const QRegularExpression blob(QStringLiteral("^BLOB( SUB_TYPE (\\w+))?"));
    ColumnType type;
    QRegularExpressionMatch m;
    if ((m = integer.match(t)).hasMatch()) {
        type.kind = ColumnType::Exact;
        type.precision = m.captured(1) == QLatin1String("SMALLINT") ? 4 : m.captured(1) == QLatin1String("BIGINT") ? 18 : 9;
    } else if ((m = exact.match(t)).hasMatch()) {
        type.kind = ColumnType::Exact;
        type.precision = m.captured(3).isEmpty() ? 9 : m.captured(3).toInt();
        type.scale = m.captured(5).toInt();
    } else if ((m = varying.match(t)).hasMatch()) {
        type.kind = ColumnType::Text;
        type.length = m.captured(2).toInt();
    } else if ((m = fixed.match(t)).hasMatch()) {
        type.kind = ColumnType::FixedText;
        type.length = m.captured(3).isEmpty() ? 1 : m.captured(3).toInt();
    } else if ((m = blob.match(t)).hasMatch()) {
        type.kind = ColumnType::Blob;
        type.subType = m.captured(2) == QLatin1String("TEXT") ? 1 : m.captured(2).toInt();
    } else if (t == QLatin1String("DATE")) {
        type.kind = ColumnType::Date;
    } else if (t == QLatin1String("TIME")) {
        type.kind = ColumnType::Time;
    } else if (t == QLatin1String("TIMESTAMP")) {
        type.kind = ColumnType::Timestamp;
    } else if (t == QLatin1String("FLOAT") || t == QLatin1String("REAL") || t == QLatin1String("DOUBLE PRECISION")) {
        type.kind = ColumnType::Float;
    } else if (t == QLatin1String("BOOLEAN")) {
        type.kind = ColumnType::Boolean;
    }
    return type;
}

// The type of a column by the catalogue (RDB$FIELDS), as a CREATE statement
// declares it; empty for a type this cannot name.
QString catalogueTypeText(int type, int subType, int length, int precision, int scale, int segment,
                          const QString &charset)
{
    const QString set = charset.isEmpty() ? QString() : QStringLiteral(" CHARACTER SET ") + charset;
    switch (type) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Bigint: {
        if (scale < 0 || subType == 1 || subType == 2) {
            const int digits = precision > 0 ? precision : type == FieldType::Smallint ? 4 : type == FieldType::Integer ? 9 : 18;
            return QStringLiteral("%1(%2,%3)").arg(subType == 2 ? "DECIMAL" : "NUMERIC").arg(digits).arg(-scale);
        }
        return type == FieldType::Smallint ? QStringLiteral("SMALLINT") : type == FieldType::Integer ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT");
    }
    case FieldType::Float:
        return QStringLiteral("FLOAT");
    case FieldType::Double:
        return QStringLiteral("DOUBLE PRECISION");
    case FieldType::Date:
        return QStringLiteral("DATE");
    case FieldType::Time:
        return QStringLiteral("TIME");
    case FieldType::Timestamp:
        return QStringLiteral("TIMESTAMP");
    case FieldType::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldType::Char:
        return QStringLiteral("CHAR(%1)").arg(length) + set;
    case FieldType::Varchar:
        return QStringLiteral("VARCHAR(%1)").arg(length) + set;
    case FieldType::Blob:
        return QStringLiteral("BLOB SUB_TYPE %1 SEGMENT SIZE %2").arg(subType).arg(segment > 0 ? segment : 80)
               + (subType == 1 ? set : QString());
    default:
        return QString();
    }
}

// Whether every value of a column of type from goes into one of type to
// unchanged, without looking at the values.
bool takesAll(const ColumnType &from, const QString &fromText, const ColumnType &to, const QString &toText)
{
    if (from.kind != to.kind)
        return false;
    switch (from.kind) {
    case ColumnType::Exact:
        return fromText.simplified().compare(toText.simplified(), Qt::CaseInsensitive) == 0;
    case ColumnType::Text:
        return from.length <= to.length;
    case ColumnType::FixedText:
        return from.length == to.length;
    case ColumnType::Blob:
        return from.subType == to.subType;
    case ColumnType::Other:
        return false;
    default:
        return true;
    }
}

bool isText(const ColumnType &type)
{
    return type.kind == ColumnType::Text || type.kind == ColumnType::FixedText
           || (type.kind == ColumnType::Blob && type.subType == 1);
}

// ---- the script's CREATE statement --------------------------------------------

// Where the top-level element starting at from ends: at a "," or at the
// closing ")" outside quotes and brackets; -1 when the text ends first.
qsizetype elementEnd(const QString &s, qsizetype from)
{
    int depth = 0;
    QChar quote;
    for (qsizetype i = from; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (depth == 0)
                return i;
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            return i;
        }
    }
    return -1;
}

// statement cut into its parts when it is one CREATE TABLE of table;
// otherwise nothing.
std::optional<CreateTable> splitCreate(const QString &statement, const QString &table)
{
    static const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\"(?:[^\"]|\"\")+\"|\\w+)\\s*\\("),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(statement);
    if (!m.hasMatch())
        return std::nullopt;
    const QString name = m.captured(1);
    const QString plain = name.startsWith(QLatin1Char('"'))
                              ? name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""))
                              : name.toUpper();
    if (plain != table)
        return std::nullopt;
    CreateTable create;
    create.head = m.captured(0);
    qsizetype at = m.capturedEnd(0);
    for (;;) {
        const qsizetype end = elementEnd(statement, at);
        if (end < 0)
            return std::nullopt;
        create.elements << statement.mid(at, end - at).trimmed();
        at = end + 1;
        if (statement[end] == QLatin1Char(')'))
            break;
    }
    QString after = statement.mid(at).trimmed();
    if (after.endsWith(QLatin1Char(';')))
        after.chop(1);
    if (!after.trimmed().isEmpty())
        return std::nullopt;
    return create;
}

// A column definition's name (as the catalogue holds it), type text and the
// rest (constraints); nothing for a table constraint.
struct Definition
{
    QString name;
    QString type;
    QString rest;
};

std::optional<Definition> splitDefinition(const QString &element)
{
    static const QRegularExpression name(QStringLiteral("^(\"(?:[^\"]|\"\")+\"|\\w+)\\s*"));
    const QRegularExpressionMatch m = name.match(element);
    if (!m.hasMatch())
        return std::nullopt;
    Definition d;
    const QString first = m.captured(1);
    d.name = first.startsWith(QLatin1Char('"'))
                 ? first.mid(1, first.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""))
                 : first.toUpper();
    static const QStringList tableConstraints{QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
                                              QStringLiteral("UNIQUE"), QStringLiteral("FOREIGN"),
                                              QStringLiteral("CHECK")};
    if (!first.startsWith(QLatin1Char('"')) && tableConstraints.contains(d.name))
        return std::nullopt;
    // The type ends where the first constraint or option begins.
    static const QRegularExpression option(
        QStringLiteral("\\b(NOT|NULL|DEFAULT|CONSTRAINT|PRIMARY|UNIQUE|REFERENCES|CHECK|COLLATE|COMPUTED|"
                       "GENERATED)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QString definition = element.mid(m.capturedEnd(0));
    const QRegularExpressionMatch o = option.match(definition);
    d.type = (o.hasMatch() ? definition.left(o.capturedStart()) : definition).trimmed();
    d.rest = o.hasMatch() ? definition.mid(o.capturedStart()).trimmed() : QString();
    return d;
}

bool declaresNotNull(const QString &rest)
{
    static const QRegularExpression notNull(QStringLiteral("\\bNOT\\s+NULL\\b"), QRegularExpression::CaseInsensitiveOption);
    return notNull.match(rest).hasMatch();
}

QString withoutNotNull(const QString &rest)
{
    static const QRegularExpression notNull(QStringLiteral("\\s*\\bNOT\\s+NULL\\b"), QRegularExpression::CaseInsensitiveOption);
    return QString(rest).remove(notNull).trimmed();
}

// ---- writing ------------------------------------------------------------------

// The script's bytes, gathered and handed to the device in large pieces.
class Writer
{
public:
    explicit Writer(QIODevice &out)
        : m_out(out)
    {
        m_buffer.reserve(2 * Chunk);
    }

    void add(QByteArrayView bytes)
    {
        m_buffer += bytes;
        spill();
    }
    void add(const QByteArray &bytes) { add(QByteArrayView(bytes)); }
    void add(const char *text) { add(QByteArrayView(text)); }
    void add(char c) { m_buffer += c; }
    void add(const QString &text) { add(text.toUtf8()); }

    void number(qlonglong value)
    {
        char digits[24];
        m_buffer.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    }

    // text between apostrophes, so that isql reads it back unchanged.
    void quoted(const QString &text)
    {
        m_buffer += '\'';
        qsizetype from = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if ((c >= 0x20 && c != 0x7F && c != u'\'') || c == u'\n' || c == u'\t')
                continue;
            m_buffer += QStringView(text).mid(from, i - from).toUtf8();
            from = i + 1;
            if (c == u'\'') {
                m_buffer += "''";
            } else if (c == u'\r') {
                m_buffer += '\r';
                // isql drops a CR that stands right before a line feed.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                    m_buffer += "'||'";
            } else {
                m_buffer += "'||ASCII_CHAR(" + QByteArray::number(c) + ")||'";
            }
        }
        m_buffer += QStringView(text).mid(from).toUtf8();
        m_buffer += '\'';
        spill();
    }

    bool flush()
    {
        if (m_ok && !m_buffer.isEmpty())
            m_ok = m_out.write(m_buffer) == m_buffer.size();
        m_buffer.resize(0); // keeps its room
        return m_ok;
    }

private:
    static constexpr qsizetype Chunk = 1 << 20;

    void spill()
    {
        if (m_buffer.size() >= Chunk)
            flush();
    }

    QIODevice &m_out;
    QByteArray m_buffer;
    bool m_ok = true;
};

// The columns a row can be inserted into, in the table's order, with their
// types.
QList<Column> databaseColumns(Command &command, const QString &table)
{
    Recordset rs = query(command,
                         QStringLiteral("select f.RDB$FIELD_NAME, t.RDB$FIELD_TYPE, t.RDB$FIELD_SUB_TYPE, "
                                        "coalesce(t.RDB$CHARACTER_LENGTH, t.RDB$FIELD_LENGTH), t.RDB$FIELD_PRECISION, "
                                        "t.RDB$FIELD_SCALE, t.RDB$SEGMENT_LENGTH, c.RDB$CHARACTER_SET_NAME, "
                                        "coalesce(f.RDB$NULL_FLAG, t.RDB$NULL_FLAG, 0) "
                                        "from RDB$RELATION_FIELDS f "
                                        "join RDB$FIELDS t on t.RDB$FIELD_NAME = f.RDB$FIELD_SOURCE "
                                        "left join RDB$CHARACTER_SETS c on c.RDB$CHARACTER_SET_ID = t.RDB$CHARACTER_SET_ID "
                                        "where f.RDB$RELATION_NAME = ? and t.RDB$COMPUTED_BLR is null "
                                        "order by f.RDB$FIELD_POSITION"),
                         {table});
    QList<Column> columns;
    for (; !rs.Eof(); rs.MoveNext()) {
        Column column;
        column.name = rs.Fields(0).toString().trimmed();
        column.sqlName = identifier(column.name);
        column.typeText = catalogueTypeText(rs.Fields(1).toInt(), rs.Fields(2).toInt(), rs.Fields(3).toInt(),
                                            rs.Fields(4).toInt(), rs.Fields(5).toInt(), rs.Fields(6).toInt(),
                                            rs.Fields(7).toString().trimmed());
        column.type = parseType(column.typeText);
        column.notNull = rs.Fields(8).toInt() == 1;
        columns << column;
    }
    return columns;
}

// What the select list reads of a column: exact numbers with decimals,
// dates and times as the engine writes them as text, so that nothing is
// lost on the way (a timestamp read as a date-time value keeps milliseconds).
QString selected(const Column &column)
{
    switch (column.type.kind) {
    case ColumnType::Exact:
        return column.type.scale > 0 ? QStringLiteral("CAST(%1 AS VARCHAR(40))").arg(column.sqlName) : column.sqlName;
    case ColumnType::Date:
        return QStringLiteral("CAST(%1 AS VARCHAR(10))").arg(column.sqlName);
    case ColumnType::Time:
        return QStringLiteral("CAST(%1 AS VARCHAR(13))").arg(column.sqlName);
    case ColumnType::Timestamp:
        return QStringLiteral("CAST(%1 AS VARCHAR(24))").arg(column.sqlName);
    default:
        return column.sqlName;
    }
}

// Whether value goes into the column as its script declares it.
bool fitsDeclared(const Column &column, const QVariant &value)
{
    if (isText(column.type) && column.declared.kind == ColumnType::Text)
        return value.toString().size() <= column.declared.length;
    if ((isText(column.type) || column.type.kind == ColumnType::Exact) && column.declared.kind == ColumnType::Exact)
        return ExactNumberLiteral(value.toString(), column.declared.precision, column.declared.scale).has_value();
    return false;
}

// Reads a table and decides how its CREATE statement and rows are written.
TablePlan plan(TableScripts &scripts, Command &command, const QString &table)
{
    TablePlan plan;
    plan.name = table;
    const QList<Column> inDatabase = databaseColumns(command, table);
    const QStringList statements = scripts.ReadSqlFile(table + QStringLiteral(".sql"));
    // A comment could hide a "," or ")": such a script is not taken apart.
    if (statements.size() == 1 && !statements.first().contains(QStringLiteral("--"))
        && !statements.first().contains(QStringLiteral("/*")))
        plan.create = splitCreate(statements.first(), table);

    // The script's columns in its order, then those only the database has.
    QList<Column> rest = inDatabase;
    for (int e = 0; plan.create && e < plan.create->elements.size(); ++e) {
        const std::optional<Definition> d = splitDefinition(plan.create->elements[e]);
        if (!d)
            continue;
        if (d->rest.contains(QStringLiteral("COMPUTED"), Qt::CaseInsensitive)
            || d->rest.contains(QStringLiteral("GENERATED ALWAYS"), Qt::CaseInsensitive)) {
            // Its values could not go in: the table as the database has it.
            plan.create.reset();
            break;
        }
        const auto found =
            std::find_if(rest.begin(), rest.end(), [&](const Column &c) { return c.name == d->name; });
        if (found == rest.end()) {
            // The database lacks it: its rows get Null there.
            plan.columnList = true;
            if (declaresNotNull(d->rest))
                plan.create->elements[e] = identifier(d->name) + QLatin1Char(' ') + d->type + QLatin1Char(' ')
                                           + withoutNotNull(d->rest);
            continue;
        }
        Column column = *found;
        rest.erase(found);
        column.element = e;
        column.declaredText = d->type;
        column.declared = parseType(d->type);
        column.declaredNotNull = declaresNotNull(d->rest);
        plan.columns << column;
    }
    if (plan.create) {
        plan.columns << rest;
    } else {
        plan.columns = inDatabase;
        plan.columnList = false;
    }
    if (plan.columns.isEmpty())
        return plan;

    QStringList select;
    for (const Column &column : plan.columns)
        select << selected(column);
    plan.rows = query(command,
                      QStringLiteral("select %1 from %2").arg(select.join(QStringLiteral(", ")), identifier(table)), {});

    // Which columns must be declared as the database has them.
    for (int i = 0; i < plan.columns.size(); ++i) {
        Column &column = plan.columns[i];
        if (column.element < 0)
            continue;
        const bool checkType = !takesAll(column.type, column.typeText, column.declared, column.declaredText);
        const bool checkNull = column.declaredNotNull && !column.notNull;
        for (Recordset rs = plan.rows; !rs.Eof(); rs.MoveNext()) {
            if ((!checkType || !column.typeFits) && (!checkNull || !column.nullFits))
                break;
            const QVariant value = rs.Fields(i);
            if (value.isNull())
                column.nullFits = column.nullFits && !column.declaredNotNull;
            else if (checkType && column.typeFits)
                column.typeFits = fitsDeclared(column, value);
        }
    }
    return plan;
}

void writeCreate(Writer &out, const TablePlan &plan)
{
    if (!plan.create) {
        // No CREATE statement of the script to follow: the table as the
        // database has it.
        out.add("CREATE TABLE ");
        out.add(identifier(plan.name));
        out.add(" (");
        for (int i = 0; i < plan.columns.size(); ++i) {
            const Column &column = plan.columns[i];
            out.add(i == 0 ? "\n  " : ",\n  ");
            out.add(column.sqlName + QLatin1Char(' ') + column.typeText
                    + (column.notNull ? QStringLiteral(" NOT NULL") : QString()));
        }
        out.add("\n);\n");
        return;
    }
    CreateTable create = *plan.create;
    for (const Column &column : plan.columns) {
        if (column.element < 0) {
            // Beside the script's columns, before its table constraints.
            create.elements << column.sqlName + QLatin1Char(' ') + column.typeText
                                   + (column.notNull ? QStringLiteral(" NOT NULL") : QString());
            continue;
        }
        if (column.typeFits && column.nullFits)
            continue;
        const Definition d = *splitDefinition(create.elements[column.element]);
        create.elements[column.element] = column.sqlName + QLatin1Char(' ')
                                          + (column.typeFits ? d.type : column.typeText)
                                          + (d.rest.isEmpty() ? QString() : QStringLiteral(" "))
                                          + (column.nullFits ? d.rest : withoutNotNull(d.rest));
    }
    // The head keeps the script's own layout; each element on a line.
    out.add(create.head.trimmed());
    for (int i = 0; i < create.elements.size(); ++i) {
        out.add(i == 0 ? "\n  " : ",\n  ");
        out.add(create.elements[i].simplified());
    }
    out.add("\n);\n");
}

void writeRows(Writer &out, const TablePlan &plan)
{
    QByteArray head = "INSERT INTO " + identifier(plan.name).toUtf8();
    if (plan.columnList) {
        QStringList names;
        for (const Column &column : plan.columns)
            names << column.sqlName;
        head += " (" + names.join(QStringLiteral(", ")).toUtf8() + ")";
    }
    head += " VALUES (";

    // How each column's values are written.
    enum Form { Number, Converted, Quoted, Moment, Native };
    QList<Form> forms;
    for (const Column &column : plan.columns) {
        const bool asDeclared = column.element >= 0 && column.typeFits;
        if (asDeclared && isText(column.type) && column.declared.kind == ColumnType::Exact)
            forms << Converted;
        else if (column.type.kind == ColumnType::Exact)
            forms << Number;
        else if (isText(column.type))
            forms << Quoted;
        else if (column.type.kind == ColumnType::Date || column.type.kind == ColumnType::Time
                 || column.type.kind == ColumnType::Timestamp)
            forms << Moment;
        else
            forms << Native;
    }

    for (Recordset rs = plan.rows; !rs.Eof(); rs.MoveNext()) {
        out.add(head);
        for (int i = 0; i < forms.size(); ++i) {
            if (i > 0)
                out.add(", ");
            const QVariant value = rs.Fields(i);
            if (value.isNull()) {
                out.add("NULL");
                continue;
            }
            switch (forms[i]) {
            case Number:
                if (value.typeId() == QMetaType::QString)
                    out.add(value.toString().toLatin1());
                else
                    out.number(value.toLongLong());
                break;
            case Converted:
                out.add(*ExactNumberLiteral(value.toString(), plan.columns[i].declared.precision,
                                               plan.columns[i].declared.scale));
                break;
            case Quoted:
                out.quoted(value.toString());
                break;
            case Moment: {
                // Whole seconds need no ".0000".
                QString text = value.toString();
                if (text.endsWith(QLatin1String(".0000")))
                    text.chop(5);
                out.add('\'' + text.toLatin1() + '\'');
                break;
            }
            case Native:
                switch (value.typeId()) {
                case QMetaType::Bool:
                    out.add(value.toBool() ? "TRUE" : "FALSE");
                    break;
                case QMetaType::Float:
                case QMetaType::Double:
                    // The shortest text that reads back as the same double.
                    out.add(QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
                    break;
                case QMetaType::QByteArray:
                    out.add("X'");
                    out.add(value.toByteArray().toHex().toUpper());
                    out.add('\'');
                    break;
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::Short:
                    out.number(value.toLongLong());
                    break;
                default:
                    out.quoted(value.toString());
                    break;
                }
                break;
            }
        }
        out.add(");\n");
    }
}

// A value as a shell word: single quotes unless it needs none.
QString shellWord(const QString &text)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_/.:@%+=,-]+$"));
    if (plain.match(text).hasMatch())
        return text;
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

} // namespace

QString TableBackup::RestoreCommand(const QString &path, const Origin &origin)
{
    const QString database = origin.Database.isEmpty() ? QStringLiteral("<база данных>") : shellWord(origin.Database);
    const QString user = origin.User.isEmpty() ? QStringLiteral("SYSDBA") : shellWord(origin.User);
    const bool embedded = isEmbeddedDatabaseName(origin.Database);
    const QString root = qEnvironmentVariable("FIREBIRD");
    QString command;
    // Without a server, isql must run the engine as the programs do, or it
    // cannot open a file they have open.
    if (embedded && !root.isEmpty())
        command += QStringLiteral("FIREBIRD=") + shellWord(root) + QLatin1Char(' ');
    command += QStringLiteral("isql-fb -bail -q -ch UTF8 -user ") + user;
    if (!embedded)
        command += QStringLiteral(" -password <пароль>");
    return command + QStringLiteral(" -i ") + shellWord(path) + QLatin1Char(' ') + database;
}

bool TableBackup::Write(QIODevice &out, TableScripts &scripts, Command &command, const QStringList &tables,
                        const QDateTime &when, const Origin &origin, const QString &path)
{
    QList<TablePlan> plans;
    for (const QString &table : tables)
        plans << plan(scripts, command, table);

    Writer writer(out);
    // A "*/" in a path would end the comment early.
    const QString restore = RestoreCommand(path, origin).replace(QStringLiteral("*/"), QStringLiteral("* /"));
    writer.add(QStringLiteral("/* Резервная копия таблиц %1 от %2.\n"
                              "   Восстановление (останавливается на первой ошибке, и тогда код выхода не 0):\n"
                              "   %3 */\n")
                   .arg(tables.join(QStringLiteral(", ")), when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                        restore));
    for (const TablePlan &plan : plans)
        writeCreate(writer, plan);
    writer.add("COMMIT;\n");
    for (const TablePlan &plan : plans) {
        writeRows(writer, plan);
        if (!writer.flush())
            return false;
    }
    writer.add("COMMIT;\n");
    return writer.flush();
}

QString TableBackup::Save(TableScripts &scripts, Command &command, const QStringList &tables,
                          const QStringList &folders, const QDateTime &when, const Origin &origin)
{
    const QString name = QStringLiteral("Z_TABLES_") + when.toString(QStringLiteral("yyyyMMdd_HHmmss"))
                         + QStringLiteral(".sql");
    for (const QString &folder : folders) {
        if (folder.isEmpty() || !QDir().mkpath(folder))
            continue;
        // Unless committed, the file goes when this object does, also when
        // reading a table throws.
        QSaveFile file(QDir(folder).filePath(name));
        // The rows hold the parties' names and addresses: for the clerk's
        // eyes only, whatever the umask.
        if (file.open(QIODevice::WriteOnly) && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            && Write(file, scripts, command, tables, when, origin, file.fileName())
            && file.commit())
            return file.fileName();
    }
    return QString();
}

QStringList TableBackup::Folders()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return {ProgramFolder() + QStringLiteral("/backup"),
            data.isEmpty() ? QString() : data + QStringLiteral("/backup")};
}
