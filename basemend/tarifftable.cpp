#include "tarifftable.h"

#include "exactnumber.h"
#include "tariffprices.h"

#include "database/command.h"
#include "database/connection.h"
#include "database/dbexception.h"

#include <limits>

namespace {

// Rows of one kind and weight keep the order of their keys, so a reload
// shows each price in the box it was typed into. The client library hands a
// row key over unchanged only as binary data, hence the casts.
const QString kLadderQuery = QStringLiteral(
    "select Z_POSTPRICE.price, Z_POSTPRICE.WEIGHT, CAST(Z_POSTPRICE.RDB$DB_KEY AS BLOB SUB_TYPE 0) from Z_POSTPRICE "
    "where TYPEM=%1 order by Z_POSTPRICE.WEIGHT, Z_POSTPRICE.RDB$DB_KEY");
const QString kSingleQuery = QStringLiteral("select Z_POSTPRICE.price from Z_POSTPRICE where TYPEM=%1");
// A row is written only while it holds the price it was loaded with: what
// another program wrote since is never overwritten unseen.
const QString kLadderUpdate = QStringLiteral(
    "update Z_POSTPRICE set price=? WHERE TYPEM=%1 AND WEIGHT=? AND "
    "RDB$DB_KEY=CAST(CAST(? AS BLOB SUB_TYPE 0) AS CHAR(8) CHARACTER SET OCTETS) AND price IS NOT DISTINCT FROM ?");
const QString kSingleUpdate =
    QStringLiteral("update Z_POSTPRICE set price=? WHERE TYPEM=%1 AND price IS NOT DISTINCT FROM ?");
const QString kPriceTypeQuery = QStringLiteral(
    "select F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, coalesce(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH), "
    "F.RDB$FIELD_PRECISION, F.RDB$FIELD_SCALE from RDB$RELATION_FIELDS R "
    "join RDB$FIELDS F on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
    "where R.RDB$RELATION_NAME = 'Z_POSTPRICE' and R.RDB$FIELD_NAME = 'PRICE'");
// SQLCODE of "update conflicts with concurrent update".
constexpr int kUpdateConflict = -913;

} // namespace

TariffTable::TariffTable(Command &command)
    : m_command(command)
{
}

QList<TariffTable::Row> TariffTable::query(const QString &sql, int columns, int maxRecords)
{
    // The command is shared with the rest of the window: set all it uses.
    m_command.CommandText = sql;
    m_command.Parameters.clear();
    m_command.MaxRecords = maxRecords;
    m_command.LockTimeout = -1;
    QList<Row> rows;
    try {
        for (Recordset rs = m_command.Execute(-1); !rs.Eof(); rs.MoveNext())
            rows.append(Row{rs.Fields(0), columns > 1 ? rs.Fields(1) : QVariant(),
                            columns > 2 ? rs.Fields(2) : QVariant()});
    } catch (const DbException &e) {
        m_command.MaxRecords = 0;
        throw TableScripts::Failure{sql, e.error().Description};
    }
    m_command.MaxRecords = 0;
    return rows;
}

int TariffTable::update(const QString &sql, const QVariantList &parameters)
{
    m_command.CommandText = sql;
    m_command.Parameters = parameters;
    m_command.MaxRecords = 0;
    m_command.LockTimeout = -1;
    try {
        m_command.Execute(-1);
    } catch (const DbException &e) {
        // Another program changed the row while this save waited for it.
        if (e.error().NativeError == kUpdateConflict)
            return 0;
        throw TableScripts::Failure{sql, e.error().Description};
    }
    return m_command.RecordsAffected;
}

TariffTable::Tariffs TariffTable::Read()
{
    Tariffs tariffs;
    for (int kind = 1; kind <= 2; ++kind)
        tariffs.Ladders[kind - 1] = query(kLadderQuery.arg(kind), 3, LadderSlots + 1);
    for (int kind = 3; kind <= 5; ++kind)
        tariffs.Singles[kind - 3] = query(kSingleQuery.arg(kind), 1, 1);
    return tariffs;
}

TariffTable::PriceColumn TariffTable::ReadPriceColumn()
{
    m_command.CommandText = kPriceTypeQuery;
    m_command.Parameters.clear();
    m_command.MaxRecords = 1;
    m_command.LockTimeout = -1;
    PriceColumn column;
    try {
        const Recordset rs = m_command.Execute(-1);
        m_command.MaxRecords = 0;
        if (rs.Eof())
            throw DbException({QStringLiteral("В таблице Z_POSTPRICE нет столбца PRICE."), 0});
        const int type = rs.Fields(0).toInt();
        column.Text = type == FieldType::Char || type == FieldType::Varchar || type == FieldType::Cstring
                      || (type == FieldType::Blob && rs.Fields(1).toInt() == 1);
        column.Length = type == FieldType::Blob ? std::numeric_limits<int>::max() : rs.Fields(2).toInt();
        column.Scale = -rs.Fields(4).toInt();
        column.Precision = rs.Fields(3).toInt();
        if (column.Precision <= 0) {
            // Whole numbers, or floating point of about 7 and 15 digits.
            column.Precision = type == FieldType::Smallint ? 4 : type == FieldType::Integer ? 9 : type == FieldType::Bigint ? 18
                               : type == FieldType::Float  ? 7 : type == FieldType::Double ? 15 : 0;
            if (type == FieldType::Float || type == FieldType::Double)
                column.Scale = 2;
        }
    } catch (const DbException &e) {
        m_command.MaxRecords = 0;
        throw TableScripts::Failure{kPriceTypeQuery, e.error().Description};
    }
    return column;
}

bool TariffTable::Holds(const PriceColumn &column, const QString &price)
{
    const QString text = TariffPriceText(price);
    if (column.Text)
        return text.size() <= column.Length;
    return ExactNumberLiteral(text, column.Precision, column.Scale).has_value();
}

QVariant TariffTable::Stored(const Price &price, const PriceColumn &column)
{
    // A number goes in as its decimal text, which the engine reads exactly,
    // and which it refuses rather than wraps when too large.
    return column.Text ? price.Text : QString(price.Text).replace(QLatin1Char(','), QLatin1Char('.'));
}

int TariffTable::Save(const QList<Price> &prices, const PriceColumn &column)
{
    Connection *connection = m_command.ActiveConnection;
    try {
        if (!connection)
            throw DbException({QStringLiteral("Команде не назначено соединение с базой данных."), 0});
        connection->BeginTrans();
    } catch (const DbException &e) {
        throw TableScripts::Failure{QString(), e.error().Description};
    }
    try {
        for (int i = 0; i < prices.size(); ++i) {
            const Price &price = prices[i];
            const QVariant value = Stored(price, column);
            const QString sql = price.Kind <= 2 ? kLadderUpdate.arg(price.Kind) : kSingleUpdate.arg(price.Kind);
            if (update(sql, price.Kind <= 2 ? QVariantList{value, price.Weight, price.Key, price.Loaded}
                                            : QVariantList{value, price.Loaded})
                < 1) {
                connection->RollbackTrans();
                return i;
            }
        }
        try {
            connection->CommitTrans();
        } catch (const DbException &e) {
            throw TableScripts::Failure{QString(), e.error().Description};
        }
    } catch (const TableScripts::Failure &) {
        try {
            connection->RollbackTrans();
        } catch (const DbException &) {
            // The statement's own failure is the one to report.
        }
        throw;
    } catch (const DbException &e) {
        // The rollback of a stale save failed: nothing is known written.
        throw TableScripts::Failure{QString(), e.error().Description};
    }
    return -1;
}
