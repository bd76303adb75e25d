#include "support/MainFixture.h"

#include "app/DetailPanel.h"
#include "grid/GridFooter.h"
#include "grid/RecordGrid.h"

#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QTableView>
#include <QtTest>

#include <cmath>

// Under a dark colour scheme every text stays readable on the background it is drawn
// on, measured on what the widgets paint.
class tst_DarkPalette : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { QApplication::setPalette(m_saved); }
    void textsKeepTheirContrast();

private:
    QPalette m_saved;
};

namespace {
double luminance(QRgb c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The background of an area is its most frequent colour; its text is the pixel that
// differs most from it (the core of a glyph, not its anti-aliased edge). The ratio
// between the two, with 0 when the area holds nothing but background.
double textContrast(const QImage &image, const QRect &area, QString *what)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    double best = 0;
    QRgb text = background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double c = contrast(it.key(), background);
        if (c > best) {
            best = c;
            text = it.key();
        }
    }
    *what = QStringLiteral("text %1 on %2").arg(QColor(text).name(), QColor(background).name());
    return text == background ? 0 : best;
}

QImage grabbed(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
}

void tst_DarkPalette::initTestCase()
{
    m_saved = QApplication::palette();
    // A dark scheme as qt6ct's "darker" or Adwaita dark hand it to the program.
    QPalette dark;
    const QColor window(0x35, 0x35, 0x35), base(0x2A, 0x2A, 0x2A), text(0xEE, 0xEE, 0xEE);
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::Button, window);
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::Light, QColor(0x50, 0x50, 0x50));
        dark.setColor(group, QPalette::Mid, QColor(0x25, 0x25, 0x25));
        dark.setColor(group, QPalette::Dark, QColor(0x20, 0x20, 0x20));
        dark.setColor(group, QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
        dark.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    QApplication::setPalette(dark);
}

void tst_DarkPalette::textsKeepTheirContrast()
{
    TestDatabase db;
    db.fillSample();
    db.addOrder(0, "1-1", 2, 240);
    db.addOrder(0, "1-2", 3, 360);
    MainFixture f(db);
    f.start();
    TfMain &w = *f.main;
    w.resize(1200, 800);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();

    struct Probe
    {
        QString name;
        QImage image;
        QRect area;
    };
    QList<Probe> probes;
    auto whole = [](const QImage &i) { return i.rect(); };

    // The detail panel's values (white cells).
    for (QLabel *l : w.Panel1->findChildren<QLabel *>()) {
        if (l->autoFillBackground() && !l->text().isEmpty()) {
            const QImage i = grabbed(l);
            probes << Probe { QStringLiteral("detail value ") + l->text(), i, whole(i) };
            break;
        }
    }
    // A plain and a tinted catalogue row, away from the current one.
    QTableView *view = w.PostGrid->view();
    QVERIFY(view->model()->rowCount() >= 3);
    const QImage rows = grabbed(view->viewport());
    for (int row : { 1, 2 }) {
        const QRect cell = view->visualRect(view->model()->index(row, 1)).adjusted(1, 1, -1, -1);
        probes << Probe { QStringLiteral("catalogue row %1").arg(row), rows, cell };
    }
    // The footer: its caption and its total.
    TGridFooter *footer = w.OrderGrid->findChild<TGridFooter *>();
    const QImage foot = grabbed(footer);
    probes << Probe { QStringLiteral("footer caption"), foot,
        footer->cellRect(0, 0).adjusted(1, 1, -2, -2) };
    probes << Probe { QStringLiteral("footer total"), foot,
        footer->cellRect(0, 2).adjusted(1, 1, -2, -2) };
    // A button's caption (its glyph, on the left, left out).
    const QImage button = grabbed(w.GlgBtn7);
    probes << Probe { QStringLiteral("button 清空"), button,
        QRect(button.width() / 2, 3, button.width() / 2 - 4, button.height() - 6) };

    // The edit boxes of both dialogs: read-only, unfocused and focused.
    f.order->EditN1->setText(QStringLiteral("1-1"));
    f.order->EditN2->setText(QStringLiteral("人民日报"));
    f.order->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.order));
    f.order->EditN4->setText(QStringLiteral("12"));
    f.order->EditN4->setFocus();
    QCoreApplication::processEvents();
    for (TEditN *e : { f.order->EditN1, f.order->EditN2, f.order->EditN4, f.order->EditN6 }) {
        const QImage i = grabbed(e);
        probes << Probe { QStringLiteral("order box ") + e->objectName(), i,
            i.rect().adjusted(2, 2, -2, -2) };
    }
    const QImage ok = grabbed(f.order->GlgBtn1);
    probes << Probe { QStringLiteral("button 确定"), ok,
        QRect(ok.width() / 2, 3, ok.width() / 2 - 4, ok.height() - 6) };
    f.order->hide();
    f.customer->EditN2->setText(QStringLiteral("北京路1号"));
    f.customer->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.customer));
    const QImage address = grabbed(f.customer->EditN2);
    probes << Probe { QStringLiteral("customer box"), address,
        address.rect().adjusted(2, 2, -2, -2) };
    f.customer->hide();

    for (const Probe &p : std::as_const(probes)) {
        QString what;
        const double ratio = textContrast(p.image, p.area, &what);
        qInfo().noquote() << p.name << what << QString::number(ratio, 'f', 2);
        QVERIFY2(ratio >= 4.5,
            qPrintable(
                QStringLiteral("%1: %2, contrast %3").arg(p.name, what).arg(ratio, 0, 'f', 2)));
    }
}

QTEST_MAIN(tst_DarkPalette)
#include "tst_darkpalette.moc"
