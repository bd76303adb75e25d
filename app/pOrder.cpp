/*
 * Builds the order dialog's controls at fixed positions and checks the subscription entries when
 * "确定" is pressed. The constructor fills a group box with three read-only publication boxes, the
 * copies and month boxes (starting at 1, 1 and 12), a hidden box, and two buttons whose clicks run
 * through runGuarded. showEvent recentres the dialog and focuses the copies box each time it
 * opens. GlgBtn1Click tests in a fixed order; the first failing test warns, focuses the box at
 * fault and leaves the dialog open.
 */
#include "app/pOrder.h"

#include "app/WindowPlacement.h"
#include "app/WindowStyle.h"
#include "controls/EditN.h"
#include "controls/GlgBtn.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/ErrorReport.h"
#include "platform/Text.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>

TfOrder::TfOrder(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fOrder"));
    // Set before any control is made: the grids take their cell colours from it.
    setPalette(WindowStyle::lightPalette());
    setWindowTitle(QStringLiteral("订阅信息"));
    setFixedSize(444, 256);
    setFont(WindowStyle::songFont());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    GroupBox1 = new QGroupBox(QStringLiteral("报刊资料"), this);
    GroupBox1->setGeometry(8, 16, 417, 177);

    // Labels are children of GroupBox1, so their coordinates are relative to the group box, not to
    // the dialog.
    auto label = [this](const QString &text, int x, int y) {
        auto *l = new QLabel(text, GroupBox1);
        l->move(x, y);
        return l;
    };
    // Every box is 18 pixels high, sits in the group box, and gets its edit type before the shared
    // edit settings are applied.
    auto edit = [this](const char *name, int x, int y, int w, TEditTypes type) {
        auto *e = new TEditN(GroupBox1);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(x, y, w, 18);
        e->setEditType(type);
        WindowStyle::applyEditSettings(e);
        return e;
    };

    // Each box has its label as buddy: that names it for screen readers, which would
    // otherwise call every box by the group's title.
    EditN1 = edit("EditN1", 72, 24, 121, etString);
    label(QStringLiteral("报刊代号："), 12, 27)->setBuddy(EditN1);
    EditN2 = edit("EditN2", 72, 56, 329, etString);
    label(QStringLiteral("报刊名称："), 12, 59)->setBuddy(EditN2);
    EditN3 = edit("EditN3", 72, 88, 121, etString);
    label(QStringLiteral("全年价："), 24, 91)->setBuddy(EditN3);
    for (TEditN *e : { EditN1, EditN2, EditN3 }) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus); // not in the tab order
    }

    Bevel1 = new QFrame(GroupBox1);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 111, 401, 2);

    EditN4 = edit("EditN4", 72, 142, 49, etInteger);
    EditN4->setText(QStringLiteral("1"));
    label(QStringLiteral("订阅份数："), 12, 145)->setBuddy(EditN4);
    EditN5 = edit("EditN5", 210, 142, 49, etInteger);
    EditN5->setText(QStringLiteral("1"));
    label(QStringLiteral("订阅日期："), 150, 145)->setBuddy(EditN5);
    label(QStringLiteral("月 -"), 264, 145);
    EditN6 = edit("EditN6", 306, 142, 49, etInteger);
    EditN6->setText(QStringLiteral("12"));
    label(QStringLiteral("月 "), 360, 145);
    // The two months share one caption on screen; read aloud they need their own.
    EditN5->setAccessibleName(QStringLiteral("订阅日期：起始月"));
    EditN6->setAccessibleName(QStringLiteral("订阅日期：终止月"));

    // Kept hidden, disabled and read-only, so the user can never see or change it.
    EditN7 = edit("EditN7", 234, 18, 121, etString);
    EditN7->setReadOnly(true);
    EditN7->setEnabled(false);
    EditN7->setVisible(false);

    GlgBtn1 = WindowStyle::button(this, "GlgBtn1", QStringLiteral("确定"), lgOk, 232, 216, 75, 22);
    GlgBtn2
        = WindowStyle::button(this, "GlgBtn2", QStringLiteral("取消"), lgCancel, 350, 216, 75, 22);
    // The header says failed conversions in the checks throw, so each click goes through
    // runGuarded rather than calling the handler directly.
    connect(
        GlgBtn1, &TGlgBtn::clicked, this, [this] { runGuarded(this, [this] { GlgBtn1Click(); }); });
    connect(
        GlgBtn2, &TGlgBtn::clicked, this, [this] { runGuarded(this, [this] { GlgBtn2Click(); }); });

    // The tab order starts at the copies box; the read-only boxes were left out of it.
    setTabOrder(EditN4, EditN5);
    setTabOrder(EditN5, EditN6);
    setTabOrder(EditN6, GlgBtn1);
    setTabOrder(GlgBtn1, GlgBtn2);
}

void TfOrder::showEvent(QShowEvent *event)
{
    // Centred on the screen at every opening, the first one included; Qt's own
    // placement centres on the main window and misses the frame the first time.
    WindowPlacement::centreOnScreen(this);
    QDialog::showEvent(event);
    // Focus is set after the base show, so every opening lands on the copies box, whose text may
    // still hold the previous entry.
    EditN4->setFocus();
}

bool TfOrder::refuse(const QString &message, QWidget *focusTarget)
{
    DialogService::instance()->messageBox(
        this, message, QStringLiteral("提示"), MessageFlags::Ok | MessageFlags::IconWarning);
    // The false result is not used by the callers; each one simply returns, so the dialog stays
    // open.
    focusTarget->setFocus();
    return false;
}

void TfOrder::GlgBtn1Click()
{
    const QDate today = Clock::instance()->today();
    const QString dateWrong = QStringLiteral("输入订阅日期有误。");

    // The deadline converts the first month before any emptiness test.
    if (today.month() <= 8 && strToInt(EditN5->text()) < today.month() + 1) {
        refuse(QStringLiteral("输入的起订日期已截止订阅。"), EditN5);
        return;
    }
    const QString copies = EditN4->text().trimmed();
    // Both "0" and a negative number count as missing.
    if (copies.isEmpty() || strToInt(copies) < 1) {
        refuse(QStringLiteral("请输入订阅份数。"), EditN4);
        return;
    }
    const QString firstText = EditN5->text().trimmed();
    if (firstText.isEmpty()) {
        refuse(dateWrong, EditN5);
        return;
    }
    const int first = strToInt(firstText);
    if (first < 1 || first > 12) {
        refuse(dateWrong, EditN5);
        return;
    }
    const QString lastText = EditN6->text().trimmed();
    if (lastText.isEmpty()) {
        refuse(dateWrong, EditN6);
        return;
    }
    const int last = strToInt(lastText);
    // A range may not run backwards: 5 to 3 is refused, while 5 to 5 (one month) passes.
    if (last < 1 || last > 12 || last - first < 0) {
        refuse(dateWrong, EditN6);
        return;
    }
    if (PublicationType == 1 && !(first == 1 && last == 12)) {
        // For self-distributed publications only 1 to 12 passes. With 1 to 6 the last month is at
        // fault and gets focus; with 3 to 12 the first month gets focus.
        refuse(QStringLiteral("温馨提示：自办发行报刊只能订全年。"), first == 1 ? EditN6 : EditN5);
        return;
    }
    // Reached only when every test above has passed.
    accept();
}

void TfOrder::GlgBtn2Click()
{
    reject();
}
