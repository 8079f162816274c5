#include "shpi.h"

#include "currentletter.h"
#include "prntform.h"

#include "barcode/barcode.h"
#include "ui/msgbox.h"
#include "named.h"
#include "xpb.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// The length of a manual entry that counts as a barcode.
constexpr int kEnteredLength = 11;
// The length of a barcode that can be drawn: the check digit comes on top.
constexpr int kDrawnLength = 13;

constexpr int kBackspace = 8;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Keeps the box to the digits 0-9 whatever brings text in: pasting, dropping
// and input methods reach the text without a key press, so the key filter
// alone would let letters into the barcode. Anything else is taken out rather
// than refusing the whole insertion, so a pasted "12-34" gives "1234".
class DigitsOnly : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        QString digits;
        digits.reserve(input.size());
        int digitsBeforeCursor = 0;
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (isDigit(input.at(i))) {
                digits.append(input.at(i));
                if (i < pos)
                    ++digitsBeforeCursor;
            }
        }
        input = digits;
        pos = digitsBeforeCursor;
        return Acceptable;
    }
};

// Whether a key press types a character, which is when the box's KeyPress
// is raised: printable text or Backspace. Other keys (arrows, Delete, Home,
// End, Tab, Enter, Escape) and shortcuts such as Ctrl+V do their usual work.
bool typesCharacter(const QKeyEvent &key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    if (text.isEmpty())
        return false;
    return text.at(0).unicode() == kBackspace || text.at(0).category() != QChar::Other_Control;
}

} // namespace

Shpi::Shpi(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Shpi"));
    setWindowTitle(QStringLiteral("Штрих-код"));
    buildControls();
    wireHandlers();
    Form_Load();
}

void Shpi::buildControls()
{
    bg = new QLabel(this);
    bg->setObjectName(QStringLiteral("bg"));
    bg->setPixmap(QPixmap(QStringLiteral(":/lettrix/bg.png")));
    bg->setScaledContents(true);

    static const char *const choices[3] = {
        "Присвоить штрихкод автоматически",
        "Ввести штрихкод вручную",
        "Обойдемся без всего этого",
    };
    for (int i = 0; i < 3; ++i) {
        SelButton[i] = named<XpB>(QStringLiteral("SelButton_%1").arg(i), this);
        SelButton[i]->setCaption(QString::fromUtf8(choices[i]));
        SelButton[i]->setMinimumSize(300, 40);
    }

    Label1 = named<QLabel>(QStringLiteral("Label1"), QStringLiteral("Введите 11-значный штрихкод"), this);
    Text1 = named<QLineEdit>(QStringLiteral("Text1"), this);
    Text1->setValidator(new DigitsOnly(Text1));
    // "ОК" in Cyrillic letters, as every other caption of the program.
    XpB1[0] = named<XpB>(QStringLiteral("XpB1_0"), this);
    XpB1[0]->setCaption(QStringLiteral("ОК"));
    XpB1[0]->setEnabledCtrl(false);
    XpB1[1] = named<XpB>(QStringLiteral("XpB1_1"), this);
    XpB1[1]->setCaption(QStringLiteral("Отмена"));
    for (XpB *button : XpB1)
        button->setMinimumSize(110, 32);

    Image1 = named<QLabel>(QStringLiteral("Image1"), this);
    Image1->setAlignment(Qt::AlignCenter);

    // Both faces share one cell and keep their room while hidden, so the
    // dialog has one size whichever face shows.
    auto *choiceFace = new QVBoxLayout;
    choiceFace->setSpacing(10);
    for (XpB *button : SelButton)
        choiceFace->addWidget(button);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(XpB1[0]);
    buttons->addWidget(XpB1[1]);
    auto *entryFace = new QVBoxLayout;
    entryFace->addStretch(1);
    entryFace->addWidget(Label1);
    entryFace->addWidget(Text1);
    entryFace->addSpacing(6);
    entryFace->addLayout(buttons);
    entryFace->addStretch(1);

    for (QWidget *w : std::initializer_list<QWidget *>{SelButton[0], SelButton[1], SelButton[2], Label1, Text1,
                                                        XpB1[0], XpB1[1]}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addLayout(choiceFace, 0, 0);
    layout->addLayout(entryFace, 0, 0);
    layout->addWidget(Image1, 1, 0);
    // The dialog follows its content: a barcode picture makes room for itself.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    showChoices(true);
}

void Shpi::wireHandlers()
{
    for (int i = 0; i < 3; ++i)
        connect(SelButton[i], &XpB::Click, this, [this, i] { SelButton_Click(qint16(i)); });
    for (int i = 0; i < 2; ++i)
        connect(XpB1[i], &XpB::Click, this, [this, i] { XpB1_Click(qint16(i)); });
    Text1->installEventFilter(this);
    connect(Text1, &QLineEdit::textChanged, this, &Shpi::Text1_Change);
}

bool Shpi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (typesCharacter(*key)) {
            // A key that types more than one character is never a digit.
            const QString text = key->text();
            int KeyAscii = text.size() == 1 ? text.at(0).unicode() : -1;
            Text1_KeyPress(KeyAscii);
            if (KeyAscii == 0)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Shpi::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    bg->setGeometry(rect());
}

void Shpi::Form_Load()
{
    if (parentWidget())
        setWindowIcon(parentWidget()->window()->windowIcon());
    bg->setGeometry(rect());
    bg->lower();
}

void Shpi::showChoices(bool choices)
{
    const QList<QWidget *> choiceFace = {SelButton[0], SelButton[1], SelButton[2]};
    const QList<QWidget *> entryFace = {Label1, Text1, XpB1[0], XpB1[1]};
    // The face coming in shows first, so that the focus, leaving a hidden
    // button, moves on into it rather than out of the dialog.
    for (QWidget *w : choices ? choiceFace : entryFace)
        w->show();
    for (QWidget *w : choices ? entryFace : choiceFace)
        w->hide();
}

void Shpi::SelButton_Click(qint16 Index)
{
    if (Index == 1) {
        showChoices(false);
        return;
    }
    if (Index == 2)
        ItemBarcode.clear();
    // The dialog goes first; the printing window then stands in its place.
    hide();
    PrntForm printing(parentWidget());
    printing.exec();
    accept();
}

void Shpi::XpB1_Click(qint16 Index)
{
    // "ОК" has no action of its own: the entry is already the barcode.
    if (Index == 1)
        showChoices(true);
}

void Shpi::Text1_KeyPress(int &KeyAscii)
{
    if (KeyAscii != kBackspace && !(KeyAscii >= '0' && KeyAscii <= '9'))
        KeyAscii = 0;
}

void Shpi::Text1_Change()
{
    if (Text1->text().size() == kEnteredLength) {
        XpB1[0]->setEnabledCtrl(true);
        ItemBarcode = Text1->text();
        ShowBarcode();
    } else {
        XpB1[0]->setEnabledCtrl(false);
    }
}

void Shpi::ShowBarcode()
{
    if (ItemBarcode.size() != kDrawnLength)
        return;
    // The check digit goes to the picture only; ItemBarcode stays the code.
    QString error;
    const QString checkDigit = Get_Check_num(ItemBarcode, &error);
    if (checkDigit.isEmpty() || !MakeBarCode(ItemBarcode + checkDigit, -1, &error)) {
        MsgBox(error, vbCritical, QStringLiteral("Ошибка"));
        return;
    }
    const QImage picture = QGuiApplication::clipboard()->image();
    if (picture.isNull()) {
        MsgBox(QStringLiteral("В буфере обмена нет рисунка штрихкода."), vbCritical, QStringLiteral("Ошибка"));
        return;
    }
    // Drawn for paper; on screen it takes the width of the entry box.
    const int width = qMin(picture.width(), Text1->width());
    Image1->setPixmap(QPixmap::fromImage(picture.scaledToWidth(width, Qt::SmoothTransformation)));
}
