// SPDX-License-Identifier: MIT
// The standard error box: caption the application title, stop icon, OK.
#include "errorbox.h"

#include "tickoraerror.h"

#include <QApplication>
#include <QMessageBox>

// Gathers error texts into one application-modal box that does not block its caller.
// ShowStandardError hands a message to the single ErrorBox, which punctuates it here and then
// opens a box or extends the open one.
QString StandardErrorText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

ErrorBox &ErrorBox::instance()
{
    static ErrorBox box;
    return box;
}

void ErrorBox::show(const QString &message)
{
    const QString text = StandardErrorText(message);
    emit shown(text);
    if (!m_interactive)
        return;
    if (m_open) {
        if (!m_openMessages.contains(text)) {
            m_openMessages << text;
            m_open->setText(m_openMessages.join(QStringLiteral("\n\n")));
        }
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Critical, ApplicationTitle, text,
                                QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    // In the stay-on-top clock's layer, where the tick leaves it above the clock while it is open.
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    m_open = box;
    m_openMessages = {text};
    // Closed, it is gone for good, though deleted only later.
    connect(box, &QDialog::finished, this, [this] { m_open = nullptr; });
    box->show();
}

QString ErrorMessage(const std::exception &error)
{
    // Other exceptions carry only bytes, which are decoded in the local encoding.
    if (const auto *own = dynamic_cast<const TickoraError *>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

void ShowStandardError(const QString &message)
{
    ErrorBox::instance().show(message);
}
