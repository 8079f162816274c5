#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class XpB;

// The barcode dialog of Lettrix: before the printing window opens, the clerk
// keeps the letter's barcode, types one in by hand, or goes without. It
// changes only ItemBarcode; choices 0 and 2 close it and open the printing
// window modally, closing it otherwise opens nothing and changes nothing.
//
// Two faces take turns: the three choices, or the manual entry. Text1 holds
// digits only, however they arrive (typed, pasted, dropped or set). An entry
// of 11 digits becomes ItemBarcode as typed; it is never completed to a
// printable code, so it draws no picture and prints no barcode.
//
// Child widgets are owned by the dialog, as Qt parents own them.
class Shpi : public QDialog
{
    Q_OBJECT
public:
    explicit Shpi(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void wireHandlers();

    void Form_Load();
    void SelButton_Click(qint16 Index);
    void XpB1_Click(qint16 Index);
    void Text1_KeyPress(int &KeyAscii);
    void Text1_Change();

    void ShowBarcode();

    // One face or the other: the three choices, or the manual entry.
    void showChoices(bool choices);

    // Controls, named as the clerk's form names them.
    QLabel *bg = nullptr;
    std::array<XpB *, 3> SelButton{};
    QLabel *Label1 = nullptr;
    QLineEdit *Text1 = nullptr;
    std::array<XpB *, 2> XpB1{};
    QLabel *Image1 = nullptr;
};
