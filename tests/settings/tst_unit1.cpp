// SPDX-License-Identifier: MIT
// What a screen reader hears: every control's name, and the clock view's reading.
#include "formsfixture.h"

#include "settings/colorpanel.h"
#include "settings/updown.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// What a screen reader announces a control by: its name or, where the platform takes the name
// from the value (an editable list on Linux), the caption it is labelled by.
QString heardName(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface)
        return QString();
    const auto labels = iface->relations(QAccessible::Label);
    if (iface->role() == QAccessible::ComboBox && !labels.isEmpty()) {
        QString caption = labels.constFirst().first->text(QAccessible::Name).trimmed();
        if (caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        return caption.trimmed();
    }
    return iface->text(QAccessible::Name);
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_f = std::make_unique<FormsFixture>(); }
    void cleanup() { m_f.reset(); }

    void controlsAreNamedByTheirCaptions_data();
    void controlsAreNamedByTheirCaptions();
    void everyShownControlHasAName();
    void clockViewCarriesTheReadingAtMostOnceASecond();

private:
    std::unique_ptr<FormsFixture> m_f;
};

void TestAccessibility::controlsAreNamedByTheirCaptions_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("background list") << "ComboBox1" << "Background";
    QTest::newRow("picture path") << "Memo1" << "BMP File";
    QTest::newRow("picture button") << "Button3" << "Choose BMP File";
    QTest::newRow("font size field") << "Edit2" << "Fontsize";
    QTest::newRow("spinner") << "UpDown1" << "Fontsize";
    QTest::newRow("spinner up") << "up" << "Fontsize up";
    QTest::newRow("spinner down") << "down" << "Fontsize down";
    QTest::newRow("border colour") << "Panel3" << "Border colour";
    QTest::newRow("text colour") << "Panel2" << "Text colour";
    QTest::newRow("address list") << "ListBox1" << "Your IP-Adresses";
    QTest::newRow("check box keeps its text") << "CheckBox5" << "Show Statusbar";
    QTest::newRow("button keeps its text") << "BitBtn2" << "Clock";
}

void TestAccessibility::controlsAreNamedByTheirCaptions()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    TForm1 &f = *m_f->form1;
    QWidget *widget = control == QLatin1String("up")     ? f.UpDown1->upButton()
                      : control == QLatin1String("down") ? f.UpDown1->downButton()
                                                         : f.findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(heardName(widget), name);
}

void TestAccessibility::everyShownControlHasAName()
{
    TForm1 &f = *m_f->form1;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    for (QWidget *w : f.findChildren<QWidget *>()) {
        // Controls, not the frames, labels and inner parts that only hold or show them.
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w)
                             || qobject_cast<QLineEdit *>(w) || qobject_cast<QListWidget *>(w)
                             || qobject_cast<ColorPanel *>(w) || qobject_cast<UpDown *>(w);
        if (!control || !w->isVisible() || qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        QVERIFY2(!heardName(w).isEmpty(), qPrintable(w->objectName() + QLatin1Char(' ')
                                                          + QLatin1String(w->metaObject()->className())));
    }
}

void TestAccessibility::clockViewCarriesTheReadingAtMostOnceASecond()
{
    // A closed clock's view is named as it is shown.
    m_f->form3->show();
    int changes = 0;
    QString heard;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < 40; ++i) {
        m_f->form1->Timer2Timer();
        const QString name = accessibleName(m_f->form3->view());
        QCOMPARE(name, m_f->form3->Label6->text());
        changes += name != heard;
        heard = name;
        QTest::qWait(50);
    }
    // Twenty ticks a second, but a new name only when the reading's second has changed.
    const int seconds = int(elapsed.elapsed() / 1000) + 1;
    QVERIFY2(changes <= seconds + 1, qPrintable(QStringLiteral("%1 changes in %2 s").arg(changes).arg(seconds)));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
