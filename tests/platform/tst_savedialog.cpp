// The real save dialog with two file types, driven from inside its own event loop:
// the test never waits on it (a timer answers it as soon as it shows, and a second
// one closes it should the first fail).

#include "platform/DialogService.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class tst_SaveDialog : public QObject
{
    Q_OBJECT
private slots:
    void typeChoiceGivesItsSuffix_data();
    void typeChoiceGivesItsSuffix();
};

void tst_SaveDialog::typeChoiceGivesItsSuffix_data()
{
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("xls kept") << "订单.xls" << 0 << "订单.xls"
                              << "订单.xls";
    QTest::newRow("xlsx chosen") << "订单.xls" << 1 << "订单.xlsx"
                                 << "订单.xlsx";
    QTest::newRow("back to xls") << "订单.xlsx" << 0 << "订单.xls"
                                 << "订单.xls";
    // A name typed without a suffix gets the chosen type's.
    QTest::newRow("no suffix, xlsx") << "订单" << 1 << "订单"
                                     << "订单.xlsx";
    QTest::newRow("no suffix, xls") << "订单" << 0 << "订单"
                                    << "订单.xls";
}

void tst_SaveDialog::typeChoiceGivesItsSuffix()
{
    QFETCH(QString, proposed);
    QFETCH(int, type);
    QFETCH(QString, shown);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    DialogService::SaveRequest request;
    request.fileName = dir.filePath(proposed);
    request.defaultSuffix = QStringLiteral("xls");
    request.filter = QStringLiteral("xls (*.xls)");
    request.moreFilters = QStringList { QStringLiteral("Excel 工作簿 (*.xlsx)") };
    int chosenType = -1;
    request.chosenFilter = &chosenType;
    const QStringList filters = { request.filter, request.moreFilters.at(0) };

    QString shownName;
    bool answered = false;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The user picks the type in the dialog's combo box.
        auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        if (!combo)
            return;
        // What a click on an entry sends.
        combo->setCurrentIndex(type);
        emit combo->activated(type);
        emit combo->textActivated(combo->itemText(type));
        if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            shownName = edit->text();
        answered = true;
        static_cast<QDialog *>(dialog)->accept();
    });
    // Goes with this case, so that it cannot close a later case's dialog.
    QTimer safety;
    safety.setSingleShot(true);
    connect(&safety, &QTimer::timeout, this, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    safety.start(10000);
    QtDialogService service;
    const QString path = service.getSaveFileName(nullptr, request);

    QVERIFY(answered);
    QCOMPARE(shownName, shown);
    QCOMPARE(path, dir.filePath(chosen));
    QCOMPARE(chosenType, type);
}

QTEST_MAIN(tst_SaveDialog)
#include "tst_savedialog.moc"
