// The check box: what the clerk's mouse raises and in which order, what it
// leaves in Value and on screen, and what a press that loses its release
// puts back.
#include "check.h"
#include "pointerprobe.h"
#include "propertystore.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using Look = Check::Look;

class TestCheck : public QObject
{
    Q_OBJECT
    std::unique_ptr<QWidget> m_host;
    Check *m_box = nullptr;
    QWidget *m_overBox = nullptr; // what the pointer probe answers
    std::unique_ptr<PointerProbe> m_probe;
    QStringList m_log;

    void act(const QString &step)
    {
        QWindow *window = m_host->windowHandle();
        const QPoint inWindow = m_box->geometry().center();
        QWidget other;
        if (step == "L+" || step == "M+" || step == "R+" || step == "L-" || step == "M-" || step == "R-") {
            const Qt::MouseButton button = step[0] == 'L' ? Qt::LeftButton : step[0] == 'M' ? Qt::MiddleButton : Qt::RightButton;
            if (step[1] == '+')
                QTest::mousePress(m_box, button);
            else
                QTest::mouseRelease(m_box, button);
        } else if (step == "off-release") {
            QTest::mouseRelease(m_box, Qt::LeftButton, {}, QPoint(60, 40));
        } else if (step == "LL" || step == "MM") {
            QTest::mouseDClick(window, step == "LL" ? Qt::LeftButton : Qt::MiddleButton, {}, inWindow);
        } else if (step == "off" || step == "on") {
            m_box->setEnabled(step == "on");
        } else if (step == "hide") {
            m_box->hide();
            m_box->show();
        } else if (step == "deactivate") {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        } else if (step == "popup" || step == "modal") {
            QMenu menu;
            QDialog dialog(m_host.get());
            if (step == "popup") {
                menu.addAction(QStringLiteral("Пункт"));
                menu.popup(QPoint(200, 200));
            } else {
                dialog.open();
            }
        } else if (step == "space" || step == "enter") {
            QTest::keyClick(m_box, step == "space" ? Qt::Key_Space : Qt::Key_Return);
        } else if (step == "move") {
            // Sent as it is: QTest moves the cursor, which sends nothing when
            // it is already there.
            QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), m_box->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                             Qt::NoButton, {});
            QApplication::sendEvent(m_box, &move);
        } else if (step == "tick") {
            m_box->setValue(true);
        }
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (dynamic_cast<QMouseEvent *>(event))
            m_log << "host";
        return false;
    }

private Q_SLOTS:
    void init()
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(100, 60);
        m_box = new Check(m_host.get());
        m_box->move(20, 20);
        // The box takes every mouse event: none may reach its window.
        m_host->installEventFilter(this);
        m_overBox = nullptr;
        m_probe = std::make_unique<PointerProbe>([this](const QPoint &) { return m_overBox; });
        m_log.clear();
        const auto record = [this](const QString &what) { m_log << what + "=" + QString::number(m_box->Value()); };
        connect(m_box, &Check::Click, this, [=] { record("Click"); });
        connect(m_box, &Check::DblClick, this, [=] { record("DblClick"); });
        connect(m_box, &Check::MouseDown, this, [=](qint16 b, qint16 s, float x, float y) {
            record(QString("MouseDown(%1,%2,%3,%4)").arg(b).arg(s).arg(x).arg(y));
        });
        m_host->show();
        m_host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    }

    void cleanup()
    {
        m_host.reset();
        m_probe.reset();
    }

    void mouse_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("raised");
        QTest::addColumn<bool>("value");
        QTest::addColumn<Look>("settled");
        const QString down = "MouseDown(1,0,6,6)=0";
        QTest::newRow("left click") << "L+ L-" << down + " Click=1" << true << Look::IdleChecked;
        QTest::newRow("left click on a ticked box") << "tick L+ L-" << "MouseDown(1,0,6,6)=1 Click=0" << false << Look::IdleNoValue;
        QTest::newRow("released off the box") << "L+ off-release" << down + " Click=1" << true << Look::IdleChecked;
        QTest::newRow("middle click") << "M+ M-" << "Click=0" << false << Look::IdleNoValue;
        QTest::newRow("right click") << "R+ R-" << "" << false << Look::IdleNoValue;
        QTest::newRow("left double click") << "LL" << down + " Click=1 DblClick=1 Click=1" << true << Look::IdleChecked;
        QTest::newRow("middle double click") << "MM" << "Click=0 Click=0" << false << Look::IdleNoValue;
        QTest::newRow("space and enter") << "space enter" << "" << false << Look::IdleNoValue;
        QTest::newRow("disabled") << "tick off L+ L- LL M+ M-" << "" << true << Look::DisabledChecked;
        QTest::newRow("enabled again") << "tick off L+ L- on" << "" << true << Look::IdleChecked;
        // A press whose release is lost takes its inversion back, silently.
        QTest::newRow("hidden while pressed") << "L+ hide" << down << false << Look::IdleNoValue;
        QTest::newRow("disabled while pressed") << "L+ off" << down << false << Look::DisabledNoValue;
        QTest::newRow("window deactivated") << "tick L+ deactivate" << "MouseDown(1,0,6,6)=1" << true << Look::IdleChecked;
        QTest::newRow("pop-up opened") << "L+ popup" << down << false << Look::IdleNoValue;
        QTest::newRow("modal window opened") << "L+ modal" << down << false << Look::IdleNoValue;
    }

    void mouse()
    {
        QFETCH(QString, steps);
        QFETCH(QString, raised);
        QFETCH(bool, value);
        QFETCH(Look, settled);
        for (const QString &step : steps.split(' '))
            act(step);
        QCOMPARE(m_log.join(' '), raised);
        QCOMPARE(m_box->Value(), value);
        QTRY_VERIFY(!m_box->findChild<QTimer *>("Timer1")->isActive());
        QCOMPARE(m_box->look(), settled);
    }

    void pressShowsThePushedLookOfTheOldValue()
    {
        act("L+");
        QCOMPARE(m_box->look(), Look::PushedNoValue);
        act("L-");
        act("tick");
        act("L+");
        QCOMPARE(m_box->look(), Look::PushedChecked);
    }

    void checkBoxValueFromCodeRaisesNothing()
    {
        auto *other = new Check(m_host.get());
        connect(other, &Check::Click, m_box, [this] { m_box->setValue(!m_box->Value()); });
        QTest::mouseClick(other, Qt::LeftButton);
        m_box->setValue(false);
        QVERIFY(other->Value());
        QVERIFY(m_log.isEmpty());
    }

    void hoverFollowsThePointer()
    {
        m_overBox = m_box;
        // The poll runs on while the pointer keeps moving over the box.
        for (int i = 0; i < 100 && m_box->look() != Look::MouseoverNoValue; ++i) {
            act("move");
            QTest::qWait(10);
        }
        QCOMPARE(m_box->look(), Look::MouseoverNoValue);
        m_overBox = nullptr;
        QTRY_COMPARE(m_box->look(), Look::IdleNoValue);
        QVERIFY(!m_box->findChild<QTimer *>("Timer1")->isActive());
    }

    void alwaysThirteenPixelsSquare()
    {
        m_box->resize(40, 40);
        QCOMPARE(m_box->size(), QSize(13, 13));
        m_box->setGeometry(0, 0, 20, 20);
        QCOMPARE(m_box->size(), QSize(13, 13));
        auto *layout = new QHBoxLayout(m_host.get());
        layout->addWidget(m_box);
        m_host->resize(300, 200);
        QTRY_COMPARE(m_box->size(), QSize(13, 13));
    }

    void storedSettings_data()
    {
        QTest::addColumn<bool>("value");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("new box") << false << true << QStringList();
        QTest::newRow("ticked") << true << true << QStringList{"Value"};
        QTest::newRow("ticked and disabled") << true << false << QStringList{"Value", "Enabled"};
    }

    void storedSettings()
    {
        QFETCH(bool, value);
        QFETCH(bool, enabled);
        QFETCH(QStringList, written);
        m_box->setValue(value);
        m_box->setEnabled(enabled);
        PropertyStore store;
        m_box->WriteProperties(store);
        QCOMPARE(store.writtenKeys(), written);
        Check loaded(m_host.get());
        loaded.ReadProperties(store);
        QCOMPARE(store.readKeys(), QStringList({"Value", "Enabled"}));
        QCOMPARE(loaded.Value(), value);
        QCOMPARE(loaded.Enabled(), enabled);
    }

    void eightLooksTellTheStatesApart()
    {
        QList<QImage> looks;
        for (int i = 0; i < 8; ++i) {
            const bool checked = i % 2;
            m_box->setEnabled(i < 6);
            m_box->setValue(checked);
            m_overBox = i / 2 == 1 ? m_box : nullptr;
            if (m_overBox)
                act("move");
            if (i / 2 == 2)
                act("L+");
            QTRY_COMPARE(m_box->look(), Look(i));
            looks << m_box->grab().toImage().convertToFormat(QImage::Format_RGB32);
            act("hide");
        }
        const auto colours = [](const QImage &image, QRect area) {
            QSet<QRgb> found;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    found << image.pixel(x, y);
            return found;
        };
        const QSet<QRgb> enabledFrame = colours(looks[0], QRect(0, 0, 1, 12)) + colours(looks[2], QRect(1, 1, 1, 10));
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(looks[i].size(), QSize(13, 13));
            for (int j = 0; j < i; ++j)
                QVERIFY2(looks[i] != looks[j], qPrintable(QString("%1 == %2").arg(i).arg(j)));
            // Inside the frame and the hover ring: the mark, or one colour.
            QCOMPARE(colours(looks[i], QRect(2, 2, 8, 8)).size() > 1, i % 2 == 1);
            if (i >= 6)
                QVERIFY(!colours(looks[i], looks[i].rect()).intersects(enabledFrame));
        }
        QVERIFY(colours(looks[2], QRect(1, 1, 1, 10)) != colours(looks[0], QRect(1, 1, 1, 10)));
    }
};

QTEST_MAIN(TestCheck)
#include "tst_check.moc"
