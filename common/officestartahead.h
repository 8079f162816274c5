#pragma once

class QWidget;

// Starts the office in the background when window is first shown, so that
// the clerk's first print or register does not wait for it to start. A
// program whose window prints calls it once its start-up goes ahead; a
// missing office is said nothing of here, but at the first print.
void StartOfficeWhenShown(QWidget *window);
