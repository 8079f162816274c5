#pragma once

class QWidget;
class ucCalendar;

// The date pop-up of a date box: a ucCalendar named "Cal", a child of
// `window`, hidden. It has the stored defaults (weeks start on the region's
// first day) and runs subclassed, sized to whole cells, 200 x 162, so that the
// host places it by its real height.
//
// While it is open, Escape, a press anywhere else in its window, the keyboard
// focus moving elsewhere (Tab), or the window losing activation hides it
// without a word: the date stays as it was and Change is not raised. Its own month and year menus do not count as
// elsewhere. A press on the calendar itself picks as always.
ucCalendar *MakePopUpCalendar(QWidget *window);
