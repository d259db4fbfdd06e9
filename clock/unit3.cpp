// SPDX-License-Identifier: MIT
// The clock window: picture holders, the measuring label, the status bar and the frame view.
#include "unit3.h"
#include "resources/art.h"
#include "resources/designfont.h"
#include "clockview.h"
#include "framecomposer.h"
#include "util/freememory.h"
#include "placement.h"
#include "util/programids.h"
#include "desktop/desktop.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QLabel>
#include <QPixmapCache>
#include <QPointer>
#include <QStatusBar>

#include <iterator>

namespace {

// Long enough for a window manager to have framed a window it maps, and for a drag to pause.
constexpr int PlaceSettleMs = 600;

// The status bar's height below the clock, added to the window when it shows.
constexpr int StatusBarHeight = 16;

QList<QRect> usableScreenAreas()
{
    QList<QRect> areas;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens)
        areas.append(screen->availableGeometry());
    return areas;
}

} // namespace

TForm3::TForm3(Desktop &desktop, const TimeSource &time, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_desktop(desktop),
      m_tracker({[this](QPoint place) { moveWindow(place); }, [this](QPoint place) { emit placeChanged(place); }}),
      m_tick(*this, time)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(ClockWindowTitle);
    setAttribute(Qt::WA_QuitOnClose, false);
    // The settings window's face: the status bar's, and what Qt measures the bar in when it
    // makes it (in the desktop's face it would load a face for a bar that is mostly hidden).
    setFont(DesignFont(11));
    setFixedSize(200, 160);
    m_placeSettle.setSingleShot(true);
    m_placeSettle.setInterval(PlaceSettleMs);
    connect(&m_placeSettle, &QTimer::timeout, this, &TForm3::placeSettled);
    m_screensChanged.setSingleShot(true);
    connect(&m_screensChanged, &QTimer::timeout, this, [this] {
        if (m_tracker.screensChanged(usableScreenAreas()))
            m_placeSettle.start();
    });
    watchScreens();
    m_tracker.setFrameless(m_desktop.framesNothing());
    placeAt(std::nullopt);
    createControls();
}

TForm3::~TForm3()
{
    // Hiding hands the focus to another window, whose controls' handlers may reach back in
    // here: while the holders and the bar still exist, not from QWidget's destructor after them.
    hide();
}

void TForm3::createControls()
{
    QLabel **holders[] = {&Image1, &Image4, &Image5, &Image6, &Image7, &Image8, &Image9};
    const char *names[] = {"Image1", "Image4", "Image5", "Image6", "Image7", "Image8", "Image9"};
    static_assert(std::size(holders) == BuiltInBackgroundCount);
    for (int i = 0; i < BuiltInBackgroundCount; ++i) {
        QLabel *holder = new QLabel(this);
        holder->setObjectName(QLatin1String(names[i]));
        holder->setGeometry(0, 0, 201, 161);
        holder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        holder->setVisible(i == 0);
        *holders[i] = holder;
    }
    // Only the first holder is ever seen, and its picture is given it when the window shows
    // (showEvent): the others never need theirs in memory.

    m_view = new ClockView(this);
    m_view->setObjectName(QStringLiteral("ClockView"));
    m_view->setAccessibleDescription(QStringLiteral("Time of day in beats"));
    m_view->setGeometry(0, 0, 200, 160);

    // Below the visible area: it only measures the clock text. The tick gives it its font and
    // text and sizes it before anything reads its size; measured now, in the desktop's font, it
    // would load a face nothing shows.
    Label6 = new QLabel(QStringLiteral("Label6"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->move(80, 232);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, 160, 200, StatusBarHeight);
    StatusBar1->hide();
}

void TForm3::placeAt(std::optional<QPoint> stored)
{
    QPoint wanted;
    if (stored) {
        wanted = *stored;
    } else {
        const QScreen *primary = QGuiApplication::primaryScreen();
        wanted = Placement::designedPlace(primary ? primary->geometry() : QRect());
    }
    m_tracker.setClientSize(size());
    m_tracker.setScreens(usableScreenAreas());
    m_tracker.placeAt(wanted);
}

void TForm3::moveWindow(QPoint place)
{
    // Where the desktop moves windows itself, it answers later whether it did; the window moves
    // itself when it did not. Before the window is mapped, such a desktop takes no notice of
    // either way.
    const auto moved = [window = QPointer<TForm3>(this), place](bool done) {
        if (!done && window)
            window->move(place);
    };
    if (testAttribute(Qt::WA_Mapped) && m_desktop.moveMappedBy(this, place - pos(), moved))
        return;
    move(place);
}

void TForm3::watchScreens()
{
    const auto changed = [this] { m_screensChanged.start(); };
    const auto watch = [this, changed](QScreen *screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, changed);
    };
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [watch, changed](QScreen *screen) {
        watch(screen);
        changed();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, changed);
}

QMargins TForm3::knownFrame() const
{
    const QRect outer = frameGeometry();
    const QRect client = geometry();
    const QMargins margins(client.left() - outer.left(), client.top() - outer.top(),
                           outer.right() - client.right(), outer.bottom() - client.bottom());
    if (!margins.isNull())
        m_frameMargins = margins;
    return m_frameMargins;
}

void TForm3::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    m_tracker.moved(pos());
    if (isVisible())
        m_placeSettle.start();
}

void TForm3::placeSettled()
{
    if (!isVisible())
        return;
    m_tracker.setClientSize(size());
    m_tracker.moved(pos());
    m_tracker.framed(frameGeometry() != geometry() ? knownFrame() : QMargins());
    if (m_tracker.settled())
        m_placeSettle.start();
}

void TForm3::contextMenuEvent(QContextMenuEvent *event)
{
    QPoint at = event->globalPos();
    // From the keyboard, at the pointer where it is over the clock, else at the clock's corner.
    if (event->reason() == QContextMenuEvent::Keyboard)
        at = rect().contains(mapFromGlobal(QCursor::pos())) ? QCursor::pos() : mapToGlobal(QPoint(0, 0));
    emit menuRequested(at);
    event->accept();
}

void TForm3::keyPressEvent(QKeyEvent *event)
{
    // Qt makes only a right-click into a context menu request; the keys that ask for one are ours.
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    if (menuKey || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos(), event->modifiers());
        contextMenuEvent(&menu);
        return;
    }
    QWidget::keyPressEvent(event);
}

QSize TForm3::outerSize() const
{
    // A window shown again has no frame for the first moments, until the window manager has
    // framed it: the frame it had before is a better guess than none.
    return geometry().marginsAdded(knownFrame()).size();
}

const QImage &TForm3::background(int index, const QString &picturePath, QSize drawable)
{
    const qreal ratio = devicePixelRatioF();
    // The first picture is the one its visible holder shows; the two share their pixels.
    QImage shownFirst;
    if (!Image1->pixmap().isNull() && Image1->pixmap().devicePixelRatio() == (ratio > 1 ? 2 : 1))
        shownFirst = Image1->pixmap().toImage();
    return m_backgrounds.picture(index, picturePath, drawable, ratio, shownFirst);
}

void TForm3::hidePictureHolders()
{
    for (QLabel *holder : {Image1, Image4, Image5, Image6, Image7, Image8, Image9})
        holder->hide();
    // A hidden holder is never shown again: its picture need not stay in memory.
    Image1->clear();
}

void TForm3::setStatusBarShown(bool shown)
{
    StatusBar1->setVisible(shown);
    const int h = height() + (shown ? StatusBarHeight : -StatusBarHeight);
    setFixedSize(width(), h);
    StatusBar1->setGeometry(0, h - StatusBarHeight, width(), StatusBarHeight);
    // The frame view stops above the status bar: repainting the frame twenty times a second
    // must not repaint the bar beneath it each time.
    m_view->setGeometry(0, 0, width(), shown ? h - StatusBarHeight : h);
}

void TForm3::setStatusText(const QString &text)
{
    if (StatusBar1->currentMessage() != text)
        StatusBar1->showMessage(text);
}

void TForm3::setReadingName(const QString &reading)
{
    if (m_view->accessibleName() == reading)
        return;
    m_view->setAccessibleName(reading);
    // Setting the name does not tell a listening screen reader in this Qt; the event does.
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(m_view, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

QWidget *TForm3::view() const
{
    return m_view;
}

void TForm3::showFrame(const FrameInput &input)
{
    // From the first frame on, the view covers everything under it: nothing beneath needs to
    // be painted again each time it changes, and the first picture's holder is not seen again
    // until the window is shown anew (showEvent gives it its picture back).
    if (!m_view->testAttribute(Qt::WA_OpaquePaintEvent)) {
        m_view->setAttribute(Qt::WA_OpaquePaintEvent);
        Image1->clear();
    }
    m_view->showFrame(input);
}

QImage TForm3::frame() const
{
    return m_view->frame();
}

void TForm3::showEvent(QShowEvent *event)
{
    m_desktop.keepOutOfTaskbar(this);
    if (!Image1->isHidden() && Image1->pixmap().isNull())
        Image1->setPixmap(QPixmap::fromImage(BuiltInBackground(0, devicePixelRatioF())));
    QWidget::showEvent(event);
    m_tracker.shown();
    m_placeSettle.start();
    m_tick.windowShown();
    emit shown();
}

// A clock closed to the tray may stay so all day: what only the window shows (the last frame, the
// pictures, the style's pictures of its status bar) is let go, and made again when it is shown.
// Until the first tick after that, the first picture or the window's own background shows
// instead of an old frame.
void TForm3::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_view->clearFrame();
    m_view->setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_backgrounds.clear();
    Image1->clear();
    QPixmapCache::clear();
    ReturnFreeMemory();
}

void TForm3::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        FormResize();
}

void TForm3::FormResize()
{
    if (!(windowState() & Qt::WindowMinimized))
        return;
    close();
}

void TForm3::setVisible(bool visible)
{
    if (!visible && isVisible()) {
        m_placeSettle.stop();
        m_tracker.moved(pos());
        m_tracker.hidden();
    }
    // A window hidden on minimise comes back as a window, not as an icon. Clearing the state of
    // a native window that is still there would ask the window manager to map it at once, so
    // the old native window goes and the new one starts in the normal state.
    if (visible && !isVisible() && (windowState() & Qt::WindowMinimized)) {
        destroy();
        overrideWindowState(windowState() & ~Qt::WindowMinimized);
    }
    QWidget::setVisible(visible);
}
