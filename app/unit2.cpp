// SPDX-License-Identifier: MIT
// The about window, shown modally from the settings window's Info button.
#include "unit2.h"
#include "resources/art.h"
#include "resources/designfont.h"
#include "util/colorvalue.h"

#include <QLabel>
#include <QPushButton>

namespace {

QLabel *makeLabel(const QString &name, const QString &text, QPoint at, const QFont &font, quint32 color,
                  QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ColorFromValue(color));
    label->setPalette(p);
    label->move(at);
    label->adjustSize();
    return label;
}

} // namespace

// In the stay-on-top clock's layer, where the tick leaves it above the clock while it is shown.
TForm2::TForm2(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Form2"));
    setFixedSize(295, 260);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
}

void TForm2::createControls()
{
    QFont title(QStringLiteral("Arial"));
    title.setBold(true);
    title.setPixelSize(27);
    const QString name = QStringLiteral("Varnholt Tickora");
    Label1 = makeLabel(QStringLiteral("Label1"), name, {32, 16}, title, 0x804000, this);
    Label2 = makeLabel(QStringLiteral("Label2"), name, {28, 12}, title, 0xFFFFFF, this);

    // The picture is drawn unscaled from its top-left corner; the holder is two columns too
    // narrow for it, so they are cut off.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(32, 56, 185, 129);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Label4 = makeLabel(QStringLiteral("Label4"), QStringLiteral("Version 1.0"), {192, 48}, DesignFont(16, true),
                       0x8000FF, this);
    Label3 = makeLabel(QStringLiteral("Label3"), QStringLiteral("The time of day in beats: 1000 a day,"), {24, 184},
                       DesignFont(11, false), 0xFFFFFF, this);
    Label5 = makeLabel(QStringLiteral("Label5"), QStringLiteral("counted from midnight UTC+1. Made with Qt."),
                       {24, 200}, DesignFont(11, false), 0xFFFFFF, this);
    // The manual page is there wherever the program is installed, by its package or by CMake.
    Label6 = makeLabel(QStringLiteral("Label6"), QStringLiteral("Help:"), {24, 224}, DesignFont(11, false), 0x76EC00, this);
    Label7 = makeLabel(QStringLiteral("Label7"), QStringLiteral("man tickora"), {64, 224}, DesignFont(11, true),
                       0x76EC00, this);

    Button1 = new QPushButton(QStringLiteral("&Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(200, 232, 89, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    // Label2 lies over its shadow.
    Label1->lower();
}

// The window is shown rarely and briefly, often never in a run: its controls (and the three
// faces their captions need) are made when it is first shown, before Qt shows the children.
void TForm2::setVisible(bool visible)
{
    if (visible && !Button1)
        createControls();
    QDialog::setVisible(visible);
}

// Its picture is held only while it is shown.
void TForm2::showEvent(QShowEvent *event)
{
    Image1->setPixmap(QPixmap::fromImage(PocketWatchPicture(devicePixelRatioF())));
    QDialog::showEvent(event);
}

void TForm2::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (Image1)
        Image1->clear();
}

void TForm2::Button1Click()
{
    close();
}
