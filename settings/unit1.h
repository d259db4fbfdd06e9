// SPDX-License-Identifier: MIT
// The settings window: its controls, which show the live settings (settingsmodel.h), their
// handlers, the three timers, the tray icon's menu. Its code lies in files by concern: unit1.cpp
// builds it, binding.cpp shows the live settings in the controls, settingshandlers.cpp holds the
// controls' handlers, timerhandlers.cpp the timers', traymenu.cpp the tray's side, clockshow.cpp
// the one way to the clock, programend.cpp the one way out, windowevents.cpp its own events.
#pragma once

#include "clock/livesettings.h"
#include "util/errorbox.h"
#include "settingsmodel.h"
#include "settingswriter.h"
#include "startupload.h"

#include <QHash>
#include <QIcon>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QColorDialog;
class QComboBox;
class QDialog;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QStatusBar;
class QTimer;

class AddressList;
class ColorPanel;
class Desktop;
class TForm3;
class UpDown;
enum class Setting;

// What the tick hands back and the load has done are the window's own: it is both one's outputs and
// the other's actions, privately.
class TForm1 : public QWidget, private TickOutputs, private StartupLoadActions
{
    Q_OBJECT
public:
    // The other two windows and the desktop are made first and go last: this window works with
    // them all along.
    TForm1(QDialog &aboutWindow, TForm3 &clockWindow, Desktop &desktop, QWidget *parent = nullptr);
    ~TForm1() override;

    // Starts the three timers: the start-up load once the message loop runs, the tick, the
    // address list.
    void start();

    // Handlers.
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox4Click();
    void CheckBox5Click();
    void ComboBox1Change();
    void Memo1Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void UpDown1Click(bool up);
    void Edit2Change();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void FormCloseQuery();
    void Uhrzeitanzeigen1Click();
    void Einstellungen1Click();
    void Beenden1Click();
    void WMTrayNotifyDoubleClick();
    void WMTrayNotifyContext();
    // The program's menu over the clock window; unlike the tray's, it leaves the clock shown.
    void clockMenuRequested(QPoint globalPos);
    void clockMoved(QPoint place);
    // The same actions as PopupMenu1, popped up over the clock window.
    QMenu *clockMenu() const { return m_clockMenu; }

    // The live settings, which the controls show.
    SettingsModel &liveSettings() { return m_settings; }
    const SettingsModel &liveSettings() const { return m_settings; }
    // Seconds to add to local time to reach UTC; shown in the hidden Edit1, never read from it.
    int zoneOffset() const { return m_settings.zoneOffset(); }
    void setZoneOffset(int seconds) override;

    // The clock window at its stored place, or its designed one.
    void placeClock(std::optional<QPoint> stored) override;

    // The messages of the notification area's icon: added, modified (its tip set to TrayTip) and
    // deleted. TrayMessage answers whether the tray took the message.
    enum TrayIconMessage { NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2 };
    bool TrayMessage(TrayIconMessage message);
    void ListLocalAddresses();

    // Controls of the window, by their designer names.
    QFrame *Panel1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QCheckBox *CheckBox4 = nullptr;
    QCheckBox *CheckBox5 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label42 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLineEdit *Memo1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    UpDown *UpDown1 = nullptr;
    ColorPanel *Panel2 = nullptr;
    ColorPanel *Panel3 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QLabel *Image1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Uhrzeitanzeigen1 = nullptr;
    QAction *Einstellungen1 = nullptr;
    QAction *N1 = nullptr;
    QAction *Beenden1 = nullptr;
    // Made on first use.
    QColorDialog *ColorDialog1 = nullptr;
    QFileDialog *OpenPictureDialog1 = nullptr;

signals:
    // The program is to end: the settings window closed or the tray menu's exit ran.
    void terminateRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void nameControls();
    static QIcon glyph(const char *name);
    QColorDialog *colorDialog();
    QFileDialog *pictureDialog();
    void createMenu();
    void createTrayIcon();
    void createTimers();
    void connectHandlers();
    // Connects a signal to a handler whose body runs through ReportingErrors: an error it raises
    // goes to the error box and the program goes on.
    template <typename Sender, typename Signal, typename... Args>
    void connectHandler(Sender *sender, Signal signal, void (TForm1::*handler)(Args...))
    {
        connect(sender, signal, this, [this, handler](Args... args) {
            ReportingErrors([&] { (this->*handler)(args...); });
        });
    }
    void setTabOrder();
    // Each change of the live settings shown in its control.
    void bindLiveSettings();
    void showLiveValue(Setting key);

    void FormPaint();
    // The clock window in this window's place; but for the first time, also brought to the user's
    // workspace, on top of the others and active.
    enum class ClockShow { FirstTime, BroughtHere };
    void showClockInstead(ClockShow how = ClockShow::BroughtHere);
    // The program ends: the one signal every exit path gives, once.
    void endProgram();
    void reportTickError(const QString &message);
    // The colour dialog, opened with the colour last chosen in it; the colour chosen, if any.
    std::optional<quint32> runColorDialog();

    // Stores a value through the one writer. A change the store refuses is not shown as if it
    // had been made: the live setting is set back to the stored value, which its control shows
    // without running its handler again.
    void storeSetting(Setting key, const QString &value);

    // What the tick hands back.
    bool settingsStatusLineShown() const override;
    void setSettingsStatusLine(const QString &line) override;
    void refreshTray() override;
    // What the load has done.
    void setFontSizeSpinner(int points) override;
    void storeStayOnTop() override;
    void addTrayIcon() override;
    void listLocalAddresses() override;

    QDialog &m_aboutWindow;
    TForm3 &m_clockWindow;
    Desktop &m_desktop;
    QMenu *m_clockMenu = nullptr;
    AddressList *m_addresses = nullptr;
    SettingsModel m_settings;
    // The control that shows each live setting, whose own signals a setting set back holds.
    QHash<Setting, QObject *> m_controlOf;
    SettingsWriter m_writer;
    StartupLoad m_load{m_settings, *this, m_writer};
    quint32 m_lastDialogColor = 0;
    QString m_lastTickError;
    bool m_clockHiddenWithProgram = false;
    bool m_ending = false;
};
