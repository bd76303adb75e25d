/*
 * Shows the current row of the data source's query as a framed table of captions and read-only
 * values, with the remarks in a text box beneath. The constructor lays out the cells and records
 * which label shows which field. bind ties the panel to the source's current query and runs again
 * whenever the source switches queries. refresh rereads every value on each open, close, scroll,
 * post or cancel of that query. paintEvent draws the frames from the rectangles the cells were
 * given.
 */
#include "app/DetailPanel.h"

#include "data/DataSource.h"
#include "data/Query.h"
#include "data/Tables.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>

namespace {
QString f(const char16_t *name)
{
    return QString::fromUtf16(name);
}
}

DetailPanel::DetailPanel(DataSource *source, QWidget *parent)
    : QFrame(parent)
    , m_source(source)
{
    using namespace Tables::F;
    setObjectName(QStringLiteral("Panel1"));
    setFixedWidth(376);

    // Rows of the table: top and height; columns: label 1, value 1, label 2, value 2.
    struct Row
    {
        int top, height;
        const char *label1;
        const char16_t *field1;
        const char *label2;
        const char16_t *field2;
    };
    const Row rows[] = {
        { 10, 26, "报刊代号", Code, "报刊名称", Name },
        { 36, 22, "报刊种类", Kind, "分类", Category },
        { 58, 21, "刊期", Frequency, "出版地", Place },
        { 79, 23, "月价", MonthPrice, "全年价", YearPrice },
        { 102, 22, "国内统一刊号", nullptr, nullptr, SerialNo },
    };
    // Column edges: captions are 65 and 61 pixels wide, values 85 and 154. A row whose field1 is
    // null stretches its caption from x0 to x3 (211 pixels) and keeps only the wide value column.
    const int x0 = 6, x1 = 71, x2 = 156, x3 = 217, x4 = 371;
    // A value is tied to its caption (the caption's buddy), and read aloud with it.
    auto pair = [this](QLabel *caption, QLabel *value, const QString &field) {
        caption->setBuddy(value);
        // m_values drives refresh and valueText; m_captions lets refresh rebuild each value's
        // accessible name.
        m_values.insert(field, value);
        m_captions.insert(value, caption->text());
    };
    for (const Row &r : rows) {
        if (r.field1) {
            QLabel *c1 = cell(QString::fromUtf8(r.label1), x0, r.top, x1 - x0, r.height, false);
            pair(c1, cell(QString(), x1, r.top, x2 - x1, r.height, true), f(r.field1));
        }
        QLabel *c2 = r.field1
            ? cell(QString::fromUtf8(r.label2), x2, r.top, x3 - x2, r.height, false)
            : cell(QString::fromUtf8(r.label1), x0, r.top, x3 - x0, r.height, false);
        pair(c2, cell(QString(), x3, r.top, x4 - x3, r.height, true), f(r.field2));
    }

    auto *remarksLabel = new QLabel(QStringLiteral("备注/简介："), this);
    remarksLabel->move(8, 131);
    m_remarks = new QPlainTextEdit(this);
    m_remarks->setObjectName(QStringLiteral("DBMemo1"));
    remarksLabel->setBuddy(m_remarks);
    m_remarks->setAccessibleName(QStringLiteral("备注/简介"));
    m_remarks->setReadOnly(true);
    m_remarks->setGeometry(8, 147, 357, 118);
    m_remarks->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    connect(source, &DataSource::dataSetChanged, this, &DetailPanel::bind);
    bind(source->dataSet());
}

QLabel *DetailPanel::cell(const QString &text, int x, int y, int w, int h, bool value)
{
    auto *l = new QLabel(text, this);
    m_cells.append(QRect(x, y, w, h));
    // The full rectangle is kept for the frame drawing while the label sits one pixel in, so it
    // never paints over the lines at x and x + w that neighbouring cells share.
    l->setGeometry(x + 1, y + 1, w - 1, h - 1); // inside the cell's frame
    l->setAlignment(value ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    l->setContentsMargins(2, 0, 2, 0);
    if (value) {
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, Qt::white);
        l->setPalette(p);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    return l;
}

void DetailPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    // Thin frames; neighbouring cells share their lines.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    for (const QRect &r : std::as_const(m_cells))
        p.drawRect(r);
}

void DetailPanel::bind(Query *dataSet)
{
    // Signals from the previously bound query to this panel are cut first, so a query no longer
    // shown cannot overwrite the values.
    if (m_bound)
        disconnect(m_bound, nullptr, this, nullptr);
    m_bound = dataSet;
    if (dataSet) {
        for (auto sig : { &Query::afterOpen, &Query::afterClose, &Query::afterScroll,
                 &Query::afterPost, &Query::afterCancel, &Query::controlsEnabled }) {
            connect(dataSet, sig, this, &DetailPanel::refresh);
        }
    }
    refresh();
}

void DetailPanel::refresh()
{
    Query *q = m_bound;
    // An inactive, missing or empty query blanks every value and the remarks instead of reading a
    // field.
    const bool hasRow = q && q->isActive() && q->recordCount() > 0;
    auto read = [&](const QString &name) {
        if (!hasRow)
            return QString();
        const int i = q->fieldIndex(name);
        // A field the query does not have (index below zero) shows as empty rather than failing.
        return i < 0 ? QString() : q->field(i).asString();
    };
    for (auto it = m_values.begin(); it != m_values.end(); ++it) {
        QLabel *value = it.value();
        value->setText(read(it.key()));
        // The accessible name is rebuilt with each value, e.g. caption 刊期 and value 月刊 give 刊期：月刊.
        value->setAccessibleName(m_captions.value(value) + QStringLiteral("：") + value->text());
    }
    m_remarks->setPlainText(read(f(Tables::F::Remarks)));
}

QString DetailPanel::valueText(const QString &field) const
{
    QLabel *l = m_values.value(field);
    // A field with no cell gives an empty string.
    return l ? l->text() : QString();
}

QString DetailPanel::remarksText() const
{
    return m_remarks->toPlainText();
}
