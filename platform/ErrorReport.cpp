/*
 * Runs a command, catching only std::exception: its UTF-8 text goes to an error message box titled
 * with the application name, and false is returned.
 */
#include "platform/ErrorReport.h"

#include "platform/DialogService.h"

#include <QApplication>

bool runGuarded(QWidget *parent, const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (const std::exception &e) {
        DialogService::instance()->messageBox(parent, QString::fromUtf8(e.what()),
            QApplication::applicationName(), MessageFlags::Ok | MessageFlags::IconError);
    }
    return false;
}
