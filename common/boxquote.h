#pragma once

#include <QString>

// What the clerk typed, as a message box quotes it: whole when it is short,
// otherwise its first BoxQuoteLength characters and "…", so that a box about
// a pasted page of text stays a box of a few lines. Plain function, Qt Core
// only; every box that quotes a typed text goes through it.

constexpr int BoxQuoteLength = 40;

// text without blanks at either end, cut as said above (or at length, for a
// box that must show more, such as a statement); a character made of two
// UTF-16 units is never split.
QString BoxQuote(const QString &text, int length = BoxQuoteLength);
