// SPDX-License-Identifier: MIT
// The settings window's controls' handlers: every change is stored at once and seen by the next
// tick; the clock's moves are stored alike. Its three buttons and the Enter key.
#include "unit1.h"

#include "resources/art.h"
#include "colorpanel.h"
#include "util/dop1.h"
#include "clock/placement.h"
#include "startupload.h"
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
#include <QScopedValueRollback>
#include <QTimer>

namespace {

QString switchText(const QCheckBox *box)
{
    return box->isChecked() ? StoredSettings::SwitchOn : StoredSettings::SwitchOff;
}

} // namespace

void TForm1::storeSetting(Setting key, const QString &value)
{
    if (m_showingStored)
        return;
    // The load's own failures are told at its end, and its controls show what it read.
    if (m_writer.write(key, value) || m_writer.failuresTold())
        return;
    // Shown as if stored, a change would be lost at the next start without a word: the control
    // shows what the store holds, as the next start would (one error box says why).
    const QScopedValueRollback<bool> showing(m_showingStored, true);
    m_load->showStored(key);
    // A held arrow would step on behind the box, which takes the release away from it, each step
    // refused again.
    UpDown1->letGo();
}

void TForm1::CheckBox1Click()
{
    storeSetting(Setting::StayOnTop, switchText(CheckBox1));
}

// The tray icon's switch, hidden and always on: the start-up load runs it to add the icon.
void TForm1::CheckBox2Click()
{
    TrayMessage(CheckBox2->isChecked() ? NIM_ADD : NIM_DELETE);
    TrayMessage(NIM_MODIFY);
}

void TForm1::CheckBox4Click()
{
    storeSetting(Setting::TextBorder, switchText(CheckBox4));
}

void TForm1::CheckBox5Click()
{
    // The bar first: a change the store refuses sets the box back, which runs this handler for
    // the stored state, bar and all, from inside the store.
    m_clockWindow.setStatusBarShown(CheckBox5->isChecked());
    storeSetting(Setting::StatusBar, switchText(CheckBox5));
}

void TForm1::ComboBox1Change()
{
    m_clockWindow.hidePictureHolders();
    storeSetting(Setting::Background, QString::number(ComboBox1->currentIndex()));
}

void TForm1::Memo1Change()
{
    storeSetting(Setting::PictureFile, Memo1->text());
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
    if (!Dop1::FileReadable(Memo1->text()))
        return;
    ComboBox1->setCurrentIndex(PictureFileIndex);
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
    storeSetting(Setting::TextColor, QString::number(Panel2->color()));
}

void TForm1::Button2Click()
{
    runColorDialog(Panel3);
    storeSetting(Setting::BorderColor, QString::number(Panel3->color()));
}

void TForm1::UpDown1Click(bool)
{
    Edit2->setText(QString::number(UpDown1->position()));
}

void TForm1::Edit2Change()
{
    if (!Dop1::IsInteger(Edit2->text()))
        Edit2->setText(StoredSettings::designed(Setting::FontSize));
    storeSetting(Setting::FontSize, Edit2->text());
}

void TForm1::clockMoved(QPoint place)
{
    storeSetting(Setting::Position, Placement::toText(place));
}

void TForm1::BitBtn2Click()
{
    showClockInstead();
}

// Runs from the menu's exit only: the Exit button closes the window as its close box does.
void TForm1::BitBtn3Click()
{
    Timer1->stop();
    endProgram();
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
