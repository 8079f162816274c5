#pragma once

#include <QString>

class QHeaderView;
class TabbedListBox;

// Column headings over a TabbedListBox. The header is a child of the list's
// parent, stacked just under the list; after each time it has painted itself
// it sets the list's tab stops to its column edges, so each tab-separated
// field of a line starts under its column, also while the clerk drags a
// divider. The list's parent owns the header.

// Creates the header at (x, y) with the given size, in pixels of the parent's
// client area, and records it in the header table. Only the default style 0
// is known; other style bits are ignored. Returns null without a list.
QHeaderView *CreateListHeader(TabbedListBox *hList, int x, int y, int width, int height, int style);

// Inserts a column of the given width in pixels at position index (clamped to
// the columns there are). format 0 aligns the heading left, 1 right, 2 centre.
// mask and bitmap are accepted for the callers' sake and not used.
void AddHeaderColumn(QHeaderView *hHeader, int index, int width, int mask, int format,
                     const QString &text, void *bitmap = nullptr);

// The header table: one entry per header, indexed from 0 in the order of
// creation. A header made by CreateListHeader takes its entry away when it is
// destroyed.

// Appends an entry binding hHeader to hList; returns its index.
int RegisterHeader(QHeaderView *hHeader, TabbedListBox *hList);
// The highest index in the table, -1 when it is empty.
int HeaderTableUpper();
// The index of hHeader's entry, -1 when it has none.
int FindHeader(const QHeaderView *hHeader);
// FindHeader's answer; hList receives the entry's list when there is an
// entry and is left untouched otherwise.
int GetHeaderEntry(const QHeaderView *hHeader, TabbedListBox *&hList);
