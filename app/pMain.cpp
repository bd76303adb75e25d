#include "app/pMain.h"

#include "app/DetailPanel.h"
#include "app/ExportFileName.h"
#include "app/GridSetup.h"
#include "app/HpKh.h"
#include "app/OrderRules.h"
#include "app/WindowPlacement.h"
#include "app/WindowStyle.h"
#include "app/pOrder.h"
#include "controls/EditN.h"
#include "controls/GlgBtn.h"
#include "data/Connection.h"
#include "data/DataSource.h"
#include "data/DatabaseError.h"
#include "data/DatabaseLock.h"
#include "data/KeywordSearch.h"
#include "data/NumberText.h"
#include "data/Query.h"
#include "data/Tables.h"
#include "grid/RecordGrid.h"
#include "grid/export/XlsGridExporter.h"
#include "grid/export/XlsxGridExporter.h"
#include "grid/print/GridPrinter.h"
#include "grid/print/PreviewForm.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/ErrorReport.h"
#include "platform/Text.h"
#include "product/Product.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include <cmath>

QString StartupDir;

namespace {
QString fieldName(const char16_t *name)
{
    return QString::fromUtf16(name);
}

// The order list's filter for the lines of a catalogue page.
QString pageFilter(int pageIndex)
{
    return fieldName(Tables::F::Type) + u'=' + QString::number(pageIndex);
}
}

TfMain::TfMain(QWidget *parent)
    : QMainWindow(parent)
    , adoDb(std::make_unique<Connection>())
    , m_databaseLock(std::make_unique<DatabaseLock>())
{
    setObjectName(QStringLiteral("fMain"));
    // Set before any control is made: the grids take their cell colours from it.
    setPalette(WindowStyle::lightPalette());
    setWindowTitle(QStringLiteral("Tessival"));
    setFont(WindowStyle::songFont());
    resize(992, 593);
    // The size it has when restored from maximized: no larger than the screen (a small
    // screen, or a large scale factor, would otherwise put its right part out of reach).
    WindowPlacement::fitToScreen(this);

    createDataSets();
    buildPanels();
    createOrderPrinter();
    connectCommands();

    FormCreate();
}

// The five queries on the one connection and the data sources that show them.
void TfMain::createDataSets()
{
    qPost = new Query(this);
    qPostN = new Query(this);
    qOut = new Query(this);
    qOrder = new Query(this);
    qKh = new Query(this);
    for (Query *q : { qPost, qPostN, qOut, qOrder, qKh })
        q->setConnection(adoDb.get());
    qPost->setObjectName(QStringLiteral("qPost"));
    qPostN->setObjectName(QStringLiteral("qPostN"));
    qOut->setObjectName(QStringLiteral("qOut"));
    qOrder->setObjectName(QStringLiteral("qOrder"));
    qKh->setObjectName(QStringLiteral("qKh"));
    // A catalogue page shows its first screen at once and reads the rest of a large
    // result from the event loop; the order and customer queries are read in full.
    for (Query *q : { qPost, qPostN, qOut }) {
        q->setIncremental(true);
        connect(q, &Query::fetchFailed, this, [this](const QString &message) {
            runGuarded(this, [message] { throw DatabaseError(message); });
        });
    }
    qOrder->setSql({ QStringLiteral("select * from tOrder") });
    qKh->setSql({ QStringLiteral("select * from KH") });

    dPost = new DataSource(this);
    dPostN = new DataSource(this);
    dOut = new DataSource(this);
    dOrder = new DataSource(this);
    dKh = new DataSource(this);
    dPost->setDataSet(qPost);
    dPostN->setDataSet(qPostN);
    dOut->setDataSet(qOut);
    dOrder->setDataSet(qOrder);
    dKh->setDataSet(qKh);
}

// The three catalogue pages above, the detail panel and the order area below.
void TfMain::buildPanels()
{
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    setCentralWidget(Panel2);
    auto *outer = new QVBoxLayout(Panel2);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    PageControl1 = new QTabWidget(Panel2);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = makePage(0, m_bars[0], PostGrid, dPost);
    TabSheet2 = makePage(1, m_bars[1], NoPostGrid, dPostN);
    TabSheet3 = makePage(2, m_bars[2], ForeignGrid, dOut);
    ComboBox1 = m_bars[0].combo;
    ComboBox2 = m_bars[1].combo;
    ComboBox3 = m_bars[2].combo;
    EditN1 = m_bars[0].keyword;
    EditN2 = m_bars[1].keyword;
    EditN3 = m_bars[2].keyword;
    cMh = m_bars[0].partial;
    cMh1 = m_bars[1].partial;
    cMh2 = m_bars[2].partial;
    GlgBtn6 = m_bars[0].search;
    GlgBtn8 = m_bars[1].search;
    GlgBtn9 = m_bars[2].search;
    outer->addWidget(PageControl1, 1);
    PageControl1->tabBar()->setAccessibleName(QStringLiteral("报刊类别"));

    Panel3 = new QWidget(Panel2);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(270);
    outer->addWidget(Panel3);
    auto *lower = new QHBoxLayout(Panel3);
    lower->setContentsMargins(0, 0, 0, 0);
    lower->setSpacing(0);
    Panel1 = new DetailPanel(dPost, Panel3);
    lower->addWidget(Panel1);
    buildOrderArea();
    lower->addWidget(Panel4, 1);
}

void TfMain::createOrderPrinter()
{
    OrderPrinter = new TGridPrinter(this);
    OrderPrinter->setObjectName(QStringLiteral("OrderPrinter"));
    OrderPrinter->SetGrid(OrderGrid);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    OrderPrinter->PageHeader.Font = tahoma;
    OrderPrinter->PageFooter.Font = tahoma;
    OrderPrinter->SetUnits(MM);
}

void TfMain::connectCommands()
{
    connectCommand(GlgBtn6, &TfMain::GlgBtn6Click);
    connectCommand(GlgBtn8, &TfMain::GlgBtn8Click);
    connectCommand(GlgBtn9, &TfMain::GlgBtn9Click);
    connectCommand(GlgBtn1, &TfMain::GlgBtn1Click);
    connectCommand(GlgBtn2, &TfMain::GlgBtn2Click);
    connectCommand(GlgBtn3, &TfMain::GlgBtn3Click);
    connectCommand(GlgBtn7, &TfMain::GlgBtn7Click);
    connectCommand(GlgBtn10, &TfMain::GlgBtn10Click);
    connectCommand(GlgBtn5, &TfMain::GlgBtn5Click);
    connectCommand(GlgBtn4, &TfMain::GlgBtn4Click);
    connect(PageControl1, &QTabWidget::currentChanged, this,
        [this] { runGuarded(this, [this] { PageControl1Change(); }); });
    connect(OrderPrinter, &TGridPrinter::runningChanged, this, &TfMain::printRunChanged);
}

TfMain::~TfMain()
{
    // The grids and the detail panel go before the queries they read.
    delete Panel2;
}

void TfMain::setDialogs(TfOrder *order, TfKh *customer)
{
    fOrder = order;
    fKh = customer;
}

void TfMain::connectCommand(TGlgBtn *button, void (TfMain::*handler)())
{
    connect(button, &TGlgBtn::clicked, this,
        [this, handler] { runGuarded(this, [this, handler] { (this->*handler)(); }); });
}

QWidget *TfMain::makePage(int pageIndex, SearchBar &bar, TRecordGrid *&grid, DataSource *source)
{
    const Product::Page &page = Product::page(pageIndex);
    // Made inside this window, so that the grid takes its colours from our palette.
    auto *sheet = new QWidget(this);
    sheet->setObjectName(QStringLiteral("TabSheet%1").arg(pageIndex + 1));
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *strip = new QWidget(sheet);
    strip->setFixedHeight(37);
    auto *l1 = new QLabel(QStringLiteral("查询方式："), strip);
    l1->move(8, 11);
    bar.combo = new QComboBox(strip);
    bar.combo->setObjectName(QStringLiteral("ComboBox%1").arg(pageIndex + 1));
    bar.combo->setGeometry(72, 8, 153, 20);
    bar.combo->setEditable(false);
    bar.combo->addItems(page.searchFields);
    bar.combo->setCurrentIndex(0);
    auto *l2 = new QLabel(QStringLiteral("查询关键字："), strip);
    l2->move(272, 12);
    bar.keyword = new TEditN(strip);
    bar.keyword->setObjectName(QStringLiteral("EditN%1").arg(pageIndex + 1));
    bar.keyword->setGeometry(350, 9, 201, 18);
    bar.keyword->setEditType(etString);
    WindowStyle::applyEditSettings(bar.keyword);
    bar.partial = new QCheckBox(QStringLiteral("模糊查询"), strip);
    bar.partial->setObjectName(
        pageIndex == 0 ? QStringLiteral("cMh") : QStringLiteral("cMh%1").arg(pageIndex));
    bar.partial->setGeometry(590, 11, 73, 17);
    static const char *searchNames[3] = { "GlgBtn6", "GlgBtn8", "GlgBtn9" };
    bar.search = WindowStyle::button(
        strip, searchNames[pageIndex], QStringLiteral("搜索"), lgFind, 680, 9, 83, 22);
    layout->addWidget(strip);

    grid = new TRecordGrid(sheet);
    grid->setObjectName(pageIndex == 0 ? QStringLiteral("PostGrid")
            : pageIndex == 1           ? QStringLiteral("NoPostGrid")
                                       : QStringLiteral("ForeignGrid"));
    GridSetup::configureCatalogueGrid(grid, pageIndex, source);
    layout->addWidget(grid, 1);

    // Screen readers: each box is named by its label, and since the three pages hold
    // the same controls, the page's name comes first to tell them apart.
    l1->setBuddy(bar.combo);
    l2->setBuddy(bar.keyword);
    bar.combo->setAccessibleName(page.caption + QStringLiteral("：查询方式"));
    bar.keyword->setAccessibleName(page.caption + QStringLiteral("：查询关键字"));
    bar.partial->setAccessibleName(page.caption + QStringLiteral("：模糊查询"));
    bar.search->setAccessibleName(page.caption + QStringLiteral("：搜索"));
    grid->view()->setAccessibleName(page.caption + QStringLiteral("：报刊目录"));

    PageControl1->addTab(sheet, page.caption);
    // Set once the page sits in the page control: reparenting rebuilds the chain.
    QWidget::setTabOrder(bar.keyword, bar.search);
    QWidget::setTabOrder(bar.search, bar.partial);
    QWidget::setTabOrder(bar.partial, bar.combo);
    return sheet;
}

void TfMain::buildOrderArea()
{
    Panel4 = new QWidget(Panel3);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *layout = new QVBoxLayout(Panel4);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel5 = new QFrame(Panel4);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFixedHeight(32);
    auto *caption = new QLabel(QStringLiteral(" 订单信息："), Panel5);
    caption->setGeometry(0, 0, 79, 32);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    GlgBtn1
        = WindowStyle::button(Panel5, "GlgBtn1", QStringLiteral("订阅"), lgLower, 79, 4, 85, 22);
    GlgBtn2 = WindowStyle::button(Panel5, "GlgBtn2", QStringLiteral("退订"), lgUp, 176, 4, 85, 22);
    GlgBtn3
        = WindowStyle::button(Panel5, "GlgBtn3", QStringLiteral("修改"), lgWrite, 279, 4, 85, 22);
    layout->addWidget(Panel5);

    OrderGrid = new TRecordGrid(Panel4);
    OrderGrid->setObjectName(QStringLiteral("OrderGrid"));
    GridSetup::configureOrderGrid(OrderGrid, dOrder);
    OrderGrid->view()->setAccessibleName(QStringLiteral("订单信息"));
    layout->addWidget(OrderGrid, 1);

    Panel7 = new QFrame(Panel4);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    Panel7->setFixedHeight(41);
    GlgBtn7 = WindowStyle::button(Panel7, "GlgBtn7", QStringLiteral("清空"), lgNo, 8, 14, 73, 22);
    GlgBtn10 = WindowStyle::button(
        Panel7, "GlgBtn10", QStringLiteral("修改客户资料"), lgWrite, 87, 14, 100, 22);
    GlgBtn5
        = WindowStyle::button(Panel7, "GlgBtn5", QStringLiteral("打印"), lgPrint, 193, 14, 82, 22);
    GlgBtn4
        = WindowStyle::button(Panel7, "GlgBtn4", QStringLiteral("输出"), lgExcel, 281, 14, 85, 22);
    layout->addWidget(Panel7);
}

void TfMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    const Qt::WindowStates full = Qt::WindowMaximized | Qt::WindowFullScreen;
    if ((change->oldState() & full) && !(windowState() & (full | Qt::WindowMinimized))) {
        // Restored: once the restored geometry is in place, and the frame known, the
        // window is brought back inside the screen if it does not fit.
        QTimer::singleShot(0, this, [this] {
            if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                WindowPlacement::fitToScreen(this);
        });
    }
}

void TfMain::closeEvent(QCloseEvent *event)
{
    // Closing this window ends the program (the preview does not keep it running); a
    // print run still drawing stops at its next sheet rather than drawing on unseen.
    if (printRunning())
        PreviewPrinter()->AbortJob();
    QMainWindow::closeEvent(event);
}

void TfMain::FormCreate()
{
    StartupDir = QDir::currentPath();
}

void TfMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    runGuarded(this, [this] { FormShow(); });
}

void TfMain::FormShow()
{
    if (adoDb->isConnected())
        adoDb->close();
    adoDb->setConnectionString(Product::connectionText(StartupDir));
    if (!lockDatabase())
        return;
    try {
        adoDb->open();
    } catch (const std::exception &) {
        DialogService::instance()->messageBox(this,
            QStringLiteral("温馨提示：不能打开数据库文件。"), QStringLiteral("出错提示"),
            MessageFlags::Ok | MessageFlags::IconWarning);
        m_startupFailed = true;
        close();
        QCoreApplication::exit(1);
        return;
    }
    qOrder->open();
    qKh->open();
    SelectPage(PageControl1->currentIndex());
}

bool TfMain::lockDatabase()
{
    // Two copies on one file would each write rows the other does not show; the second
    // one ends before it opens the file. The lock is the file's own, so a link to the
    // same file is the same file.
    const QString path = Connection::dataSourceOf(adoDb->connectionString());
    if (m_databaseLock->acquire(path) != DatabaseLock::Result::HeldElsewhere)
        return true;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    DialogService::instance()->messageBox(this,
        QStringLiteral("温馨提示：Tessival 已经在运行，正在使用数据库文件“%1”。")
            .arg(QDir::toNativeSeparators(canonical.isEmpty() ? path : canonical)),
        QStringLiteral("提示"), MessageFlags::Ok | MessageFlags::IconWarning);
    m_startupFailed = true;
    close();
    QCoreApplication::exit(1);
    return false;
}

int TfMain::activePage() const
{
    return PageControl1->currentIndex();
}

Query *TfMain::pageQuery(int pageIndex) const
{
    return pageIndex == 0 ? qPost : pageIndex == 1 ? qPostN : qOut;
}

TEditN *TfMain::pageKeyword(int pageIndex) const
{
    return m_bars[qBound(0, pageIndex, 2)].keyword;
}

void TfMain::focusKeyword()
{
    pageKeyword(activePage())->setFocus();
}

void TfMain::searchPage(int pageIndex)
{
    const SearchBar &bar = m_bars[pageIndex];
    Query *q = pageQuery(pageIndex);
    const QString statement = Product::catalogueStatement(pageIndex);
    // Emptied first: a search refused below leaves no older result on the page.
    q->setSql({ statement });
    const QString keyword = trimControl(bar.keyword->text());
    const QString field = bar.combo->currentText();
    // The field is written into the statement: it comes only from the fixed list.
    if (!keyword.isEmpty() && !Product::page(pageIndex).searchFields.contains(field))
        throw DatabaseError(QStringLiteral("查询字段无效：%1").arg(field));
    const KeywordMatch match
        = bar.partial->isChecked() ? KeywordMatch::Contains : KeywordMatch::Whole;
    const SqlStatement search = keywordSearch(statement, field, keyword, match);
    q->setSql(search.lines);
    q->setParameters(search.parameters);
    q->open();
    GlgBtn1->setFocus();
}

void TfMain::GlgBtn6Click()
{
    searchPage(0);
}
void TfMain::GlgBtn8Click()
{
    searchPage(1);
}
void TfMain::GlgBtn9Click()
{
    searchPage(2);
}

void TfMain::SelectPage(int pageIndex)
{
    // The order list follows the page before the search runs: a search that fails
    // must not leave the previous page's lines under this page's commands.
    qOrder->setFilter(pageFilter(pageIndex), true);
    // A result of a page being left that is still arriving is dropped, not read on
    // behind the new page; coming back searches that page again anyway.
    for (int other = 0; other < 3; ++other)
        if (other != pageIndex && pageQuery(other)->isFetching())
            pageQuery(other)->close();
    dPost->setDataSet(pageQuery(pageIndex));
    searchPage(pageIndex);
}

bool TfMain::printRunning() const
{
    return OrderPrinter->isPrinting();
}

void TfMain::printRunChanged(bool running)
{
    if (running)
        m_printPage = activePage();
    for (QWidget *w : std::initializer_list<QWidget *> {
             GlgBtn1, GlgBtn2, GlgBtn3, GlgBtn7, GlgBtn5, GlgBtn4, OrderGrid })
        w->setEnabled(!running);
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabEnabled(i, !running || i == m_printPage);
}

void TfMain::PageControl1Change()
{
    if (printRunning() && activePage() != m_printPage) {
        // Switched by the program: the run goes on with the page it began with.
        const QSignalBlocker blocker(PageControl1);
        PageControl1->setCurrentIndex(m_printPage);
        return;
    }
    SelectPage(activePage());
    GridSetup::activateTotals(OrderGrid);
}

bool TfMain::ask(const QString &question)
{
    return DialogService::instance()->messageBox(this, question, QStringLiteral("请回答"),
               MessageFlags::OkCancel | MessageFlags::IconQuestion | MessageFlags::DefButton2)
        == IdOk;
}

void TfMain::GlgBtn1Click()
{
    if (printRunning())
        return;
    using namespace Tables::F;
    const int pageIndex = activePage();
    Query *q = pageQuery(pageIndex);
    if (!q->isActive() || q->recordCount() == 0) {
        DialogService::instance()->messageBox(this, QStringLiteral("温馨提示：没有报刊资料。"),
            QStringLiteral("提示"), MessageFlags::Ok | MessageFlags::IconWarning);
        focusKeyword();
        return;
    }
    const QString code = trimControl(q->fieldByName(fieldName(Code)).asString());
    const QString name = trimControl(q->fieldByName(fieldName(Name)).asString());
    const QString yearPrice = generalNumberText(q->fieldByName(fieldName(YearPrice)).asFloat());
    const QString monthPrice = generalNumberText(q->fieldByName(fieldName(MonthPrice)).asFloat());
    const QDate today = Clock::instance()->today();

    fOrder->PublicationType = pageIndex;
    fOrder->EditN1->setText(code);
    fOrder->EditN2->setText(name);
    fOrder->EditN3->setText(yearPrice);
    fOrder->EditN7->setText(monthPrice);
    if (today.month() <= 8)
        fOrder->EditN5->setText(QString::number(today.month() + 1));

    if (DialogService::instance()->execModal(fOrder) != IdOk) {
        focusKeyword();
        return;
    }

    appendOrderLine(pageIndex, today);
    focusKeyword();
}

void TfMain::appendOrderLine(int pageIndex, const QDate &today)
{
    using namespace Tables::F;
    // The page's own filter lets the new line through, and a posted line stays in the
    // list anyway until the filter is applied again. With that filter on, the line is
    // appended under it: switching it off and on again would walk every line and
    // recount the totals twice for each order. Only the move to the first line that
    // switching it on makes is kept.
    const bool pageFilterOn = qOrder->isFiltered() && qOrder->filter() == pageFilter(pageIndex);
    qOrder->disableControls();
    const auto resume = qScopeGuard([this] { qOrder->enableControls(); });
    // Writing the line failed half-way: the unsaved row is dropped and the page filter
    // is on again, so that the order list stays usable.
    auto dropUnsaved = qScopeGuard([this] {
        try {
            if (qOrder->state() == Query::State::Insert || qOrder->state() == Query::State::Edit)
                qOrder->cancel();
            qOrder->setFiltered(true);
        } catch (...) {
        }
    });
    if (!pageFilterOn)
        qOrder->setFiltered(false);
    qOrder->append();
    qOrder->fieldByName(fieldName(Code)).setAsString(fOrder->EditN1->text());
    qOrder->fieldByName(fieldName(Name)).setAsString(fOrder->EditN2->text());
    qOrder->fieldByName(fieldName(Type)).setAsInteger(pageIndex);
    assignOrderTerms(today);
    qOrder->post();
    if (pageFilterOn)
        qOrder->first();
    else
        qOrder->setFiltered(true);
    dropUnsaved.dismiss();
}

void TfMain::assignOrderTerms(const QDate &today)
{
    using namespace Tables::F;
    // The amount comes last: it is computed from the values the row now holds.
    const QString first = fOrder->EditN5->text();
    const QString last = fOrder->EditN6->text();
    qOrder->fieldByName(fieldName(Copies)).setAsInteger(strToInt(fOrder->EditN4->text()));
    qOrder->fieldByName(fieldName(Period))
        .setAsString(OrderRules::periodText(
            OrderRules::subscriptionYear(today), strToInt(first), strToInt(last)));
    qOrder->fieldByName(fieldName(YearPrice)).setAsFloat(strToFloat(fOrder->EditN3->text()));
    const double amount
        = OrderRules::amount(first, last, qOrder->fieldByName(fieldName(Copies)).asInteger(),
            qOrder->fieldByName(fieldName(YearPrice)).asFloat(),
            qOrder->fieldByName(fieldName(MonthPrice)).asFloat());
    // A huge price times the copies overflows: stored, the amount would be an infinity
    // that drops out of every total.
    if (!std::isfinite(amount))
        throw ConversionError(
            QStringLiteral("金额 %1 不是有效的数值（全年价 %2，份数 %3），订单未保存。")
                .arg(QString::number(amount), fOrder->EditN3->text(), fOrder->EditN4->text()));
    qOrder->fieldByName(fieldName(Amount)).setAsFloat(amount);
}

void TfMain::GlgBtn3Click()
{
    if (printRunning())
        return;
    using namespace Tables::F;
    if (!qOrder->isActive() || qOrder->recordCount() == 0)
        return;
    const QString period = qOrder->fieldByName(fieldName(Period)).asString();
    fOrder->EditN1->setText(qOrder->fieldByName(fieldName(Code)).asString());
    fOrder->EditN2->setText(qOrder->fieldByName(fieldName(Name)).asString());
    fOrder->EditN3->setText(generalNumberText(qOrder->fieldByName(fieldName(YearPrice)).asFloat()));
    fOrder->EditN4->setText(QString::number(qOrder->fieldByName(fieldName(Copies)).asInteger()));
    fOrder->PublicationType = activePage();
    fOrder->EditN5->setText(OrderRules::firstMonthOf(period));
    fOrder->EditN6->setText(OrderRules::lastMonthOf(period));

    if (DialogService::instance()->execModal(fOrder) != IdOk) {
        focusKeyword();
        return;
    }

    const QDate today = Clock::instance()->today();
    qOrder->edit();
    try {
        assignOrderTerms(today);
        qOrder->post();
    } catch (...) {
        // Leave the line as it was stored rather than half-edited.
        if (qOrder->state() == Query::State::Edit)
            qOrder->cancel();
        throw;
    }
    focusKeyword();
}

void TfMain::GlgBtn2Click()
{
    if (printRunning())
        return;
    if (!qOrder->isActive() || qOrder->recordCount() == 0)
        return;
    if (!ask(QStringLiteral("温馨提示：真的要删除此报刊吗？")))
        return;
    qOrder->deleteRecord();
    focusKeyword();
}

void TfMain::GlgBtn7Click()
{
    if (printRunning())
        return;
    if (!ask(QStringLiteral("温馨提示：真的要清空订阅资料吗？")))
        return;
    if (!qOrder->isActive())
        return;
    // One transaction for the page: a failure on any line, or a line another program
    // changed meanwhile, leaves every line of the page in place.
    qOrder->disableControls();
    const auto resume = qScopeGuard([this] { qOrder->enableControls(); });
    qOrder->deleteAll();
}

void TfMain::GlgBtn10Click()
{
    using namespace Tables::F;
    if (qKh->recordCount() > 0) {
        qKh->first();
        fKh->EditN1->setText(qKh->fieldByName(fieldName(CustName)).asString());
        fKh->EditN2->setText(qKh->fieldByName(fieldName(Address)).asString());
        fKh->EditN3->setText(qKh->fieldByName(fieldName(Phone)).asString());
    }
    if (DialogService::instance()->execModal(fKh) != IdOk)
        return;
    const bool adding = qKh->recordCount() == 0;
    if (adding) {
        qKh->append();
    } else {
        qKh->first();
        qKh->edit();
    }
    try {
        qKh->fieldByName(fieldName(CustName)).setAsString(trimControl(fKh->EditN1->text()));
        qKh->fieldByName(fieldName(Address)).setAsString(trimControl(fKh->EditN2->text()));
        qKh->fieldByName(fieldName(Phone)).setAsString(trimControl(fKh->EditN3->text()));
        // The table keeps one row: a row written meanwhile by another program is not
        // joined by a second one.
        if (adding)
            qKh->postIntoEmptyTable();
        else
            qKh->post();
    } catch (...) {
        if (qKh->state() != Query::State::Browse)
            qKh->cancel();
        throw;
    }
}

void TfMain::GlgBtn5Click()
{
    if (printRunning())
        return;
    using namespace Tables::F;
    if (!outputReady())
        return;
    TPageColontitle &header = OrderPrinter->PageHeader;
    header.CenterText.clear();
    header.CenterText << QStringLiteral("报刊订阅清单") + PageLabel();
    qKh->first();
    header.LeftText.clear();
    header.LeftText << QString()
                    << QStringLiteral("客户名称：")
            + qKh->fieldByName(fieldName(CustName)).asString()
                    << QStringLiteral("客户地址：")
            + qKh->fieldByName(fieldName(Address)).asString()
                    << QStringLiteral("联系电话：") + qKh->fieldByName(fieldName(Phone)).asString();
    SetPreviewPdfFileName(
        ExportFileName::propose(CustomerText(), activePage(), QStringLiteral("pdf")));
    OrderPrinter->ShowPreview();
}

bool TfMain::outputReady()
{
    if (!qOrder->isActive() || qOrder->recordCount() == 0) {
        DialogService::instance()->messageBox(this, QStringLiteral("温馨提示：没有订阅资料"),
            QStringLiteral("提示"), MessageFlags::Ok | MessageFlags::IconWarning);
        return false;
    }
    if (qKh->recordCount() == 0)
        GlgBtn10Click();
    return qKh->recordCount() > 0;
}

QString TfMain::CustomerText() const
{
    using namespace Tables::F;
    if (!qKh->isActive() || qKh->recordCount() == 0)
        return QString();
    qKh->first();
    return ExportFileName::customerText(qKh->fieldByName(fieldName(CustName)).asString(),
        qKh->fieldByName(fieldName(Address)).asString(),
        qKh->fieldByName(fieldName(Phone)).asString());
}

QString TfMain::PageLabel() const
{
    return Product::page(activePage()).label;
}

void TfMain::GlgBtn4Click()
{
    if (printRunning())
        return;
    if (!outputReady())
        return;
    DialogService::SaveRequest request;
    request.fileName = ExportFileName::propose(CustomerText(), activePage(), QStringLiteral("xls"));
    request.defaultSuffix = QStringLiteral("xls");
    request.filter = QStringLiteral("xls (*.xls)");
    // The .xls is read right only where the reader assumes the Chinese code page; the
    // workbook carries every text in Unicode and has room for a million lines.
    request.moreFilters = QStringList { QStringLiteral("Excel 工作簿 (*.xlsx)") };
    request.confirmOverwrite = true;
    int chosenType = 0;
    request.chosenFilter = &chosenType;
    const QString fileName = DialogService::instance()->getSaveFileName(this, request);
    if (fileName.isEmpty())
        return;
    if (ExportFileName::writesWorkbook(fileName, chosenType == 1))
        ExportGridToFile(exporterClass<TXlsxGridExporter>(), OrderGrid, fileName, true);
    else
        ExportGridToFile(exporterClass<TXlsGridExporter>(), OrderGrid, fileName, true);
}
