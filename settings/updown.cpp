// SPDX-License-Identifier: MIT
// A spinner of two arrow buttons with a clamped position and no wrap, stepped by its arrows or by
// the keyboard.
#include "updown.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

namespace {

// The two arrows cover the whole spinner, so only they can draw its focus frame: each draws the
// part of it that lies over itself.
class ArrowButton : public QToolButton
{
public:
    ArrowButton(Qt::ArrowType arrow, UpDown *spinner) : QToolButton(spinner), m_spinner(spinner)
    {
        setArrowType(arrow);
        setFocusPolicy(Qt::NoFocus);
        setAutoRepeat(true);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QToolButton::paintEvent(event);
        if (!m_spinner->showsFocus())
            return;
        // Marked as the address list is, in the highlight colour round the outline (the desktop's
        // style draws no focus on a tool button), two pixels wide to show on arrows this small.
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Highlight));
        painter.setBrush(Qt::NoBrush);
        const QRect outline(-pos(), m_spinner->size());
        painter.drawRect(outline.adjusted(0, 0, -1, -1));
        painter.drawRect(outline.adjusted(1, 1, -2, -2));
    }

private:
    UpDown *m_spinner;
};

// A spin button to screen readers, whose value is the position; a value set through the reader is
// a step to it, as the arrows make.
class UpDownAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit UpDownAccessible(UpDown *spinner) : QAccessibleWidget(spinner, QAccessible::SpinBox) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(spinner()->position());
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return spinner()->position(); }
    void setCurrentValue(const QVariant &value) override { spinner()->stepBy(value.toInt() - spinner()->position()); }
    QVariant maximumValue() const override { return spinner()->maximum(); }
    QVariant minimumValue() const override { return spinner()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    UpDown *spinner() const { return static_cast<UpDown *>(widget()); }
};

QAccessibleInterface *accessibleUpDown(const QString &className, QObject *object)
{
    if (className == QLatin1String("UpDown") && object && object->isWidgetType())
        return new UpDownAccessible(static_cast<UpDown *>(object));
    return nullptr;
}

} // namespace

UpDown::UpDown(int min, int max, int position, QWidget *parent)
    : QWidget(parent), m_min(min), m_max(max), m_position(qBound(min, position, max))
{
    static const bool readersKnowIt = (QAccessible::installFactory(accessibleUpDown), true);
    Q_UNUSED(readersKnowIt);
    m_up = new ArrowButton(Qt::UpArrow, this);
    m_down = new ArrowButton(Qt::DownArrow, this);
    // A click on an arrow gives the spinner the focus too, so that the keys go on from there.
    setFocusPolicy(Qt::StrongFocus);
    // A key that holds an arrow down takes that arrow's step for it.
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(m_heldStep > 0 ? m_heldStep : 1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(m_heldStep < 0 ? m_heldStep : -1); });
}

void UpDown::setPosition(int position)
{
    const int next = qBound(m_min, position, m_max);
    if (next == m_position)
        return;
    m_position = next;
    tellReaders();
}

// A reader started later asks for the value afresh.
void UpDown::tellReaders()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent changed(this, m_position);
    QAccessible::updateAccessibility(&changed);
}

void UpDown::letGo()
{
    m_up->setDown(false);
    m_down->setDown(false);
    m_heldKey = 0;
    m_heldStep = 0;
}

bool UpDown::showsFocus() const
{
    return hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void UpDown::stepBy(int delta)
{
    const int next = qBound(m_min, m_position + delta, m_max);
    if (next == m_position)
        return;
    m_position = next;
    tellReaders();
    emit clicked(delta > 0);
}

// A key steps at once and holds its arrow down: while it is held, the arrow's own repeat steps on,
// as for a held arrow, and its release steps no more.
void UpDown::keyPressEvent(QKeyEvent *event)
{
    int delta = 0;
    switch (event->key()) {
    case Qt::Key_Up:
        delta = 1;
        break;
    case Qt::Key_Down:
        delta = -1;
        break;
    case Qt::Key_PageUp:
        delta = PageStep;
        break;
    case Qt::Key_PageDown:
        delta = -PageStep;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // The keyboard's own repeats are no steps: each step is stored, and one slower than they come
    // would leave them piling up, to step on after the key is let go. Nor do they take up again an
    // arrow that a refused step let go of.
    if (event->isAutoRepeat())
        return;
    releaseKey();
    m_heldKey = event->key();
    m_heldStep = delta;
    // Down before the step: a step the store refuses lets go of it at once.
    (delta > 0 ? m_up : m_down)->setDown(true);
    stepBy(delta);
}

void UpDown::keyReleaseEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (!event->isAutoRepeat() && event->key() == m_heldKey)
            releaseKey();
        return;
    default:
        QWidget::keyReleaseEvent(event);
    }
}

void UpDown::releaseKey()
{
    if (!m_heldKey)
        return;
    (m_heldStep > 0 ? m_up : m_down)->setDown(false);
    m_heldKey = 0;
    m_heldStep = 0;
}

void UpDown::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    updateArrows();
}

// The release of a held key goes wherever the focus went (a box that opened over the window).
void UpDown::focusOutEvent(QFocusEvent *event)
{
    releaseKey();
    QWidget::focusOutEvent(event);
    updateArrows();
}

void UpDown::updateArrows()
{
    m_up->update();
    m_down->update();
}

void UpDown::resizeEvent(QResizeEvent *)
{
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    // The lower arrow takes an odd pixel: height 25 splits into 12 and 13.
    m_down->setGeometry(0, half, width(), height() - half);
}
