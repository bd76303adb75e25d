/*
 * Checks the locale helpers. In characterType, each row sets or unsets LANG and LC_ALL after
 * clearing LC_CTYPE and LC_NUMERIC. It then expects three results from ensureUtf8CharacterType:
 * whether it switched, a UTF-8 codeset afterwards, and the LC_NUMERIC name the row gives. The
 * saved LANG and LC_ALL are put back and the locale is reloaded from them at the end.
 * qtTextsInChinese installs the Chinese Qt translation and checks translated texts in a message
 * box, a non-native save dialog and a line edit's context menu.
 */
#include "platform/Locale.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <clocale>
#include <cstdlib>
#include <langinfo.h>

class tst_Locale : public QObject
{
    Q_OBJECT
private slots:
    void characterType_data();
    void characterType();
    void qtTextsInChinese();

private:
    // A null value unsets the variable; any other value, even an empty one, is set and overwrites
    // what was there.
    static void setOrUnset(const char *name, const QByteArray &value)
    {
        if (value.isNull())
            unsetenv(name);
        else
            setenv(name, value.constData(), 1);
    }
};

void tst_Locale::characterType_data()
{
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QByteArray>("lcAll");
    QTest::addColumn<bool>("switched");
    QTest::addColumn<QByteArray>("numeric");

    // With nothing set, the C locale applies, so the character type has to be switched while
    // numbers stay "C".
    QTest::newRow("no locale at all") << QByteArray() << QByteArray() << true << QByteArray("C");
    // LC_ALL=C wins over LANG=C.UTF-8, so a switch is still needed.
    QTest::newRow("LC_ALL=C") << QByteArray("C.UTF-8") << QByteArray("C") << true
                              << QByteArray("C");
    QTest::newRow("LANG=POSIX") << QByteArray("POSIX") << QByteArray() << true << QByteArray("C");
    // LANG already gives UTF-8, so nothing switches and LC_NUMERIC reports C.UTF-8 taken from
    // LANG.
    QTest::newRow("already UTF-8")
        << QByteArray("C.UTF-8") << QByteArray() << false << QByteArray("C.UTF-8");
}

void tst_Locale::characterType()
{
    QFETCH(QByteArray, lang);
    QFETCH(QByteArray, lcAll);
    QFETCH(bool, switched);
    QFETCH(QByteArray, numeric);

    const QByteArray savedLang = qgetenv("LANG");
    const QByteArray savedAll = qgetenv("LC_ALL");
    // Cleared so that only LANG and LC_ALL decide each row's outcome.
    unsetenv("LC_CTYPE");
    unsetenv("LC_NUMERIC");
    setOrUnset("LANG", lang);
    setOrUnset("LC_ALL", lcAll);

    QCOMPARE(ensureUtf8CharacterType(), switched);
    QCOMPARE(QByteArray(nl_langinfo(CODESET)), QByteArray("UTF-8"));
    // Only the character type changes; numbers and dates keep the environment's rules.
    QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), numeric);
    // A second call finds the character type in order.
    QCOMPARE(ensureUtf8CharacterType(), false);

    unsetenv("LC_CTYPE");
    // A variable that was set but empty comes back unset.
    setOrUnset("LANG", savedLang.isEmpty() ? QByteArray() : savedLang);
    setOrUnset("LC_ALL", savedAll.isEmpty() ? QByteArray() : savedAll);
    // Reloads every category from the restored environment, so the next row starts from it.
    std::setlocale(LC_ALL, "");
}

void tst_Locale::qtTextsInChinese()
{
    QVERIFY2(installChineseQtTranslation(), "qtbase_zh_CN.qm is not installed");

    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));

    QFileDialog dialog;
    // The non-native dialog is built from Qt widgets, so findChildren can see its buttons and Qt's
    // translation labels them.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList buttons;
    for (const QPushButton *b : dialog.findChildren<QPushButton *>())
        buttons << b->text();
    QVERIFY2(buttons.contains(QStringLiteral("保存(&S)")), qPrintable(buttons.join('|')));
    QVERIFY2(buttons.contains(QStringLiteral("取消")), qPrintable(buttons.join('|')));
    // The English label's absence shows that the translation replaced it.
    QVERIFY(!buttons.contains(QStringLiteral("&Save")));

    QLineEdit edit(QStringLiteral("报刊"));
    // The caller owns the menu that createStandardContextMenu returns; unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    for (const QAction *a : menu->actions())
        items << a->text();
    // The texts are joined and searched, so an item only needs to contain 全选 somewhere in its
    // text.
    QVERIFY2(items.join('|').contains(QStringLiteral("全选")), qPrintable(items.join('|')));
}

QTEST_MAIN(tst_Locale)
#include "tst_locale.moc"
