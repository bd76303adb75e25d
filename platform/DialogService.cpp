/*
 * Puts message boxes, file saving, modal dialogs, printing and printer setup behind one
 * replaceable service, so a substitute installed through setInstance answers instead of the Qt
 * widgets. QtDialogService builds each Qt dialog on the stack, runs it modally and reports only
 * whether it was accepted (IdOk or IdCancel, or true or false). A choice made in the dialog is
 * written back through the request's or caller's pointers, and only when the dialog was accepted.
 */
#include "platform/DialogService.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <utility>

namespace {
DialogService *g_override = nullptr;
}

DialogService::~DialogService() = default;

DialogService *DialogService::instance()
{
    // Built on the first call; the override takes precedence whenever one is set and is not owned
    // here.
    static QtDialogService real;
    return g_override ? g_override : &real;
}

DialogService *DialogService::setInstance(DialogService *service)
{
    // Passing nullptr brings back the Qt service; the previous override, or nullptr, is returned
    // so a caller can put it back.
    return std::exchange(g_override, service);
}

int QtDialogService::messageBox(
    QWidget *parent, const QString &text, const QString &title, MessageFlags::Flags flags)
{
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(text);
    // Only the icon bits are compared; any other value, including no icon bits at all, shows no
    // icon.
    switch (unsigned(flags & MessageFlags::IconMask)) {
    case MessageFlags::IconError:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageFlags::IconQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageFlags::IconWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    // OK is always present; Cancel is added only when the button bits are exactly OkCancel.
    QPushButton *ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    QPushButton *cancel = nullptr;
    if ((flags & MessageFlags::ButtonMask) == MessageFlags::OkCancel) {
        cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
    } else {
        // With OK alone, Escape or closing the box counts as OK and so returns IdOk.
        box.setEscapeButton(ok);
    }
    // DefButton2 has an effect only when a Cancel button exists; otherwise OK stays the default.
    box.setDefaultButton(flags.testFlag(MessageFlags::DefButton2) && cancel ? cancel : ok);
    box.exec();
    // Any button other than OK, such as Cancel reached by Escape on an OK/Cancel box, gives
    // IdCancel.
    return box.clickedButton() == ok ? IdOk : IdCancel;
}

namespace {

// The suffix a file-type entry such as "Excel 工作簿 (*.xlsx)" stands for, without the dot.
QString filterSuffix(const QString &filter)
{
    // Takes the first pattern only: "(*.xls *.xlsx)" yields "xls"; an entry without "*." yields an
    // empty string.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^ )]+)"));
    return pattern.match(filter).captured(1);
}

} // namespace

QString QtDialogService::getSaveFileName(QWidget *parent, const SaveRequest &request)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The main filter comes first, so chosenFilter indices count it as 0.
    const QStringList filters = QStringList { request.filter } + request.moreFilters;
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.selectFile(request.fileName);
    // Choosing another type changes the suffix of the typed name (the dialog does that
    // itself) and the suffix a name without one gets.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString &f) {
        const QString suffix = filterSuffix(f);
        if (!suffix.isEmpty())
            dialog.setDefaultSuffix(suffix);
    });
    // A cancelled dialog, or one with no selected file, returns an empty name and leaves
    // chosenFilter as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (request.chosenFilter)
        *request.chosenFilter = qMax(0, int(filters.indexOf(dialog.selectedNameFilter())));
    return dialog.selectedFiles().constFirst();
}

int QtDialogService::execModal(QDialog *dialog)
{
    // Every result other than Accepted counts as a cancel.
    return dialog->exec() == QDialog::Accepted ? IdOk : IdCancel;
}

bool QtDialogService::printDialog(
    QWidget *parent, QPrinter *printer, int fromPage, int toPage, int *chosenFrom, int *chosenTo)
{
    QPrintDialog dialog(printer, parent);
    // The allowed range and the preset range are both the pages passed in.
    dialog.setMinMax(fromPage, toPage);
    dialog.setFromTo(fromPage, toPage);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    int from = fromPage;
    int to = toPage;
    // Only an explicit page range with a positive start replaces the passed range; printing all
    // pages reports fromPage to toPage unchanged.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = printer->fromPage();
        to = printer->toPage();
    }
    if (chosenFrom)
        *chosenFrom = from;
    if (chosenTo)
        *chosenTo = to;
    return true;
}

bool QtDialogService::printerSetupDialog(QWidget *parent, PrinterSetup *setup)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Printer setup"));
    // The layout and all widgets are parented to the stack dialog and go with it.
    auto *form = new QFormLayout(&dialog);
    auto *printer = new QComboBox(&dialog);
    printer->addItems(setup->printers);
    printer->setCurrentIndex(setup->printer);
    auto *paper = new QComboBox(&dialog);
    auto *orientation = new QComboBox(&dialog);
    orientation->addItem(QStringLiteral("Portrait"), int(QPageLayout::Portrait));
    orientation->addItem(QStringLiteral("Landscape"), int(QPageLayout::Landscape));
    orientation->setCurrentIndex(setup->orientation == QPageLayout::Landscape ? 1 : 0);
    form->addRow(QStringLiteral("&Printer"), printer);
    form->addRow(QStringLiteral("Paper &size"), paper);
    form->addRow(QStringLiteral("&Orientation"), orientation);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The paper sizes the chosen printer offers.
    const auto fillPapers = [&] {
        // On the first fill the box is empty, so setup's paper name is sought; later fills keep
        // the current paper by name when the new printer offers it, else the first size.
        const QString chosen = paper->count() ? paper->currentText() : setup->paper.name();
        paper->clear();
        QList<QPageSize> sizes
            = QPrinterInfo::printerInfo(printer->currentText()).supportedPageSizes();
        // A printer that reports no sizes, for example an unknown name, is offered six common
        // sizes instead.
        if (sizes.isEmpty()) {
            for (QPageSize::PageSizeId id : { QPageSize::A4, QPageSize::A3, QPageSize::A5,
                     QPageSize::B5, QPageSize::Letter, QPageSize::Legal })
                sizes.append(QPageSize(id));
        }
        for (const QPageSize &size : sizes)
            paper->addItem(size.name(), QVariant::fromValue(size));
        const int at = paper->findText(chosen);
        paper->setCurrentIndex(at >= 0 ? at : 0);
    };
    fillPapers();
    // Switching printer refills the paper list with that printer's sizes.
    QObject::connect(printer, &QComboBox::currentIndexChanged, &dialog, fillPapers);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // setup is written only after acceptance; a cancelled dialog leaves all of its fields as they
    // were.
    setup->printer = printer->currentIndex();
    if (paper->currentIndex() >= 0)
        setup->paper = paper->currentData().value<QPageSize>();
    // The orientation items carry the QPageLayout value as an int.
    setup->orientation = QPageLayout::Orientation(orientation->currentData().toInt());
    return true;
}
