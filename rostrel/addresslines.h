#pragma once

#include <QString>

class QFontMetrics;

// The text that shows an address in a word-wrapped label of the given width
// and font so that lines break only between its comma-separated parts:
// "кв. 45" or "Ростов-на-Дону" never split over two lines. Only a part too
// long for a line of its own still breaks where its words do. The text reads
// as the address: blanks inside a part become no-break spaces, and the
// characters that keep a part whole or let a line end after a comma with no
// blank behind it take no room.
QString AddressPartsWhole(const QString &address, const QFontMetrics &metrics, int width);
