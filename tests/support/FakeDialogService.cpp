/*
 * Answers each dialog request from the scripted fields of the header and appends what was asked to
 * the matching list, so a test can set the answers first and then check both the questions and
 * their order; a request without a scripted answer is cancelled, except a message box, which gets
 * IdOk.
 */
#include "FakeDialogService.h"

int FakeDialogService::messageBox(
    QWidget *, const QString &text, const QString &title, MessageFlags::Flags flags)
{
    messages.append({ text, title, flags });
    return answers.isEmpty() ? IdOk : answers.takeFirst();
}

QString FakeDialogService::getSaveFileName(QWidget *, const SaveRequest &request)
{
    saveRequests.append(request);
    // An empty saveAnswer stands for a cancelled dialog, so the caller's type variable is written
    // only when a path is returned.
    if (request.chosenFilter && !saveAnswer.isEmpty())
        *request.chosenFilter = saveFilterAnswer;
    return saveAnswer;
}

int FakeDialogService::execModal(QDialog *dialog)
{
    ++modalCount;
    return onModal ? onModal(dialog) : IdCancel;
}

bool FakeDialogService::printDialog(
    QWidget *, QPrinter *printer, int fromPage, int toPage, int *chosenFrom, int *chosenTo)
{
    printRequests.append({ fromPage, toPage });
    if (!printAccept)
        return false;
    if (onPrint)
        onPrint(printer);
    // A printFrom or printTo of zero or less hands back the page offered, e.g. fromPage 1 with
    // printFrom 0 gives 1.
    if (chosenFrom)
        *chosenFrom = printFrom > 0 ? printFrom : fromPage;
    if (chosenTo)
        *chosenTo = printTo > 0 ? printTo : toPage;
    return true;
}

bool FakeDialogService::printerSetupDialog(QWidget *, PrinterSetup *setup)
{
    printerSetups.append(*setup);
    return onPrinterSetup ? onPrinterSetup(setup) : false;
}
