// The start-up load: first-run defaults, the zone offset, the stored settings into the controls,
// the tray icon and the address list, once, shortly after the message loop starts.
#include "unit1.h"

#include "beattime.h"
#include "colorpanel.h"
#include "dop1.h"
#include "errorbox.h"
#include "freememory.h"
#include "tickoraerror.h"
#include "updown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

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
    bool firstRun = false;
    try {
        firstRun = Dop1::ReadSetting(QStringLiteral("RESET")) != QLatin1String("NO");
        if (firstRun) {
            for (const auto &[name, value] : Defaults())
                Dop1::WriteSetting(name, value);
        }
    } catch (const TickoraError &error) {
        noteLoadError(error.message());
        m_storeFailedAtStart = true;
        // Only a write can have failed once the first run was recognised.
        m_writeFailedInLoad = firstRun;
    }

    // 2. The load runs once.
    Timer1->stop();

    // 3. The offset in force now.
    Edit1->setText(QString::number(SampleClock().zoneOffset));
    m_offsetLoaded = true;

    // Every value is read before the first handler stores one back: each write rewrites the
    // whole store, and a value of another type would then come back as text, unreported.
    const QString fontSize = loadSetting(QStringLiteral("Fontsize"));
    const QString statusBar = loadSetting(QStringLiteral("statusbar"));
    const QString stayOnTop = loadSetting(QStringLiteral("stayontop"));
    const QString textBorder = loadSetting(QStringLiteral("textborder"));
    const QString pic = loadSetting(QStringLiteral("Pic"));
    const QString picturePath = loadSetting(QStringLiteral("Extern"));
    const QString textColor = loadSetting(QStringLiteral("TColor"));
    const QString borderColor = loadSetting(QStringLiteral("BColor"));

    // 4. Font size, at least 8; anything else gives 20.
    const std::optional<qint32> points = Dop1::TryTextToInt(fontSize);
    if (points && *points >= 8) {
        Edit2->setText(fontSize);
        UpDown1->setPosition(*points);
    } else {
        UpDown1->setPosition(20);
        Edit2->setText(QStringLiteral("20"));
    }

    // 5 to 7. Switches are on unless stored as exactly "0".
    CheckBox5->setChecked(statusBar != QLatin1String("0"));
    CheckBox1->setChecked(stayOnTop != QLatin1String("0"));
    CheckBox4->setChecked(textBorder != QLatin1String("0"));

    // 8. The background; an index that is not an integer or out of range selects nothing.
    const std::optional<qint32> index = Dop1::TryTextToInt(pic);
    if (!index)
        noteLoadError(QStringLiteral("'%1' is not a valid integer value").arg(pic));
    ComboBox1->setCurrentIndex(index && *index >= 0 && *index <= 7 ? *index : -1);

    // 9 to 11. Picture path and colours.
    Memo1->setText(picturePath);
    Panel2->setColor(quint32(Dop1::AtoL(textColor)));
    Panel3->setColor(quint32(Dop1::AtoL(borderColor)));

    // 12 to 14.
    CheckBox1Click();
    CheckBox2Click();
    ListLocalAddresses();

    m_loading = false;
    for (const QString &message : std::as_const(m_loadErrors))
        ShowStandardError(message);
    m_loadErrors.clear();

    // The start's temporary memory (file reading, font matching, the first paints) is not
    // needed again once the clock has settled.
    QTimer::singleShot(2000, this, [] { ReturnFreeMemory(); });
}
