// SPDX-License-Identifier: MIT
// The settings window built: its controls, their names and order, its dialogs and timers, the
// connections of its handlers, and the start of its timers.
#include "unit1.h"

#include "net/addresslist.h"
#include "resources/art.h"
#include "colorpanel.h"
#include "resources/designfont.h"
#include "focusmarkstyle.h"
#include "storedsettings.h"
#include "clock/tickschedule.h"
#include "clock/unit3.h"
#include "updown.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {


// A check box by its designer name, at its designed place; its handler is connected with the others.
QCheckBox *makeCheckBox(const QString &name, const QString &text, QRect geometry, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    return box;
}

QLabel *makeLabel(const QString &name, const QString &text, QPoint at, QWidget *parent, int rightLimit = INT_MAX)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(at);
    label->adjustSize();
    // The desktop's sans serif may be wider than the face the layout was drawn for: a caption
    // that would run into its control moves left instead of being covered.
    if (label->geometry().right() >= rightLimit)
        label->move(qMax(2, rightLimit - label->width()), at.y());
    return label;
}

QPushButton *makeButton(const QString &name, const QString &text, QRect geometry, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

// The application's font for as long as it lives, then the one before it again.
class ApplicationFontFor
{
public:
    explicit ApplicationFontFor(const QFont &font) : m_saved(QApplication::font()) { QApplication::setFont(font); }
    ~ApplicationFontFor() { QApplication::setFont(m_saved); }
    ApplicationFontFor(const ApplicationFontFor &) = delete;
    ApplicationFontFor &operator=(const ApplicationFontFor &) = delete;

private:
    const QFont m_saved;
};

} // namespace

TForm1::TForm1(QDialog &aboutWindow, TForm3 &clockWindow, Desktop &desktop, QWidget *parent)
    : QWidget(parent), m_aboutWindow(aboutWindow), m_clockWindow(clockWindow), m_desktop(desktop)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Varnholt Tickora-Clock"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(DesignFont(11));
    setFixedSize(412, 305);

    {
        // A line edit lays its text out once in the application's font before it takes its own,
        // which loads the desktop's default face (about 140 KiB, held for the whole run) though
        // nothing here shows it: while the controls are made, the application's font is the window's.
        const ApplicationFontFor designFace(font());
        createControls();
    }
    nameControls();
    createMenu();
    setTabOrder();
    connectHandlers();
    bindLiveSettings();
    createTrayIcon();
    m_addresses = new AddressList(ListBox1, this);

    createTimers();
}

TForm1::~TForm1()
{
    // The editable list commits its text when it loses the focus, which happens while QWidget's
    // destructor closes the window, after this window's own members have gone.
    ComboBox1->disconnect(this);
    ComboBox1->lineEdit()->disconnect(this);
}

void TForm1::createControls()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);
    Panel1->setGeometry(8, 8, 305, 273);

    CheckBox1 = makeCheckBox(QStringLiteral("CheckBox1"), QStringLiteral("Always stay on top"), {24, 8, 161, 17}, Panel1);
    CheckBox1->setChecked(m_settings.stayOnTop());
    CheckBox4 = makeCheckBox(QStringLiteral("CheckBox4"), QStringLiteral("Textborder on"), {24, 24, 137, 17}, Panel1);
    CheckBox4->setChecked(m_settings.textBorder());
    CheckBox5 = makeCheckBox(QStringLiteral("CheckBox5"), QStringLiteral("Show Statusbar"), {24, 40, 193, 17}, Panel1);
    CheckBox5->setChecked(m_settings.statusBar());

    Label3 = makeLabel(QStringLiteral("Label3"), QStringLiteral("  Background :"), {16, 67}, Panel1, 86);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems(BuiltInBackgroundNames());
    ComboBox1->addItem(QStringLiteral("BMP-File"));
    ComboBox1->setGeometry(88, 64, 113, 21);
    ComboBox1->setCurrentIndex(m_settings.backgroundIndex());
    ComboBox1->setEditText(BuiltInBackgroundNames().first());

    Label2 = makeLabel(QStringLiteral("Label2"), QStringLiteral("  BMP File :"), {32, 90}, Panel1, 86);
    Memo1 = new QLineEdit(m_settings.picturePath(), Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(88, 88, 177, 17);
    Memo1->setEnabled(false);
    Memo1->setFrame(false);
    // Grey and black in every state, though the field is disabled. A palette rather than a style
    // sheet: one style sheet puts a style-sheet layer over every control of the window, about an
    // eighth of a megabyte held for the whole run.
    QPalette memoPalette = Memo1->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        memoPalette.setColor(group, QPalette::Base, QColor(0xc0, 0xc0, 0xc0));
        memoPalette.setColor(group, QPalette::Text, Qt::black);
    }
    Memo1->setPalette(memoPalette);
    Button3 = makeButton(QStringLiteral("Button3"), QStringLiteral("..."), {272, 88, 25, 25}, Panel1);

    Label4 = makeLabel(QStringLiteral("Label4"), QStringLiteral("Fontsize :"), {40, 115}, Panel1, 86);
    Edit2 = new QLineEdit(m_settings.fontSizeText(), Panel1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(88, 112, 25, 21);
    Edit2->setEnabled(false);
    UpDown1 = new UpDown(StoredSettings::FontSizeMinimum, StoredSettings::FontSizeSpinnerMaximum,
                         StoredSettings::FontSizeMinimum, Panel1);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setGeometry(112, 112, 17, 21);

    Button2 = makeButton(QStringLiteral("Button2"), QStringLiteral("Border"), {32, 144, 49, 25}, Panel1);
    Panel3 = new ColorPanel(m_settings.borderColor(), Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(88, 144, 41, 25);
    Button1 = makeButton(QStringLiteral("Button1"), QStringLiteral("Text"), {32, 176, 49, 25}, Panel1);
    Panel2 = new ColorPanel(m_settings.textColor(), Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(88, 176, 41, 25);

    Label1 = makeLabel(QStringLiteral("Label1"), QStringLiteral("Your IP-Adresses :"), {10, 216}, Panel1);
    ListBox1 = new QListWidget(Panel1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(24, 232, 129, 33);
    QPalette listPalette = ListBox1->palette();
    listPalette.setColor(QPalette::Base, listPalette.color(QPalette::Button));
    ListBox1->setPalette(listPalette);

    // Hidden controls that show live settings no user changes.
    Edit1 = new QLineEdit(QString::number(m_settings.zoneOffset()), Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->move(176, 8);
    Edit1->setEnabled(false);
    Edit1->hide();
    CheckBox2 = makeCheckBox(QStringLiteral("CheckBox2"), QStringLiteral("Im Systemtray anzeigen"), {176, 32, 121, 17}, Panel1);
    CheckBox2->setChecked(m_settings.trayIconWanted());
    CheckBox2->hide();
    CheckBox3 = makeCheckBox(QStringLiteral("CheckBox3"), QString(), {176, 48, 17, 17}, Panel1);
    CheckBox3->setChecked(m_settings.firstPaintDone());
    CheckBox3->hide();

    BitBtn2 = makeButton(QStringLiteral("BitBtn2"), QStringLiteral("&Clock"), {320, 8, 89, 25}, this);
    BitBtn2->setIcon(glyph("ok"));
    BitBtn2->setDefault(true);
    BitBtn3 = makeButton(QStringLiteral("BitBtn3"), QStringLiteral("E&xit"), {320, 40, 89, 25}, this);
    BitBtn3->setIcon(glyph("close"));
    BitBtn4 = makeButton(QStringLiteral("BitBtn4"), QStringLiteral("&Info"), {320, 256, 89, 25}, this);
    BitBtn4->setIcon(glyph("help"));
    auto *focusMarks = new FocusMarkStyle;
    focusMarks->setParent(this);
    for (QWidget *control : std::initializer_list<QWidget *>{Button1, Button2, Button3, BitBtn2, BitBtn3, BitBtn4, ListBox1})
        control->setStyle(focusMarks);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(376, 88, 33, 33);
    Image1->setScaledContents(true);
    Image1->setPixmap(ApplicationIcon().pixmap(32, 32));
    Image1->hide();
    Label42 = makeLabel(QStringLiteral("Label42"), QStringLiteral("Label42"), {320, 120}, this);
    Label42->hide();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, 305 - 18, 412, 18);
}

// A button's glyph, one of our own pictures. Asking the style for its standard ones loads the
// desktop's whole icon theme index, which then stays in memory for the whole run (about half a
// megabyte) for three small glyphs.
QIcon TForm1::glyph(const char *name)
{
    return ButtonGlyph(QLatin1String(name));
}

// What a screen reader says for each control: the caption beside it, without its colon. Labels
// lead to their controls as buddies; controls without a caption of their own are named here.
void TForm1::nameControls()
{
    const QList<QPair<QLabel *, QWidget *>> captions = {
        {Label3, ComboBox1}, {Label2, Memo1}, {Label4, Edit2}, {Label1, ListBox1}};
    for (const auto &[label, control] : captions) {
        label->setBuddy(control);
        QString name = label->text().trimmed();
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        control->setAccessibleName(name.trimmed());
    }
    UpDown1->setAccessibleName(Edit2->accessibleName());
    UpDown1->upButton()->setAccessibleName(QStringLiteral("Fontsize up"));
    UpDown1->downButton()->setAccessibleName(QStringLiteral("Fontsize down"));
    Button3->setAccessibleName(QStringLiteral("Choose BMP File"));
    Panel3->setAccessibleName(QStringLiteral("Border colour"));
    Panel2->setAccessibleName(QStringLiteral("Text colour"));
}

// The dialogs are made when first needed: most runs never open them, and they are heavy. Both
// stand in the stay-on-top clock's layer, where the tick leaves them above the clock while open.
QColorDialog *TForm1::colorDialog()
{
    if (!ColorDialog1) {
        ColorDialog1 = new QColorDialog(this);
        ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
        ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);
        ColorDialog1->setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    return ColorDialog1;
}

QFileDialog *TForm1::pictureDialog()
{
    if (OpenPictureDialog1)
        return OpenPictureDialog1;
    OpenPictureDialog1 = new QFileDialog(this, QStringLiteral("Open Background-BMP"));
    OpenPictureDialog1->setObjectName(QStringLiteral("OpenPictureDialog1"));
    OpenPictureDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenPictureDialog1->setWindowFlag(Qt::WindowStaysOnTopHint);
    OpenPictureDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenPictureDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenPictureDialog1->setNameFilters({
        QStringLiteral("All Pictures (*.bmp *.ico *.emf *.wmf)"),
        QStringLiteral("Bitmaps (*.bmp)"),
        QStringLiteral("Icons (*.ico)"),
        QStringLiteral("Metafiles (*.emf *.wmf)"),
    });
    // A preview of the picture under the cursor, beside the file list.
    auto *preview = new QLabel(OpenPictureDialog1);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setFixedSize(160, 130);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (auto *grid = qobject_cast<QGridLayout *>(OpenPictureDialog1->layout()))
        grid->addWidget(preview, 1, grid->columnCount(), 1, 1);
    connect(OpenPictureDialog1, &QFileDialog::currentChanged, preview, [preview](const QString &path) {
        const QImage image(path);
        if (image.isNull())
            preview->setText(QStringLiteral("(None)"));
        else
            preview->setPixmap(QPixmap::fromImage(image.scaled(preview->size() - QSize(4, 4), Qt::KeepAspectRatio)));
    });
    return OpenPictureDialog1;
}

void TForm1::createTimers()
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(TickSchedule::FrameMs);
    // Woken once a second in the tray, the tick must not come up to 5 % early or late.
    Timer2->setTimerType(Qt::PreciseTimer);
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(3000);
    connectHandler(Timer1, &QTimer::timeout, &TForm1::Timer1Timer);
    connectHandler(Timer2, &QTimer::timeout, &TForm1::Timer2Timer);
    connectHandler(Timer3, &QTimer::timeout, &TForm1::Timer3Timer);
    // A clock shown while the tick sleeps until the reading's next change is back at its frame
    // rate at once.
    connect(&m_clockWindow, &TForm3::shown, Timer2, [this] {
        if (Timer2->isActive() && Timer2->remainingTime() > TickSchedule::FrameMs)
            Timer2->start(TickSchedule::FrameMs);
    });
}

void TForm1::start()
{
    Timer1->start();
    Timer2->start();
    // The address refresh runs while this window is shown (showEvent): nobody reads the list of
    // a hidden one.
    if (isVisible())
        Timer3->start();
}

void TForm1::connectHandlers()
{
    // toggled and textChanged fire for real changes only, whether a user or the code made them.
    connectHandler(CheckBox1, &QCheckBox::toggled, &TForm1::CheckBox1Click);
    connectHandler(CheckBox2, &QCheckBox::toggled, &TForm1::CheckBox2Click);
    connectHandler(CheckBox4, &QCheckBox::toggled, &TForm1::CheckBox4Click);
    connectHandler(CheckBox5, &QCheckBox::toggled, &TForm1::CheckBox5Click);
    // A pick from the list or typing in its field; a selection made by code runs nothing.
    connectHandler(ComboBox1, &QComboBox::activated, &TForm1::ComboBox1Change);
    connectHandler(ComboBox1->lineEdit(), &QLineEdit::textEdited, &TForm1::ComboBox1Change);
    connectHandler(Memo1, &QLineEdit::textChanged, &TForm1::Memo1Change);
    connectHandler(Edit2, &QLineEdit::textChanged, &TForm1::Edit2Change);
    connectHandler(UpDown1, &UpDown::clicked, &TForm1::UpDown1Click);
    connectHandler(Button1, &QPushButton::clicked, &TForm1::Button1Click);
    connectHandler(Button2, &QPushButton::clicked, &TForm1::Button2Click);
    connectHandler(Button3, &QPushButton::clicked, &TForm1::Button3Click);
    connectHandler(BitBtn2, &QPushButton::clicked, &TForm1::BitBtn2Click);
    // The Exit button closes the window like its close box; BitBtn3Click runs only from the menu.
    connect(BitBtn3, &QPushButton::clicked, this, [this] { ReportingErrors([this] { close(); }); });
    connectHandler(BitBtn4, &QPushButton::clicked, &TForm1::BitBtn4Click);
    connectHandler(Uhrzeitanzeigen1, &QAction::triggered, &TForm1::Uhrzeitanzeigen1Click);
    connectHandler(Einstellungen1, &QAction::triggered, &TForm1::Einstellungen1Click);
    connectHandler(Beenden1, &QAction::triggered, &TForm1::Beenden1Click);
    connectHandler(&m_clockWindow, &TForm3::menuRequested, &TForm1::clockMenuRequested);
    connectHandler(&m_clockWindow, &TForm3::placeChanged, &TForm1::clockMoved);
}

// The order a reader sees: the panel top to bottom, each row left to right, then the buttons
// beside it top to bottom. The panel is one framed group, read whole before the column next to
// it, as a dialog's buttons come after what they act on; Info, alone at the foot, comes last.
void TForm1::setTabOrder()
{
    const QList<QWidget *> order = {CheckBox1, CheckBox4, CheckBox5, ComboBox1, Button3, UpDown1,
                                    Button2,   Button1,   ListBox1,  BitBtn2,   BitBtn3, BitBtn4};
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}
