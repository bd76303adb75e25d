#include "support/MainFixture.h"

#include "app/DetailPanel.h"
#include "grid/GridFooter.h"
#include "grid/RecordGrid.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QtTest>

// What a screen reader is told about the three windows, asked in-process through
// QAccessible as AT-SPI would ask.
class tst_Accessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QAccessible::setActive(true); }
    void focusableControlsHaveTheirOwnNames_data();
    void focusableControlsHaveTheirOwnNames();
    void footerTotalsAreReadable();
    void detailValuesReadWithTheirCaptions();
};

namespace {
QString accessibleName(QWidget *w)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

// The controls of a window that the keyboard or the mouse can focus, shown or not
// (the catalogue pages not on top are hidden, but a reader lists them too).
QList<QWidget *> focusable(QWidget *window)
{
    QList<QWidget *> out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // A control with a focus proxy hands the focus on; the proxy is the one read.
        if (w->focusPolicy() == Qt::NoFocus || !w->isEnabled() || w->isHidden()
            || w->window() != window || w->focusProxy())
            continue;
        out << w;
    }
    return out;
}
}

void tst_Accessibility::focusableControlsHaveTheirOwnNames_data()
{
    QTest::addColumn<int>("window");
    QTest::newRow("main window") << 0;
    QTest::newRow("order dialog") << 1;
    QTest::newRow("customer dialog") << 2;
}

void tst_Accessibility::focusableControlsHaveTheirOwnNames()
{
    QFETCH(int, window);
    TestDatabase db;
    db.fillSample();
    MainFixture f(db);
    f.start();
    QWidget *windows[] = { f.main.get(), f.order, f.customer };
    QWidget *w = windows[window];
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));

    QHash<QString, QString> seen; // name -> object name of the control that has it
    const QList<QWidget *> controls = focusable(w);
    QVERIFY(controls.size() >= (window == 0 ? 20 : window == 1 ? 6 : 5));
    for (QWidget *c : controls) {
        const QString who
            = QString::fromLatin1(c->metaObject()->className()) + u' ' + c->objectName();
        QString name = accessibleName(c);
        if (qobject_cast<QComboBox *>(c)) {
            // On Linux Qt reads a combo box's value as its name and names it through
            // the relation to its label; the name we give it is what other platforms
            // read.
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c);
            QVERIFY2(!a->relations(QAccessible::Label).isEmpty(),
                qPrintable(who + QStringLiteral(" has no label")));
            name = c->accessibleName();
        }
        qInfo().noquote() << who << "=" << name;
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(who + QStringLiteral(" has no name")));
        QVERIFY2(!seen.contains(name),
            qPrintable(who + QStringLiteral(" and ") + seen.value(name)
                + QStringLiteral(" are both called ") + name));
        seen.insert(name, who);
    }
    w->hide();
}

void tst_Accessibility::footerTotalsAreReadable()
{
    TestDatabase db;
    db.fillSample();
    db.addOrder(0, "1-1", 2, 240);
    db.addOrder(0, "1-2", 3, 360.5);
    MainFixture f(db);
    f.start();
    TGridFooter *footer = f.main->OrderGrid->findChild<TGridFooter *>();
    QVERIFY(footer);
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(footer);
    QVERIFY(a);
    const QString name = a->text(QAccessible::Name);
    QVERIFY2(name.contains(QStringLiteral("合计")), qPrintable(name));
    QVERIFY2(name.contains(QStringLiteral("600.50")) || name.contains(QStringLiteral("600.5")),
        qPrintable(name));
    QVERIFY2(name.contains(QStringLiteral("5")), qPrintable(name));
    QCOMPARE(a->text(QAccessible::Value), footer->readableText());
}

void tst_Accessibility::detailValuesReadWithTheirCaptions()
{
    TestDatabase db;
    db.addCatalogue(0, "1-1", QStringLiteral("人民日报"), 120, 10);
    MainFixture f(db);
    f.start();
    QStringList names;
    for (QLabel *l : f.main->Panel1->findChildren<QLabel *>())
        if (l->buddy())
            names << accessibleName(l->buddy());
    QVERIFY2(names.contains(QStringLiteral("报刊名称：人民日报")), qPrintable(names.join(u'|')));
    QVERIFY2(names.contains(QStringLiteral("报刊代号：1-1")), qPrintable(names.join(u'|')));
}

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
