// SPDX-License-Identifier: MIT
// Each live value read straight from the control or member that holds it, as the tick needs it.
#include "controlsview.h"

#include "colorpanel.h"
#include "unit1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include "updown.h"

QString ControlsView::fontSizeText() const { return m_form.Edit2->text(); }
int ControlsView::zoneOffset() const { return m_form.zoneOffset(); }
// Turns true in StartupLoad::run, right after the load has passed its offset to setZoneOffset.
bool ControlsView::zoneOffsetLoaded() const { return m_form.startupLoad().zoneOffsetLoaded(); }
bool ControlsView::stayOnTop() const { return m_form.CheckBox1->isChecked(); }
bool ControlsView::textBorder() const { return m_form.CheckBox4->isChecked(); }
// The bar's own flag, which hiding the settings window leaves set.
bool ControlsView::settingsStatusBarFlag() const { return !m_form.StatusBar1->isHidden(); }
// -1 while nothing is selected, 0 to 6 for a built-in picture, 7 (PictureFileIndex) for the user's
// file.
int ControlsView::backgroundIndex() const { return m_form.ComboBox1->currentIndex(); }
QString ControlsView::picturePath() const { return m_form.Memo1->text(); }
quint32 ControlsView::textColor() const { return m_form.Panel2->color(); }
quint32 ControlsView::borderColor() const { return m_form.Panel3->color(); }

void ControlsView::setZoneOffset(int seconds)
{
    m_form.setZoneOffset(seconds);
}

// The settings window shows its line when it is shown (TForm1::showEvent), not before.
bool ControlsView::settingsStatusLineShown() const
{
    // Unlike isHidden above, isVisible also turns false when the window around the bar is hidden.
    return m_form.StatusBar1->isVisible();
}

void ControlsView::setSettingsStatusLine(const QString &line)
{
    // An unchanged line is not shown again, which spares the bar needless work when the same text
    // comes in repeatedly.
    if (m_form.StatusBar1->currentMessage() != line)
        m_form.StatusBar1->showMessage(line);
}

void ControlsView::refreshTray()
{
    m_form.TrayMessage(TForm1::NIM_MODIFY);
}

void ControlsView::setFontSize(const QString &text, int points)
{
    // The text goes in last, so the field ends up with the stored size even where the spinner
    // stops at its own limit.
    m_form.UpDown1->setPosition(points);
    m_form.Edit2->setText(text);
}

// A box that changes state runs CheckBox5Click, which shows or hides the clock's bar; setting the
// state it already has signals nothing.
void ControlsView::setStatusBarSwitch(bool on) { m_form.CheckBox5->setChecked(on); }
void ControlsView::setStayOnTopSwitch(bool on) { m_form.CheckBox1->setChecked(on); }
void ControlsView::setTextBorderSwitch(bool on) { m_form.CheckBox4->setChecked(on); }
// The load passes -1 for an unusable index, which clears the selection.
void ControlsView::setBackgroundIndex(int index) { m_form.ComboBox1->setCurrentIndex(index); }
void ControlsView::setPicturePath(const QString &path) { m_form.Memo1->setText(path); }
// The panel runs no handler, so a loaded colour is not stored back.
void ControlsView::setTextColor(quint32 color) { m_form.Panel2->setColor(color); }
void ControlsView::setBorderColor(quint32 color) { m_form.Panel3->setColor(color); }
// Without a place the clock goes where it was designed to.
void ControlsView::setClockPlace(std::optional<QPoint> place) { m_form.placeClock(place); }
// Called directly, as setChecked signals nothing when the box already has the loaded state.
void ControlsView::storeStayOnTop() { m_form.CheckBox1Click(); }
void ControlsView::addTrayIcon() { m_form.CheckBox2Click(); }
void ControlsView::listLocalAddresses() { m_form.ListLocalAddresses(); }
