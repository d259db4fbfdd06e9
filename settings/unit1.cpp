// The settings window: controls, handlers, the clock tick and the start-up load.
#include "unit1.h"

#include "art.h"
#include "beattime.h"
#include "colorpanel.h"
#include "designfont.h"
#include "dop1.h"
#include "errorbox.h"
#include "framecomposer.h"
#include "localaddresses.h"
#include "messagelistener.h"
#include "motion.h"
#include "tickoraerror.h"
#include "tickstate.h"
#include "unit3.h"
#include "updown.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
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

const QStringList backgroundNames = {
    QStringLiteral("Presk"), QStringLiteral("Dorell"), QStringLiteral("Haskin"), QStringLiteral("Lumira"),
    QStringLiteral("Nestra"), QStringLiteral("Torvik"), QStringLiteral("Ulvo"), QStringLiteral("BMP-File")};

constexpr int BmpFileIndex = 7;

QString switchText(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// A check box in the window's own font and place; its state changes run its handler.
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

} // namespace

const QList<QPair<QString, QString>> &TForm1::Defaults()
{
    static const QList<QPair<QString, QString>> defaults = {
        {QStringLiteral("RESET"), QStringLiteral("NO")},
        {QStringLiteral("BColor"), QStringLiteral("8388863")},
        {QStringLiteral("Extern"), QString()},
        {QStringLiteral("Pic"), QStringLiteral("0")},
        {QStringLiteral("Fontsize"), QStringLiteral("20")},
        {QStringLiteral("statusbar"), QStringLiteral("0")},
        {QStringLiteral("stayontop"), QStringLiteral("1")},
        {QStringLiteral("TColor"), QStringLiteral("8388608")},
        {QStringLiteral("textborder"), QStringLiteral("1")},
    };
    return defaults;
}

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Varnholt Tickora-Clock"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(DesignFont(11));
    setFixedSize(412, 305);

    createControls();
    nameControls();
    createMenu();
    setTabOrder();
    connectHandlers();

    m_tray = new NotifyIcon(ApplicationIcon(), PopupMenu1, this);
    connect(m_tray, &NotifyIcon::doubleClicked, this, &TForm1::WMTrayNotifyDoubleClick);
    connect(m_tray, &NotifyIcon::contextRequested, this, &TForm1::WMTrayNotifyContext);
    // Most trays draw the exported menu themselves and never report a right-click: the menu
    // about to show is the one moment every kind of tray has in common.
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TForm1::WMTrayNotifyContext);

    m_addresses = new LocalAddressLookup(this);
    connect(m_addresses, &LocalAddressLookup::finished, this, [this](const QStringList &addresses) {
        ListBox1->clear();
        ListBox1->addItems(addresses);
    });

    NMMSGServ1 = new MessageListener(this);
    NMMSGServ1->start(ListenerPort);

    createTimers();
}

TForm1::~TForm1() = default;

void TForm1::setWindows(QDialog *aboutWindow, TForm3 *clockWindow)
{
    m_aboutWindow = aboutWindow;
    m_clockWindow = clockWindow;
}

void TForm1::createControls()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);
    Panel1->setGeometry(8, 8, 305, 273);

    CheckBox1 = makeCheckBox(QStringLiteral("CheckBox1"), QStringLiteral("Always stay on top"), {24, 8, 161, 17}, Panel1);
    CheckBox1->setChecked(true);
    CheckBox4 = makeCheckBox(QStringLiteral("CheckBox4"), QStringLiteral("Textborder on"), {24, 24, 137, 17}, Panel1);
    CheckBox4->setChecked(true);
    CheckBox5 = makeCheckBox(QStringLiteral("CheckBox5"), QStringLiteral("Show Statusbar"), {24, 40, 193, 17}, Panel1);

    Label3 = makeLabel(QStringLiteral("Label3"), QStringLiteral("  Background :"), {16, 67}, Panel1, 86);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems(backgroundNames);
    ComboBox1->setGeometry(88, 64, 113, 21);
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(backgroundNames.first());

    Label2 = makeLabel(QStringLiteral("Label2"), QStringLiteral("  BMP File :"), {32, 90}, Panel1, 86);
    Memo1 = new QLineEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(88, 88, 177, 17);
    Memo1->setEnabled(false);
    Memo1->setFrame(false);
    Memo1->setStyleSheet(QStringLiteral("QLineEdit { background: #c0c0c0; color: black; }"));
    Button3 = makeButton(QStringLiteral("Button3"), QStringLiteral("..."), {272, 88, 25, 25}, Panel1);

    Label4 = makeLabel(QStringLiteral("Label4"), QStringLiteral("Fontsize :"), {40, 115}, Panel1, 86);
    Edit2 = new QLineEdit(QStringLiteral("18"), Panel1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(88, 112, 25, 21);
    Edit2->setEnabled(false);
    UpDown1 = new UpDown(8, 30, 8, Panel1);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setGeometry(112, 112, 17, 21);

    Button2 = makeButton(QStringLiteral("Button2"), QStringLiteral("Border"), {32, 144, 49, 25}, Panel1);
    Panel3 = new ColorPanel(0xFFFFFF, Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(88, 144, 41, 25);
    Button1 = makeButton(QStringLiteral("Button1"), QStringLiteral("Text"), {32, 176, 49, 25}, Panel1);
    Panel2 = new ColorPanel(0x000000, Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(88, 176, 41, 25);

    Label1 = makeLabel(QStringLiteral("Label1"), QStringLiteral("Your IP-Adresses :"), {10, 216}, Panel1);
    ListBox1 = new QListWidget(Panel1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(24, 232, 129, 33);
    QPalette listPalette = ListBox1->palette();
    listPalette.setColor(QPalette::Base, listPalette.color(QPalette::Button));
    ListBox1->setPalette(listPalette);

    // Hidden holders of state that is not shown.
    Edit1 = new QLineEdit(QStringLiteral("0"), Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->move(176, 8);
    Edit1->setEnabled(false);
    Edit1->hide();
    CheckBox2 = makeCheckBox(QStringLiteral("CheckBox2"), QStringLiteral("Im Systemtray anzeigen"), {176, 32, 121, 17}, Panel1);
    CheckBox2->setChecked(true);
    CheckBox2->hide();
    CheckBox3 = makeCheckBox(QStringLiteral("CheckBox3"), QString(), {176, 48, 17, 17}, Panel1);
    CheckBox3->hide();

    BitBtn2 = makeButton(QStringLiteral("BitBtn2"), QStringLiteral("&Clock"), {320, 8, 89, 25}, this);
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn2->setDefault(true);
    BitBtn3 = makeButton(QStringLiteral("BitBtn3"), QStringLiteral("E&xit"), {320, 40, 89, 25}, this);
    BitBtn3->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    BitBtn4 = makeButton(QStringLiteral("BitBtn4"), QStringLiteral("&Info"), {320, 256, 89, 25}, this);
    BitBtn4->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));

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

// The dialogs are made when first needed: most runs never open them, and they are heavy.
QColorDialog *TForm1::colorDialog()
{
    if (!ColorDialog1) {
        ColorDialog1 = new QColorDialog(this);
        ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
        ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);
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

void TForm1::createMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Uhrzeitanzeigen1 = PopupMenu1->addAction(QStringLiteral("Uhrzeit an&zeigen"));
    Uhrzeitanzeigen1->setObjectName(QStringLiteral("Uhrzeitanzeigen1"));
    Einstellungen1 = PopupMenu1->addAction(QStringLiteral("Ein&stellungen"));
    Einstellungen1->setObjectName(QStringLiteral("Einstellungen1"));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Beenden1 = PopupMenu1->addAction(QStringLiteral("B&eenden"));
    Beenden1->setObjectName(QStringLiteral("Beenden1"));
}

void TForm1::createTimers()
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(50);
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &TForm1::Timer3Timer);
    Timer1->start();
    Timer2->start();
    Timer3->start();
}

void TForm1::connectHandlers()
{
    // toggled and textChanged fire for real changes only, whether a user or the code made them.
    connect(CheckBox1, &QCheckBox::toggled, this, &TForm1::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::toggled, this, &TForm1::CheckBox2Click);
    connect(CheckBox4, &QCheckBox::toggled, this, &TForm1::CheckBox4Click);
    connect(CheckBox5, &QCheckBox::toggled, this, &TForm1::CheckBox5Click);
    // A pick from the list or typing in its field; a selection made by code runs nothing.
    connect(ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Change);
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, &TForm1::ComboBox1Change);
    connect(Memo1, &QLineEdit::textChanged, this, &TForm1::Memo1Change);
    connect(Edit2, &QLineEdit::textChanged, this, &TForm1::Edit2Change);
    connect(UpDown1, &UpDown::clicked, this, &TForm1::UpDown1Click);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    // The Exit button closes the window like its close box; BitBtn3Click runs only from the menu.
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);
    connect(Uhrzeitanzeigen1, &QAction::triggered, this, &TForm1::Uhrzeitanzeigen1Click);
    connect(Einstellungen1, &QAction::triggered, this, &TForm1::Einstellungen1Click);
    connect(Beenden1, &QAction::triggered, this, &TForm1::Beenden1Click);
}

void TForm1::setTabOrder()
{
    const QList<QWidget *> order = {CheckBox1, ComboBox1, ListBox1, Button1, Button2, CheckBox4,
                                    Button3, CheckBox5, BitBtn2, BitBtn3, BitBtn4};
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

// ---- Settings handlers ----

void TForm1::storeSetting(const QString &name, const QString &value)
{
    try {
        Dop1::WriteSetting(name, value);
    } catch (const TickoraError &error) {
        if (!m_loading) {
            ShowStandardError(error.message());
            return;
        }
        // A store that cannot be written fails every write of the load alike: the first
        // failure (here or at the start of the load) is reported, the rest would only repeat it.
        if (m_storeFailedAtStart || m_writeFailedInLoad)
            return;
        m_writeFailedInLoad = true;
        noteLoadError(error.message());
    }
}

void TForm1::CheckBox1Click()
{
    storeSetting(QStringLiteral("stayontop"), switchText(CheckBox1));
}

void TForm1::CheckBox4Click()
{
    storeSetting(QStringLiteral("textborder"), switchText(CheckBox4));
}

void TForm1::CheckBox5Click()
{
    storeSetting(QStringLiteral("statusbar"), switchText(CheckBox5));
    if (m_clockWindow)
        m_clockWindow->setStatusBarShown(CheckBox5->isChecked());
}

void TForm1::ComboBox1Change()
{
    if (m_clockWindow)
        m_clockWindow->hidePictureHolders();
    storeSetting(QStringLiteral("Pic"), QString::number(ComboBox1->currentIndex()));
}

void TForm1::Memo1Change()
{
    storeSetting(QStringLiteral("Extern"), Memo1->text());
}

void TForm1::Button3Click()
{
    QFileDialog *dialog = pictureDialog();
    const bool confirmed = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    if (confirmed)
        Memo1->setText(dialog->selectedFiles().constFirst());
    if (!Dop1::FileReadable(Memo1->text()))
        return;
    ComboBox1->setCurrentIndex(BmpFileIndex);
    // A file the user has just chosen is their pick of background, stored like a pick from the
    // list; otherwise the next start would fall back to the list's old entry.
    if (confirmed)
        ComboBox1Change();
}

bool TForm1::runColorDialog(ColorPanel *panel)
{
    QColorDialog *dialog = colorDialog();
    dialog->setCurrentColor(ColorFromValue(m_lastDialogColor));
    if (dialog->exec() != QDialog::Accepted)
        return false;
    m_lastDialogColor = ValueFromColor(dialog->selectedColor());
    panel->setColor(m_lastDialogColor);
    return true;
}

void TForm1::Button1Click()
{
    runColorDialog(Panel2);
    storeSetting(QStringLiteral("TColor"), QString::number(Panel2->color()));
}

void TForm1::Button2Click()
{
    runColorDialog(Panel3);
    storeSetting(QStringLiteral("BColor"), QString::number(Panel3->color()));
}

void TForm1::UpDown1Click(bool)
{
    Edit2->setText(QString::number(UpDown1->position()));
}

void TForm1::Edit2Change()
{
    if (!Dop1::IsInteger(Edit2->text()))
        Edit2->setText(QStringLiteral("18"));
    storeSetting(QStringLiteral("Fontsize"), Edit2->text());
}

void TForm1::BitBtn2Click()
{
    hide();
    if (m_clockWindow)
        m_clockWindow->show();
}

void TForm1::BitBtn4Click()
{
    if (m_aboutWindow)
        m_aboutWindow->exec();
}

// ---- Shell: first paint, exit paths, minimising ----

void TForm1::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    FormPaint();
}

void TForm1::FormPaint()
{
    if (CheckBox3->isChecked())
        return;
    CheckBox3->setChecked(true);
    // Hiding a window from inside its own paint is left to the event loop.
    QTimer::singleShot(0, this, [this] {
        hide();
        if (m_clockWindow)
            m_clockWindow->show();
    });
}

void TForm1::FormCloseQuery()
{
    TrayMessage(NotifyIcon::Delete);
    Timer2->stop();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    FormCloseQuery();
    event->accept();
    emit terminateRequested();
}

void TForm1::BitBtn3Click()
{
    Timer1->stop();
    emit terminateRequested();
}

void TForm1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !m_clockWindow)
        return;
    // Minimising the settings window takes the whole program off the screen.
    if (isMinimized()) {
        m_clockHiddenWithProgram = m_clockWindow->isVisible();
        m_clockWindow->hide();
    } else if (m_clockHiddenWithProgram) {
        m_clockHiddenWithProgram = false;
        m_clockWindow->show();
    }
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        (focused ? focused : BitBtn2)->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- Tray ----

bool TForm1::TrayMessage(NotifyIcon::Message message)
{
    return m_tray->send(message, message == NotifyIcon::Modify ? TrayTip : QString());
}

void TForm1::CheckBox2Click()
{
    TrayMessage(CheckBox2->isChecked() ? NotifyIcon::Add : NotifyIcon::Delete);
    TrayMessage(NotifyIcon::Modify);
}

void TForm1::WMTrayNotifyDoubleClick()
{
    hide();
    if (m_clockWindow)
        m_clockWindow->show();
}

void TForm1::WMTrayNotifyContext()
{
    // Runs for the right-click and again as the menu shows; the clock is closed once.
    if (m_clockWindow && m_clockWindow->isVisible())
        m_clockWindow->close();
}

void TForm1::Uhrzeitanzeigen1Click()
{
    setVisible(false);
    if (!m_clockWindow)
        return;
    m_clockWindow->show();
    m_clockWindow->activateWindow();
    m_clockWindow->raise();
}

void TForm1::Einstellungen1Click()
{
    show();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void TForm1::Beenden1Click()
{
    if (m_clockWindow)
        m_clockWindow->close();
    close();
    BitBtn3Click();
}

// ---- Addresses ----

void TForm1::ListLocalAddresses()
{
    m_addresses->refresh();
}

void TForm1::Timer3Timer()
{
    ListLocalAddresses();
}

// ---- The tick ----

void TForm1::Timer2Timer()
{
    Timer2->stop();
    try {
        runTick();
        m_lastTickError.clear();
    } catch (const TickoraError &error) {
        reportTickError(error.message());
    } catch (const std::exception &error) {
        reportTickError(QString::fromLocal8Bit(error.what()));
    }
    // An error costs one frame, never the clock.
    Timer2->start();
}

void TForm1::reportTickError(const QString &message)
{
    // The same error on every tick is shown once, not twenty times a second.
    if (message == m_lastTickError)
        return;
    m_lastTickError = message;
    ShowStandardError(message);
}

void TForm1::runTick()
{
    if (!m_clockWindow)
        return;
    const TimeSample sample = SampleClock();
    // The offset follows daylight-saving changes while the program runs; until the start-up
    // load has filled it, the field keeps its "0".
    if (m_offsetLoaded && Dop1::TryTextToInt(Edit1->text()) != sample.zoneOffset)
        Edit1->setText(QString::number(sample.zoneOffset));

    // The font is made again only when the size text changes, not twenty times a second.
    if (Edit2->text() != m_clockFontText || m_clockFontText.isNull()) {
        const QFont font = ClockFont(Dop1::TextToInt(Edit2->text()));
        m_clockFontText = Edit2->text();
        m_clockFont = font;
    }
    const QFont &font = m_clockFont;
    QLabel *label = m_clockWindow->Label6;
    if (label->font() != font)
        label->setFont(font);

    // Every text of the reading changes at most once a second: the computation runs when the
    // second or the offset changes, not on each of the twenty ticks in between.
    const qint64 second = sample.local.toSecsSinceEpoch();
    if (second != m_beatSecond || Edit1->text() != m_beatOffsetText) {
        m_beat = ComputeBeatTick(sample.local, Edit1->text());
        m_beatSecond = second;
        m_beatOffsetText = Edit1->text();
        // A screen reader hears the reading at most once a second, like the tray's tip.
        m_clockWindow->setReadingName(m_beat.clockText);
    }
    const BeatTick &tick = m_beat;
    if (label->text() != tick.clockText) {
        label->setText(tick.clockText);
        label->adjustSize();
    } else if (label->size() != label->sizeHint()) {
        label->adjustSize();
    }

    TrayTip = tick.clockText;
    TrayMessage(NotifyIcon::Modify);

    if (StatusBar1->currentMessage() != tick.settingsStatusLine)
        StatusBar1->showMessage(tick.settingsStatusLine);
    m_clockWindow->setStatusText(tick.clockStatusLine);

    if (m_clockWindow->isVisible() && CheckBox1->isChecked())
        m_clockWindow->raise();

    const QSize windowSize = m_clockWindow->outerSize();
    const BounceState moved = MoveText({TextX, TextY, MoveLeft, MoveUp}, windowSize, label->size(),
                                       !StatusBar1->isHidden());
    TextX = moved.x;
    TextY = moved.y;
    MoveLeft = moved.moveLeft;
    MoveUp = moved.moveUp;

    QCoreApplication::processEvents();

    FrameInput frame;
    frame.size = m_clockWindow->outerSize();
    const int index = ComboBox1->currentIndex();
    if (index >= 1 && index <= 6)
        frame.background = &m_clockWindow->picture(index);
    else if (index == BmpFileIndex)
        frame.background = Dop1::FileReadable(Memo1->text()) ? &m_pictureFile.load(Memo1->text()) : nullptr;
    else
        frame.background = &m_clockWindow->picture(0);
    frame.text = label->text();
    frame.font = font;
    frame.textColor = Panel2->color();
    frame.borderColor = Panel3->color();
    frame.border = CheckBox4->isChecked();
    frame.position = QPoint(TextX, TextY);
    frame.devicePixelRatio = m_clockWindow->devicePixelRatioF();
    ComposeFrame(m_clockWindow->frameBuffer(), frame, &m_textLayout);
    m_clockWindow->showFrame();
}

// ---- Start-up load ----

void TForm1::noteLoadError(const QString &message)
{
    if (!m_loadErrors.contains(message))
        m_loadErrors << message;
}

QString TForm1::loadSetting(const QString &name)
{
    auto firstRunDefault = [&name] {
        for (const auto &[key, value] : Defaults()) {
            if (key == name)
                return value;
        }
        return QString();
    };
    if (m_storeFailedAtStart)
        return firstRunDefault();
    try {
        return Dop1::ReadSetting(name);
    } catch (const TickoraError &error) {
        noteLoadError(error.message());
        return firstRunDefault();
    }
}

void TForm1::Timer1Timer()
{
    m_loading = true;
    m_loadErrors.clear();
    m_storeFailedAtStart = false;
    m_writeFailedInLoad = false;

    // 1. First run: store the defaults. A store that cannot be read or written is reported
    //    once and the load goes on with the defaults, never retried every 10 ms.
    try {
        if (Dop1::ReadSetting(QStringLiteral("RESET")) != QLatin1String("NO")) {
            for (const auto &[name, value] : Defaults())
                Dop1::WriteSetting(name, value);
        }
    } catch (const TickoraError &error) {
        noteLoadError(error.message());
        m_storeFailedAtStart = true;
    }

    // 2. The load runs once.
    Timer1->stop();

    // 3. The offset in force now.
    Edit1->setText(QString::number(SampleClock().zoneOffset));
    m_offsetLoaded = true;

    // 4. Font size, at least 8; anything else gives 20.
    const QString fontSize = loadSetting(QStringLiteral("Fontsize"));
    const std::optional<qint32> points = Dop1::TryTextToInt(fontSize);
    if (points && *points >= 8) {
        Edit2->setText(fontSize);
        UpDown1->setPosition(*points);
    } else {
        UpDown1->setPosition(20);
        Edit2->setText(QStringLiteral("20"));
    }

    // 5 to 7. Switches are on unless stored as exactly "0".
    CheckBox5->setChecked(loadSetting(QStringLiteral("statusbar")) != QLatin1String("0"));
    CheckBox1->setChecked(loadSetting(QStringLiteral("stayontop")) != QLatin1String("0"));
    CheckBox4->setChecked(loadSetting(QStringLiteral("textborder")) != QLatin1String("0"));

    // 8. The background; an index that is not an integer or out of range selects nothing.
    const QString pic = loadSetting(QStringLiteral("Pic"));
    const std::optional<qint32> index = Dop1::TryTextToInt(pic);
    if (!index)
        noteLoadError(QStringLiteral("'%1' is not a valid integer value").arg(pic));
    ComboBox1->setCurrentIndex(index && *index >= 0 && *index <= 7 ? *index : -1);

    // 9 to 11. Picture path and colours.
    Memo1->setText(loadSetting(QStringLiteral("Extern")));
    Panel2->setColor(quint32(Dop1::AtoL(loadSetting(QStringLiteral("TColor")))));
    Panel3->setColor(quint32(Dop1::AtoL(loadSetting(QStringLiteral("BColor")))));

    // 12 to 14.
    CheckBox1Click();
    CheckBox2Click();
    ListLocalAddresses();

    m_loading = false;
    for (const QString &message : std::as_const(m_loadErrors))
        ShowStandardError(message);
    m_loadErrors.clear();
}
