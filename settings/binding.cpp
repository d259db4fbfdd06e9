// SPDX-License-Identifier: MIT
// The live settings shown in the settings window's controls: each change of the model in its
// control, and the changes of the controls that run no handler (the list's selection, the colour
// swatches) in the model.
#include "unit1.h"

#include "clock/unit3.h"
#include "colorpanel.h"
#include "storedsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

void TForm1::bindLiveSettings()
{
    connect(&m_settings, &SettingsModel::changed, this, [this](SettingsModel::Value value) {
        ReportingErrors([&] { showLiveValue(value); });
    });
    // The clock's status bar follows the switch, however it was set: by a click, by the load, or
    // back to the stored state after a change the store refused.
    connect(&m_settings, &SettingsModel::changed, &m_clockWindow, [this](SettingsModel::Value value) {
        if (value == SettingsModel::Value::StatusBar)
            m_clockWindow.setStatusBarShown(m_settings.statusBar());
    });
    // The list's selection changes without its handler too (picked by its completion, or left
    // by its field on losing the focus): whatever it shows is the background.
    connect(ComboBox1, &QComboBox::currentIndexChanged, &m_settings, &SettingsModel::setBackgroundIndex);
    // A swatch has no handler of its own: what it shows is the colour.
    connect(Panel2, &ColorPanel::colorChanged, &m_settings, &SettingsModel::setTextColor);
    connect(Panel3, &ColorPanel::colorChanged, &m_settings, &SettingsModel::setBorderColor);
}

// A control set to the value it already shows gives no signal: its handler runs only for a real
// change, as when the user makes it.
void TForm1::showLiveValue(SettingsModel::Value value)
{
    using Value = SettingsModel::Value;
    switch (value) {
    case Value::FontSize:
        Edit2->setText(m_settings.fontSizeText());
        break;
    case Value::ZoneOffset:
        Edit1->setText(QString::number(m_settings.zoneOffset()));
        break;
    case Value::StayOnTop:
        CheckBox1->setChecked(m_settings.stayOnTop());
        break;
    case Value::TextBorder:
        CheckBox4->setChecked(m_settings.textBorder());
        break;
    case Value::StatusBar:
        CheckBox5->setChecked(m_settings.statusBar());
        break;
    case Value::Background:
        ComboBox1->setCurrentIndex(m_settings.backgroundIndex());
        break;
    case Value::PictureFile:
        Memo1->setText(m_settings.picturePath());
        break;
    case Value::TextColor:
        Panel2->setColor(m_settings.textColor());
        break;
    case Value::BorderColor:
        Panel3->setColor(m_settings.borderColor());
        break;
    case Value::FirstPaint:
        CheckBox3->setChecked(m_settings.firstPaintDone());
        break;
    }
}

QObject *TForm1::controlOf(Setting key) const
{
    switch (key) {
    case Setting::FontSize:
        return Edit2;
    case Setting::StatusBar:
        return CheckBox5;
    case Setting::StayOnTop:
        return CheckBox1;
    case Setting::TextBorder:
        return CheckBox4;
    case Setting::Background:
        return ComboBox1;
    case Setting::PictureFile:
        return Memo1;
    case Setting::TextColor:
        return Panel2;
    case Setting::BorderColor:
        return Panel3;
    case Setting::Reset:
    case Setting::Position:
        break;
    }
    return nullptr;
}

void TForm1::setZoneOffset(int seconds)
{
    m_settings.setZoneOffset(seconds);
}
