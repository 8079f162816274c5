#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The one rule for whether a typed or stored number fits an exact column of
// the database (NUMERIC(precision, scale) and the whole-number types), shared
// by the tariff save and the backup so that both refuse the same values.

// RDB$FIELD_TYPE values of the catalogue.
namespace FieldType {
constexpr int Smallint = 7;
constexpr int Integer = 8;
constexpr int Float = 10;
constexpr int Date = 12;
constexpr int Time = 13;
constexpr int Char = 14;
constexpr int Bigint = 16;
constexpr int Boolean = 23;
constexpr int Double = 27;
constexpr int Timestamp = 35;
constexpr int Varchar = 37;
constexpr int Cstring = 40;
constexpr int Blob = 261;
} // namespace FieldType

// The number in text ("19,5", " -3.50 ") as an SQL literal ("19.5", "-3.50")
// when it goes into the column unchanged: at most precision - scale whole
// digits, and no decimal other than zero past scale (it would be rounded
// away); otherwise nothing.
std::optional<QByteArray> ExactNumberLiteral(const QString &text, int precision, int scale);
