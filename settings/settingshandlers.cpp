// SPDX-License-Identifier: MIT
// The settings window's controls' handlers: every change is set in the live settings, stored at
// once and seen by the next tick; the clock's moves are stored alike. The Info button and the
// Enter key.
#include "unit1.h"

#include "resources/art.h"
#include "colorpanel.h"
#include "util/dop1.h"
#include "clock/placement.h"
#include "storedsettings.h"
#include "clock/unit3.h"
#include "updown.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace {

QString switchText(bool on)
{
    return on ? StoredSettings::SwitchOn : StoredSettings::SwitchOff;
}

} // namespace

void TForm1::storeSetting(Setting key, const QString &value)
{
    // The load's own failures are told at its end, and its controls show what it read.
    if (m_writer.write(key, value) || m_writer.failuresTold())
        return;
    // Shown as if stored, a change would be lost at the next start without a word: the live
    // setting and its control show what the store holds, as the next start would (one error box
    // says why). That is no change of the user's: the control's own handler, which would store
    // it, does not run for it.
    const QSignalBlocker quiet(m_controlOf.value(key));
    m_load.showStored(key);
    // A held arrow would step on behind the box, which takes the release away from it, each step
    // refused again.
    UpDown1->letGo();
}

void TForm1::CheckBox1Click()
{
    m_settings.set(Setting::StayOnTop, CheckBox1->isChecked());
    storeSetting(Setting::StayOnTop, switchText(m_settings.stayOnTop()));
}

void TForm1::storeStayOnTop()
{
    CheckBox1Click();
}

void TForm1::CheckBox4Click()
{
    m_settings.set(Setting::TextBorder, CheckBox4->isChecked());
    storeSetting(Setting::TextBorder, switchText(m_settings.textBorder()));
}

// The clock's status bar follows the live setting (bindLiveSettings), before the switch is stored.
void TForm1::CheckBox5Click()
{
    m_settings.set(Setting::StatusBar, CheckBox5->isChecked());
    storeSetting(Setting::StatusBar, switchText(m_settings.statusBar()));
}

void TForm1::ComboBox1Change()
{
    m_clockWindow.hidePictureHolders();
    m_settings.set(Setting::Background, ComboBox1->currentIndex());
    storeSetting(Setting::Background, QString::number(m_settings.backgroundIndex()));
}

void TForm1::Memo1Change()
{
    m_settings.set(Setting::PictureFile, Memo1->text());
    storeSetting(Setting::PictureFile, m_settings.picturePath());
}

void TForm1::Button3Click()
{
    QFileDialog *dialog = pictureDialog();
    const bool confirmed = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    // The file name's completion list is a popup of its own: Enter accepts the dialog while the
    // list stays open over this window, and the focus follows the list out with the dialog, so
    // the next key would reach nothing here.
    const QList<QCompleter *> completers = dialog->findChildren<QCompleter *>();
    for (QCompleter *completer : completers) {
        if (completer->popup())
            completer->popup()->hide();
    }
    activateWindow();
    if (confirmed)
        Memo1->setText(dialog->selectedFiles().constFirst());
    if (!Dop1::FileReadable(m_settings.picturePath()))
        return;
    // Selected as code selects it: the clock draws the file from the next tick, nothing is stored.
    m_settings.set(Setting::Background, PictureFileIndex);
    // A file the user has just chosen is their pick of background, stored like a pick from the
    // list; otherwise the next start would fall back to the list's old entry.
    if (confirmed)
        ComboBox1Change();
}

std::optional<quint32> TForm1::runColorDialog()
{
    QColorDialog *dialog = colorDialog();
    dialog->setCurrentColor(ColorFromValue(m_lastDialogColor));
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    m_lastDialogColor = ValueFromColor(dialog->selectedColor());
    return m_lastDialogColor;
}

// Confirmed or not, the swatch's colour is stored.
void TForm1::Button1Click()
{
    if (const std::optional<quint32> chosen = runColorDialog())
        m_settings.set(Setting::TextColor, *chosen);
    storeSetting(Setting::TextColor, QString::number(m_settings.textColor()));
}

void TForm1::Button2Click()
{
    if (const std::optional<quint32> chosen = runColorDialog())
        m_settings.set(Setting::BorderColor, *chosen);
    storeSetting(Setting::BorderColor, QString::number(m_settings.borderColor()));
}

void TForm1::UpDown1Click(bool)
{
    Edit2->setText(QString::number(UpDown1->position()));
}

void TForm1::setFontSizeSpinner(int points)
{
    UpDown1->setPosition(points);
}

void TForm1::Edit2Change()
{
    if (!Dop1::IsInteger(Edit2->text()))
        Edit2->setText(StoredSettings::designed(Setting::FontSize));
    m_settings.set(Setting::FontSize, Edit2->text());
    storeSetting(Setting::FontSize, m_settings.fontSizeText());
}

void TForm1::clockMoved(QPoint place)
{
    storeSetting(Setting::Position, Placement::toText(place));
}

void TForm1::BitBtn4Click()
{
    m_aboutWindow.exec();
}

// Enter presses the button that has the focus, and the Clock button from anywhere else.
void TForm1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        (focused ? focused : BitBtn2)->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
