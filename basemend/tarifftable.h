#pragma once

#include "tablescripts.h"

#include <QList>
#include <QString>
#include <QVariant>

class Command;

// Z_POSTPRICE as the tariff editor reads and writes it: the two weight
// ladders (kinds 1 and 2), the single prices of kinds 3, 4 and 5, and the
// save of edited prices. Only prices change; no row is added or removed and
// no WEIGHT is touched.
//
// Statements go through the caller's command object on its open connection;
// it stays the caller's. Failures throw TableScripts::Failure.
class TariffTable
{
public:
    // Rows a ladder shows at most.
    static constexpr int LadderSlots = 20;

    // One row as read: PRICE and, for the ladders, WEIGHT (either may be
    // Null) and the row's own key (RDB$DB_KEY), which tells apart two rows of
    // one kind and weight.
    struct Row
    {
        QVariant Price;
        QVariant Weight;
        QVariant Key;
    };

    // What one load reads.
    struct Tariffs
    {
        // Kinds 1 and 2 ordered by WEIGHT: the first LadderSlots rows, and
        // one more when the kind has more, so the caller can tell.
        QList<Row> Ladders[2];
        // Kinds 3, 4 and 5: the first row, or none when the kind has no row.
        QList<Row> Singles[3];
    };

    // One price to write: the ladder row of Kind (1 or 2) whose WEIGHT is
    // Weight and whose key is Key, or the rows of Kind 3, 4 or 5 (Weight and
    // Key unused); each only while its PRICE is still Loaded, as it was read.
    // Text is the price as TariffPriceText gives it.
    struct Price
    {
        int Kind = 0;
        qint32 Weight = 0;
        QVariant Key;
        QVariant Loaded;
        QString Text;
    };

    // What Z_POSTPRICE.PRICE can hold: text of at most Length characters
    // (databases made by older scripts), or a number of at most Precision
    // digits, Scale of them decimals.
    struct PriceColumn
    {
        bool Text = false;
        int Length = 0;
        int Precision = 0;
        int Scale = 0;
    };

    explicit TariffTable(Command &command);

    Tariffs Read();
    PriceColumn ReadPriceColumn();
    // Whether column holds price (as IsTariffPrice accepts it) as typed,
    // without cutting or rounding it.
    static bool Holds(const PriceColumn &column, const QString &price);
    // Writes every price in order, in one transaction: a numeric PRICE (by
    // column, as ReadPriceColumn read it) takes the price as a number, a text
    // PRICE the comma text. Returns -1 when all
    // were written. When a statement changes no row (another program changed
    // or removed that row since it was read), nothing is written and the
    // result is that price's place in prices. Throws when a statement fails;
    // nothing is written then either.
    int Save(const QList<Price> &prices, const PriceColumn &column);
    // The value Save writes for price into column.
    static QVariant Stored(const Price &price, const PriceColumn &column);

private:
    QList<Row> query(const QString &sql, int columns, int maxRecords);
    // Runs an update; the rows it changed, 0 when another transaction
    // changed the row first.
    int update(const QString &sql, const QVariantList &parameters);

    Command &m_command;
};
