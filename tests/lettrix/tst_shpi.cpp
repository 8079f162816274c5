// The barcode dialog on its own, opened modally as a window would open it:
// what the entry box lets in however it arrives, the 11-digit rule, and
// which way out opens the printing window with which ItemBarcode.
#include "shpi.h"

#include "currentletter.h"
#include "modaldriver.h"
#include "windowtesting.h"
#include "xpb.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

const QString kNull = QStringLiteral("Null"); // what a registration leaves
const QString kEleven = QStringLiteral("12345678901");

// Plays a clerk's steps: <S0>..<S2> press a choice, <OK> and <Cancel> the
// entry's buttons, <Close> the close box, <Paste:text> pastes with Ctrl+V;
// other <Key> names and any other character are keys sent to the focus.
void play(QWidget *dialog, const QString &script)
{
    static const QHash<QString, QString> buttons = {{"S0", "SelButton_0"}, {"S1", "SelButton_1"},
                                                    {"S2", "SelButton_2"}, {"OK", "XpB1_0"}, {"Cancel", "XpB1_1"}};
    static const QRegularExpression steps(QStringLiteral("<(\\w+)(?::([^>]*))?>|(.)"));
    for (auto it = steps.globalMatch(script); it.hasNext() && dialog->isVisible();) {
        const QRegularExpressionMatch m = it.next();
        const QString step = m.captured(1);
        QWidget *focus = QApplication::focusWidget();
        if (step.isEmpty()) {
            const QChar c = m.captured(3).at(0);
            QTest::sendKeyEvent(QTest::Click, focus, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        } else if (buttons.contains(step)) {
            child<XpB>(dialog, buttons.value(step))->Click();
        } else if (step == "Close") {
            dialog->close();
        } else if (step == "Paste") {
            QGuiApplication::clipboard()->setText(m.captured(2));
            QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClick(focus, QKeySequence(step)[0].key());
        }
    }
}

// The face shown, what the box holds and whether "ОК" is enabled.
QString shows(QWidget *dialog)
{
    QString visible;
    for (const char *name : {"SelButton_0", "SelButton_1", "SelButton_2", "Label1", "Text1", "XpB1_0", "XpB1_1"})
        visible += child<QWidget>(dialog, name)->isVisible() ? QLatin1Char('1') : QLatin1Char('0');
    return (visible == "1110000" ? "choices" : visible == "0001111" ? "entry" : visible) + QStringLiteral("|")
         + child<QLineEdit>(dialog, "Text1")->text() + (child<XpB>(dialog, "XpB1_0")->EnabledCtrl() ? "|on" : "|off");
}

} // namespace

class TestShpi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clerk_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("shown");   // "closed" once the dialog is gone
        QTest::addColumn<QString>("barcode"); // ItemBarcode afterwards; "Null" before
        QTest::addColumn<QString>("printed"); // as the printing window found it; "-": it never opened

        const QString closed(QStringLiteral("closed")), typed = "<S1>" + kEleven, on = "entry|" + kEleven + "|on";
        QTest::newRow("opens on the choices") << "" << "choices||off" << kNull << "-";
        QTest::newRow("letters, blanks, punctuation") << "<S1>1a2B3ж4Я 5.6,7-" << "entry|1234567|off" << kNull << "-";
        QTest::newRow("Backspace") << "<S1><Backspace>1234<Backspace><Backspace>5" << "entry|125|off" << kNull << "-";
        QTest::newRow("keys that type nothing") << "<S1>2345<Home>1<End>6<Left><Left><Del>" << "entry|12346|off"
                                                << kNull << "-";
        QTest::newRow("pasted") << "<S1><Paste:12a34>" << "entry|1234|off" << kNull << "-";
        QTest::newRow("pasted in the middle") << "<S1>19<Left><Paste:2-3>4" << "entry|12349|off" << kNull << "-";
        QTest::newRow("11 digits among dashes") << "<S1><Paste:123-456-789 01>" << on << kEleven << "-";
        QTest::newRow("the eleventh digit") << typed << on << kEleven << "-";
        QTest::newRow("one deleted") << typed + "<Backspace>" << "entry|1234567890|off" << kEleven << "-";
        QTest::newRow("a twelfth digit") << typed + "2" << "entry|123456789012|off" << kEleven << "-";
        QTest::newRow("ОК") << typed + "<OK>" << on << kEleven << "-";
        QTest::newRow("choice 0") << "<S0>" << closed << kNull << kNull;
        QTest::newRow("Отмена") << typed + "<Cancel>" << "choices|" + kEleven + "|on" << kEleven << "-";
        QTest::newRow("Отмена, choice 0") << typed + "<Cancel><S0>" << closed << kEleven << kEleven;
        QTest::newRow("Отмена, choice 2") << typed + "<Cancel><S2>" << closed << "" << "";
        // Coming back, the focus selects what the box holds: typing replaces it.
        QTest::newRow("back and forth") << "<S1>123<Cancel>" + typed + "<Cancel><S1><Cancel><S0>" << closed
                                        << kEleven << kEleven;
        QTest::newRow("close box") << "<S1>123<Close>" << closed << kNull << "-";
        QTest::newRow("Escape in the box") << "<S1>123<Esc>" << closed << kNull << "-";
    }

    void clerk()
    {
        QFETCH(QString, steps);
        QFETCH(QString, shown);
        QFETCH(QString, barcode);
        QFETCH(QString, printed);

        ItemBarcode = kNull;
        QString seen = QStringLiteral("closed");
        bool pictured = false;
        QString printedWith = QStringLiteral("-");
        ModalDriver driver;
        driver.expect(QStringLiteral("Shpi"), [&](QWidget *dialog) {
            play(dialog, steps);
            pictured = !child<QLabel>(dialog, "Image1")->pixmap().isNull();
            if (dialog->isVisible())
                seen = shows(dialog);
            dialog->close();
        });
        driver.expect(QStringLiteral("PrntForm"), [&](QWidget *printing) {
            printedWith = ItemBarcode;
            printing->close();
        });
        Shpi().exec();

        QCOMPARE(seen, shown);
        QCOMPARE(ItemBarcode, barcode);
        QCOMPARE(printedWith, printed);
        // 11 digits are no drawable code: no picture, not even in passing.
        QVERIFY(!pictured);
        QCOMPARE(driver.unexpected(), 0);
    }
};

QTEST_MAIN(TestShpi)
#include "tst_shpi.moc"
