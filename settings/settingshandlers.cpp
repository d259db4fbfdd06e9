// The settings window's handlers: every change is stored at once and seen by the next tick.
#include "unit1.h"

#include "colorpanel.h"
#include "dop1.h"
#include "errorbox.h"
#include "tickoraerror.h"
#include "unit3.h"
#include "updown.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>

namespace {

constexpr int BmpFileIndex = 7;

QString switchText(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

void TForm1::storeSetting(const QString &name, const QString &value)
{
    // Once a write of the load has failed, the others are not tried: each could wait a second
    // for the store's lock, and the failure is reported once all the same.
    if (m_loading && m_writeFailedInLoad)
        return;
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
