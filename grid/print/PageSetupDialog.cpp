/*
 * Builds the page-setup dialog's widgets and checks its four margin edits: each text must read as
 * a finite number, in the system locale or else the C locale, and when the paper size is known it
 * must also leave room to print together with the opposite margin. A margin is checked as soon as
 * its edit loses the focus, through an event filter, and all four are checked again on accept,
 * which keeps the dialog open at the first refused one. The printer set-up goes to a callback and
 * the font choice to a font dialog shown through the dialog service.
 */
#include "grid/print/PageSetupDialog.h"

#include "platform/DialogService.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <cmath>

TPageSetupDialog::TPageSetupDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Printer setup"));
    auto *layout = new QVBoxLayout(this);

    auto *margins = new QGroupBox(QStringLiteral(" &Margins "), this);
    auto *grid = new QGridLayout(margins);
    // Each caption goes into an even column and its edit into the odd one after it, so columns 0
    // and 1 give a two-by-two block: Top and Bottom on the left, Left and Right on the right. The
    // buddy makes the caption's & mnemonic move the focus into the edit.
    const auto edit = [&](const QString &caption, int row, int col) {
        auto *e = new QLineEdit(margins);
        auto *label = new QLabel(caption, margins);
        label->setBuddy(e);
        grid->addWidget(label, row, col * 2);
        grid->addWidget(e, row, col * 2 + 1);
        return e;
    };
    TopEdit = edit(QStringLiteral("&Top"), 0, 0);
    BottomEdit = edit(QStringLiteral("&Bottom"), 1, 0);
    LeftEdit = edit(QStringLiteral("&Left"), 0, 1);
    RightEdit = edit(QStringLiteral("&Right"), 1, 1);
    layout->addWidget(margins);

    FitWidth = new QCheckBox(QStringLiteral("&Fits the width on one page"), this);
    layout->addWidget(FitWidth);
    auto *fitBox = new QGroupBox(this);
    auto *fitLayout = new QVBoxLayout(fitBox);
    ScaleGrid = new QRadioButton(QStringLiteral("Scale whole &grid"), fitBox);
    ChangeWidths = new QRadioButton(QStringLiteral("C&hange column widths"), fitBox);
    fitLayout->addWidget(ScaleGrid);
    fitLayout->addWidget(ChangeWidths);
    // The two radio buttons are exclusive through the group, with id 0 for scaling the whole grid
    // and id 1 for changing the column widths.
    m_fitKind = new QButtonGroup(this);
    m_fitKind->addButton(ScaleGrid, 0);
    m_fitKind->addButton(ChangeWidths, 1);
    ScaleGrid->setChecked(true);
    layout->addWidget(fitBox);
    // The kind of fitting only matters with FitWidth checked, so its box starts disabled and then
    // follows the check box through toggled.
    fitBox->setEnabled(false);
    connect(FitWidth, &QCheckBox::toggled, fitBox, &QWidget::setEnabled);

    OptimalWidths = new QCheckBox(QStringLiteral("Optimal column &widths"), this);
    StretchLines = new QCheckBox(QStringLiteral("&Stretch long lines"), this);
    Colored = new QCheckBox(QStringLiteral("&Colored"), this);
    layout->addWidget(OptimalWidths);
    layout->addWidget(StretchLines);
    layout->addWidget(Colored);

    auto *fontRow = new QHBoxLayout;
    FontName = new QLineEdit(this);
    FontButton = new QPushButton(QStringLiteral("..."), this);
    fontRow->addWidget(FontName, 1);
    fontRow->addWidget(FontButton);
    layout->addLayout(fontRow);
    connect(FontButton, &QPushButton::clicked, this, &TPageSetupDialog::chooseFont);

    auto *buttons = new QHBoxLayout;
    PrinterSetup = new QPushButton(QStringLiteral("&Printer setup"), this);
    PrinterSetup->setEnabled(false); // whoever shows the dialog knows the printers
    OkButton = new QPushButton(QStringLiteral("&Ok"), this);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    OkButton->setDefault(true);
    buttons->addWidget(PrinterSetup);
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(PrinterSetup, &QPushButton::clicked, this, [this] {
        if (OnPrinterSetup)
            OnPrinterSetup();
    });
    // Without the filter, eventFilter would never see a margin edit losing the focus, and margins
    // would be checked only on accept.
    for (QLineEdit *e : { TopEdit, BottomEdit, LeftEdit, RightEdit })
        e->installEventFilter(this);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool TPageSetupDialog::marginValue(const QLineEdit *edit, double *value)
{
    const QString text = edit->text().trimmed();
    bool ok = false;
    // The system locale comes first, so a decimal comma is read where the locale uses one; the C
    // locale then still takes a point, e.g. "2.5" under a comma locale. Empty text fails both.
    double v = QLocale::system().toDouble(text, &ok);
    if (!ok)
        v = QLocale::c().toDouble(text, &ok);
    // "inf" and "nan" read as numbers, but no sheet can be laid out with them.
    ok = ok && std::isfinite(v);
    if (ok && value)
        *value = v;
    return ok;
}

bool TPageSetupDialog::marginAcceptable(const QLineEdit *edit, double *value) const
{
    double v = 0;
    if (!marginValue(edit, &v))
        return false;
    // Left and right margins are measured against the paper's width, top and bottom against its
    // height.
    const bool across = edit == LeftEdit || edit == RightEdit;
    const double paper = across ? PaperWidth : PaperHeight;
    // Example with a paper width of 21: Left "20" passes the first test, since 20 < 21, but with
    // Right at "2" the sum 22 reaches the width and Left is refused. An opposite margin that is no
    // number is not added here; it fails its own check.
    if (paper > 0) {
        // Margins count from the paper's edges: together they must leave a strip of
        // paper to print on, and no single one may reach past the paper.
        if (std::fabs(v) >= paper)
            return false;
        const QLineEdit *opposite = edit == LeftEdit ? RightEdit
            : edit == RightEdit                      ? LeftEdit
            : edit == TopEdit                        ? BottomEdit
                                                     : TopEdit;
        double other = 0;
        if (marginValue(opposite, &other) && v + other >= paper)
            return false;
    }
    if (value)
        *value = v;
    return true;
}

bool TPageSetupDialog::checkMargin(QLineEdit *edit)
{
    if (marginAcceptable(edit, nullptr))
        return true;
    // While the message box is up its own focus change would start a second check of the same
    // edit; m_checking blocks that, and the scope guard clears it on every way out, an exception
    // included.
    m_checking = true;
    const auto checked = qScopeGuard([this] { m_checking = false; });
    DialogService::instance()->messageBox(this,
        QStringLiteral("'%1' is not a valid floating point value").arg(edit->text()), windowTitle(),
        MessageFlags::Ok | MessageFlags::IconError);
    // Going back leaves whichever field had the focus meanwhile: not a check of it.
    edit->setFocus();
    return false;
}

bool TPageSetupDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A margin is checked as soon as it is left; its own message box, another
    // window and the Cancel button do not count as leaving it.
    if (event->type() == QEvent::FocusOut && !m_checking && isVisible()) {
        // ActiveWindowFocusReason means another window took the focus and PopupFocusReason a popup
        // menu; in both cases the user has not left the edit. The focus already on Cancel means
        // the values are being abandoned.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (edit && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && QApplication::focusWidget() != CancelButton)
            checkMargin(edit);
    }
    // The event is passed on in every case, so the edit still gets its own focus-out handling.
    return QDialog::eventFilter(watched, event);
}

void TPageSetupDialog::accept()
{
    // Top, Bottom, Left, Right in that order: the first refused margin gets the message and the
    // focus, and the later ones are not checked in this call.
    for (QLineEdit *e : { TopEdit, BottomEdit, LeftEdit, RightEdit }) {
        if (!checkMargin(e))
            return; // stays open
    }
    QDialog::accept();
}

void TPageSetupDialog::chooseFont()
{
    // The current text names the font the dialog starts from; only the family comes back into the
    // edit, so a size or style picked there is dropped.
    QFontDialog dialog(QFont(FontName->text()), this);
    if (DialogService::instance()->execModal(&dialog) == IdOk)
        FontName->setText(dialog.selectedFont().family());
}
