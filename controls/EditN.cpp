#include "controls/EditN.h"

#include "controls/HintController.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/KeyboardState.h"
#include "platform/SysColor.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPalette>
#include <QValidator>

namespace {

const QString kRangeMessage = QStringLiteral("Range Max. : -2147483647 <-> 2147483647");
// The design breaks these lines with a carriage return; here the line break is '\n'.
const QString kConvertMessage = QStringLiteral(
    "Range Max. :\n - Integer : -2147483647 <-> 2147483647\n - Float   : 5.0e-324 <-> 1.7e+308");

void showMessage(QWidget *parent, const QString &text)
{
    DialogService::instance()->messageBox(
        parent, text, QCoreApplication::applicationName(), MessageFlags::Ok);
}

// The character a key press types, as the design's character message would carry
// it; -1 for keys that type nothing (arrows, Delete, Insert, function keys).
int characterOf(const QKeyEvent *event)
{
    const auto mods = event->modifiers();
    const int key = event->key();
    const bool ctrl = mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::AltModifier);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ctrl ? 10 : 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Backspace:
        return ctrl ? 127 : 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return -1;
    default:
        break;
    }
    if (ctrl && key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 1;
    const QString text = event->text();
    if (text.isEmpty())
        return -1;
    const char16_t c = text.at(0).unicode();
    if (c < 32 || c == 127)
        return ctrl ? -1 : c;
    return c;
}

} // namespace

class TEditNPrivate
{
    Q_DECLARE_PUBLIC(TEditN)
public:
    explicit TEditNPrivate(TEditN *q)
        : q_ptr(q)
    {
    }

    void TextChanged();
    // Holds an edit of the user to the byte limit (EditRules::limitEdit); the
    // program's own assignments leave no undo step and are never cut.
    QValidator::State limitInput(QString &input, int &pos);
    void DoEnter();
    void DoExit();
    void ExitFormatString();
    void ExitFormatNumber();
    void DateCheck();
    void TimeCheck();
    // Applies the filter of the box's type to one typed character; returns the
    // character to hand on, or EditRules::Refused.
    char16_t FilterKey(char16_t key);
    void CancelOwnHint();
    void applyBackground(quint32 background);
    void applyFontColor(quint32 font);
    void applyColors(quint32 background, quint32 font);
    // Assigns the text unless it is already there; false when the box refused it.
    bool assignText(const QString &value);
    // Assigns each text in turn up to the first the box refuses.
    void assignSteps(const QStringList &steps);
    // The byte limit, 0 for none.
    int designMaxLength() const { return maxLength >= 32767 ? 0 : maxLength; }
    QChar currentDecimalChar() const { return EditRules::decimalOf(q_func()->locale()); }

    TEditN *q_ptr;
    quint32 color = 14671839;
    quint32 colorOnFocus = SysColor::clWhite;
    quint32 colorOnNotFocus = 14671839;
    quint32 fontColorOnFocus = SysColor::clBlue;
    quint32 fontColorOnNotFocus = SysColor::clBlack;
    quint32 fontColorOnOverWrite = SysColor::clBlue;
    TEditTypes editType = etString;
    TEditAlign editAlign = etAlignNone;
    char editKeyByTab = 13;
    int editLengthAlign = 0;
    qint32 valueInteger = 0;
    double valueFloat = 0;
    QChar decimalChar;
    int editPrecision = 0;
    bool firstCharUpper = false;
    QString firstCharUpList = QStringLiteral(" (");
    int widthOnFocus = 0;
    int savedWidth = 0;
    bool widened = false;
    QString savedText;
    QChar dateSepChar;
    QChar timeSepChar;
    bool timeSeconds = false;
    double valueDate = 0;
    double valueTime = 0;
    bool textHint = true;
    bool ctl3D = false;
    int maxLength = 32767;
    // The text before the change being validated, and whether the length limit
    // rewrote the user's edit (which is then no assignment by the program).
    QString lastText;
    bool limitRewrote = false;
    // Between the entry and exit handling; the focus leaving for another window
    // (a message box, a menu) and coming back is no exit and no entry.
    bool entered = false;
};

// Every edit of the user passes this validator, whatever its route (typing,
// pasting, dropping, an input method); the program's own assignments pass too
// but are never cut.
class TEditNByteLimit : public QValidator
{
public:
    TEditNByteLimit(TEditN *edit, TEditNPrivate *d)
        : QValidator(edit)
        , m_d(d)
    {
    }
    State validate(QString &input, int &pos) const override { return m_d->limitInput(input, pos); }

private:
    TEditNPrivate *m_d;
};

TEditN::TEditN(QWidget *parent)
    : QLineEdit(parent)
    , m_d(std::make_unique<TEditNPrivate>(this))
{
    Q_D(TEditN);
    setFrame(false);
    setMouseTracking(true);
    d->applyBackground(d->colorOnNotFocus);
    const QLocale loc = locale();
    d->decimalChar = EditRules::decimalOf(loc);
    d->dateSepChar = EditRules::separatorOf(loc.dateFormat(QLocale::ShortFormat), u'/');
    d->timeSepChar = EditRules::separatorOf(loc.timeFormat(QLocale::ShortFormat), u':');
    const QDateTime now = Clock::instance()->now();
    d->valueDate = double(EditRules::dayNumber(now.date()));
    d->valueTime = EditRules::dayFraction(now.time());
    setValidator(new TEditNByteLimit(this, d));
    connect(this, &QLineEdit::textChanged, this, [d] { d->TextChanged(); });
    KeyboardState::instance(); // start watching the Insert key before the first press
    if (THintController *hints = THintController::instance())
        hints->RegisterEdit(this, [this](const QPoint &p) { return ShowTextHint(p); });
}

TEditN::~TEditN()
{
    if (THintController *hints = THintController::instance())
        hints->UnregisterEdit(this);
}

// ---------------------------------------------------------------- properties

quint32 TEditN::Color() const
{
    return d_func()->color;
}

void TEditN::setColor(quint32 value)
{
    Q_D(TEditN);
    if (value == d->color)
        return;
    d->applyBackground(value);
}

quint32 TEditN::ColorOnFocus() const
{
    return d_func()->colorOnFocus;
}

void TEditN::setColorOnFocus(quint32 value)
{
    d_func()->colorOnFocus = value;
}

quint32 TEditN::ColorOnNotFocus() const
{
    return d_func()->colorOnNotFocus;
}

void TEditN::setColorOnNotFocus(quint32 value)
{
    d_func()->colorOnNotFocus = value;
}

quint32 TEditN::FontColorOnFocus() const
{
    return d_func()->fontColorOnFocus;
}

void TEditN::setFontColorOnFocus(quint32 value)
{
    d_func()->fontColorOnFocus = value;
}

quint32 TEditN::FontColorOnNotFocus() const
{
    return d_func()->fontColorOnNotFocus;
}

void TEditN::setFontColorOnNotFocus(quint32 value)
{
    d_func()->fontColorOnNotFocus = value;
}

quint32 TEditN::FontColorOnOverWrite() const
{
    return d_func()->fontColorOnOverWrite;
}

void TEditN::setFontColorOnOverWrite(quint32 value)
{
    d_func()->fontColorOnOverWrite = value;
}

QColor TEditN::FontColor() const
{
    return palette().color(QPalette::Text);
}

TEditTypes TEditN::EditType() const
{
    return d_func()->editType;
}

void TEditN::setEditType(TEditTypes type)
{
    d_func()->editType = type;
}

char TEditN::EditKeyByTab() const
{
    return d_func()->editKeyByTab;
}

void TEditN::setEditKeyByTab(char key)
{
    d_func()->editKeyByTab = key;
}

TEditAlign TEditN::EditAlign() const
{
    return d_func()->editAlign;
}

void TEditN::setEditAlign(TEditAlign align)
{
    Q_D(TEditN);
    if (align == d->editAlign)
        return;
    d->editAlign = align;
    if (align == etAlignRight)
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    else if (align == etAlignCenter)
        setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    else
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

int TEditN::EditLengthAlign() const
{
    return d_func()->editLengthAlign;
}

void TEditN::setEditLengthAlign(int length)
{
    d_func()->editLengthAlign = length;
}

int TEditN::EditPrecision() const
{
    return d_func()->editPrecision;
}

void TEditN::setEditPrecision(int precision)
{
    d_func()->editPrecision = precision;
}

double TEditN::ValueFloat() const
{
    return d_func()->valueFloat;
}

void TEditN::setValueFloat(double value)
{
    d_func()->valueFloat = value;
}

qint32 TEditN::ValueInteger() const
{
    return d_func()->valueInteger;
}

void TEditN::setValueInteger(qint32 value)
{
    d_func()->valueInteger = value;
}

double TEditN::ValueDate() const
{
    return d_func()->valueDate;
}

void TEditN::setValueDate(double value)
{
    d_func()->valueDate = value;
}

double TEditN::ValueTime() const
{
    return d_func()->valueTime;
}

void TEditN::setValueTime(double value)
{
    d_func()->valueTime = value;
}

bool TEditN::TimeSeconds() const
{
    return d_func()->timeSeconds;
}

void TEditN::setTimeSeconds(bool on)
{
    d_func()->timeSeconds = on;
}

bool TEditN::FirstCharUpper() const
{
    return d_func()->firstCharUpper;
}

void TEditN::setFirstCharUpper(bool on)
{
    d_func()->firstCharUpper = on;
}

QString TEditN::FirstCharUpList() const
{
    return d_func()->firstCharUpList;
}

void TEditN::setFirstCharUpList(const QString &list)
{
    d_func()->firstCharUpList = list;
}

int TEditN::WidthOnFocus() const
{
    return d_func()->widthOnFocus;
}

void TEditN::setWidthOnFocus(int width)
{
    d_func()->widthOnFocus = width;
}

bool TEditN::TextHint() const
{
    return d_func()->textHint;
}

void TEditN::setTextHint(bool on)
{
    d_func()->textHint = on;
}

bool TEditN::Ctl3D() const
{
    return d_func()->ctl3D;
}

void TEditN::setCtl3D(bool on)
{
    d_func()->ctl3D = on;
}

QChar TEditN::DecimalChar() const
{
    return d_func()->decimalChar;
}

QChar TEditN::DateSepChar() const
{
    return d_func()->dateSepChar;
}

void TEditN::setDateSepChar(QChar c)
{
    d_func()->dateSepChar = c;
}

QChar TEditN::TimeSepChar() const
{
    return d_func()->timeSepChar;
}

void TEditN::setTimeSepChar(QChar c)
{
    d_func()->timeSepChar = c;
}

int TEditN::maxLength() const
{
    return d_func()->maxLength;
}

void TEditN::setMaxLength(int length)
{
    // The limit stops what the user adds; it never shortens the text or moves the
    // caret (QLineEdit's own character limit is left unlimited).
    d_func()->maxLength = length <= 0 ? 32767 : length;
}

QString TEditN::SavedText() const
{
    return d_func()->savedText;
}

bool TEditN::IsOverwriteMode()
{
    return KeyboardState::instance()->isOverwriteMode();
}

// ---------------------------------------------------------------- helpers

void TEditNPrivate::applyBackground(quint32 background)
{
    Q_Q(TEditN);
    color = background;
    QPalette pal = q->palette();
    pal.setColor(QPalette::Base, SysColor::toQColor(background));
    q->setPalette(pal);
}

void TEditNPrivate::applyColors(quint32 background, quint32 font)
{
    Q_Q(TEditN);
    color = background;
    QPalette pal = q->palette();
    pal.setColor(QPalette::Base, SysColor::toQColor(background));
    pal.setColor(QPalette::Text, SysColor::toQColor(font));
    q->setPalette(pal);
}

void TEditNPrivate::applyFontColor(quint32 font)
{
    Q_Q(TEditN);
    QPalette pal = q->palette();
    pal.setColor(QPalette::Text, SysColor::toQColor(font));
    q->setPalette(pal);
}

bool TEditNPrivate::assignText(const QString &value)
{
    Q_Q(TEditN);
    // An identical text is no change (and QLineEdit would move the caret for it).
    if (value != q->text())
        q->setText(value);
    return q->text() == value;
}

void TEditNPrivate::assignSteps(const QStringList &steps)
{
    for (const QString &step : steps) {
        if (!assignText(step))
            return;
    }
}

void TEditNPrivate::CancelOwnHint()
{
    THintController *hints = THintController::instance();
    if (hints && hints->CurrentEdit() == q_func())
        hints->CancelHint();
}

QValidator::State TEditNPrivate::limitInput(QString &input, int &pos)
{
    // An assignment by the program leaves no undo step behind; it is never cut.
    if (!q_func()->isUndoAvailable())
        return QValidator::Acceptable;
    const EditRules::LimitedEdit edit
        = EditRules::limitEdit(lastText, input, pos, designMaxLength());
    if (!edit.accepted)
        return QValidator::Invalid;
    if (edit.cut) {
        input = edit.text;
        pos = edit.cursor;
        limitRewrote = true;
    }
    return QValidator::Acceptable;
}

// ---------------------------------------------------------------- keyboard

void TEditN::keyPressEvent(QKeyEvent *event)
{
    Q_D(TEditN);
    d->CancelOwnHint();
    const int code = characterOf(event);
    if (code < 0) {
        // A key that types nothing goes to the edit's own handling, which
        // refuses Delete, cut and paste in a read-only box.
        if (event->key() != 0)
            QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();

    // In overwrite mode the character replaces the one after the caret.
    if (IsOverwriteMode() && !hasSelectedText() && cursorPosition() < text().size())
        setSelection(cursorPosition(), 1);

    char16_t key = char16_t(code);
    if (key == char16_t(quint8(d->editKeyByTab))) {
        focusNextChild();
        return;
    }
    if (key == 27 && !isReadOnly()) {
        d->assignText(d->savedText);
        key = EditRules::Refused;
    }
    if (isReadOnly())
        return;
    d->applyFontColor(IsOverwriteMode() ? d->fontColorOnOverWrite : d->fontColorOnFocus);
    key = d->FilterKey(key);
    if (key == 0 || key == EditRules::Refused)
        return; // rejected: nothing is inserted
    if (key == char16_t(code)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(QChar(key)),
        event->isAutoRepeat(), event->count());
    QLineEdit::keyPressEvent(&replaced);
}

void TEditN::inputMethodEvent(QInputMethodEvent *event)
{
    // What an input method commits is typed, one character after the other, so it
    // passes the filter of the box's type like the keyboard's characters.
    const QString commit = event->commitString();
    if (commit.isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&rest);
    for (qsizetype i = 0; i < commit.size(); ++i) {
        qsizetype n = commit.at(i).isHighSurrogate() && i + 1 < commit.size() ? 2 : 1;
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, commit.mid(i, n));
        keyPressEvent(&typed);
        i += n - 1;
    }
    event->accept();
}

char16_t TEditNPrivate::FilterKey(char16_t key)
{
    Q_Q(TEditN);
    EditRules::KeyContext context;
    context.type = editType;
    context.text = q->text();
    context.selected = q->selectedText();
    context.selectionStart = q->selectionStart();
    context.firstCharUpper = firstCharUpper;
    context.firstCharUpList = firstCharUpList;
    context.locale = q->locale();
    const EditRules::FilteredKey filtered = EditRules::filterKey(key, context);
    if (filtered.wantsSignLimit && designMaxLength() == 0)
        q->setMaxLength(11);
    return filtered.key;
}

// ---------------------------------------------------------------- focus and mouse

void TEditN::focusInEvent(QFocusEvent *event)
{
    Q_D(TEditN);
    QLineEdit::focusInEvent(event);
    // Coming back from a message box or menu continues the entry that was paused;
    // every other arrival of the focus is a new entry with its own saved text, even
    // if the last one never saw its exit.
    const Qt::FocusReason reason = event->reason();
    if (!d->entered || (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason))
        d->DoEnter();
}

void TEditN::focusOutEvent(QFocusEvent *event)
{
    Q_D(TEditN);
    // A message box or menu taking the focus for a while is no exit: the box is
    // still the window's current control when it comes back.
    const Qt::FocusReason reason = event->reason();
    if (d->entered && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        d->DoExit();
    QLineEdit::focusOutEvent(event);
}

void TEditNPrivate::DoEnter()
{
    Q_Q(TEditN);
    entered = true;
    if (editType == etFloat && designMaxLength() == 0)
        q->setMaxLength(16);
    if (q->isReadOnly()) {
        emit q->OnEnter(q);
        return;
    }
    applyColors(colorOnFocus, fontColorOnFocus);
    savedText = q->text();
    if (widthOnFocus > 0) {
        savedWidth = q->width();
        widened = true;
        q->resize(widthOnFocus, q->height());
    }
    if (editType == etDate)
        q->setMaxLength(10);
    else if (editType == etTime)
        q->setMaxLength(timeSeconds ? 8 : 5);
    emit q->OnEnter(q);
}

void TEditNPrivate::DoExit()
{
    Q_Q(TEditN);
    entered = false;
    applyColors(colorOnNotFocus, fontColorOnNotFocus);
    if (widened) {
        widened = false;
        q->resize(savedWidth, q->height());
    }
    switch (editType) {
    case etString:
        ExitFormatString();
        break;
    case etInteger:
    case etFloat:
        ExitFormatNumber();
        break;
    case etDate:
        DateCheck();
        break;
    case etTime:
        TimeCheck();
        break;
    }
    CancelOwnHint();
    emit q->OnExit(q);
}

void TEditN::mouseMoveEvent(QMouseEvent *event)
{
    const auto keys
        = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (d_func()->textHint && event->buttons() == Qt::NoButton && keys == Qt::NoModifier
        && !hasFocus()) {
        if (THintController *hints = THintController::instance())
            hints->BeginWait(this);
    }
    QLineEdit::mouseMoveEvent(event);
}

void TEditN::mousePressEvent(QMouseEvent *event)
{
    d_func()->CancelOwnHint();
    QLineEdit::mousePressEvent(event);
}

void TEditN::leaveEvent(QEvent *event)
{
    d_func()->CancelOwnHint();
    QLineEdit::leaveEvent(event);
}

// The hint must not outlive what it stands over: the box hidden (also with its
// window, closed or not), disabled, or its window no longer the active one. None of
// these gives the box a leave notification.
void TEditN::hideEvent(QHideEvent *event)
{
    Q_D(TEditN);
    d->CancelOwnHint();
    // A window closed by its close button or Alt+F4 takes the focus away only by
    // deactivation, which is no exit above. Left entered, the box would come back
    // drawn focused, skip its next entry and keep the text of this use for Esc; so a
    // box whose window hides leaves here. Minimising hides spontaneously: that is
    // only a pause, like a message box.
    if (d->entered && !event->spontaneous())
        d->DoExit();
    QLineEdit::hideEvent(event);
}

void TEditN::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        d_func()->CancelOwnHint();
    QLineEdit::changeEvent(event);
}

bool TEditN::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate)
        d_func()->CancelOwnHint();
    return QLineEdit::event(event);
}

// ---------------------------------------------------------------- change handling

void TEditNPrivate::TextChanged()
{
    Q_Q(TEditN);
    lastText = q->text();
    // A text assigned by the program (it leaves no undo step) shows its beginning,
    // as an edit control shows an assigned text; the user's editing keeps its caret.
    if (!q->isUndoAvailable() && !limitRewrote)
        q->setCursorPosition(0);
    limitRewrote = false;
    // Every assignment to the text below comes back here first (a nested run),
    // so each step reads the text as it stands now.
    if ((editType != etInteger && editType != etFloat) || q->text().isEmpty()) {
        emit q->OnChange(q);
        return;
    }
    assignText(EditRules::numberChars(q->text(), editType));
    if (q->text().isEmpty()) {
        emit q->OnChange(q);
        return;
    }
    valueFloat = 0;
    valueInteger = 0;
    for (;;) {
        const QString t = q->text();
        const QString next = EditRules::withoutFirstStray(t);
        if (next == t)
            break;
        assignText(next);
        if (q->text() == t)
            break; // the edit refused the assignment; do not spin
    }
    if (q->text() == QLatin1String("-"))
        return;
    const QChar decimal = editType == etFloat ? currentDecimalChar() : QChar();
    const EditRules::NumberValue value = EditRules::readValue(q->text(), editType, decimal);
    if (value.status == EditRules::NumberValue::OutOfRange)
        showMessage(q, kRangeMessage);
    else if (value.status == EditRules::NumberValue::NotANumber)
        showMessage(q, kConvertMessage);
    valueInteger = value.integer;
    valueFloat = value.real;
    emit q->OnChange(q);
}

// ---------------------------------------------------------------- exit formatting

void TEditNPrivate::ExitFormatString()
{
    Q_Q(TEditN);
    if (q->text().isEmpty())
        return;
    if (firstCharUpper)
        assignText(EditRules::withFirstCharUpper(q->text(), q->locale()));
    assignSteps(EditRules::alignSteps(q->text(), editAlign, editLengthAlign, designMaxLength()));
}

void TEditNPrivate::ExitFormatNumber()
{
    Q_Q(TEditN);
    const int target = editLengthAlign;
    const int limit = designMaxLength();
    if (editType == etInteger && editAlign == etAlignValue && target > 0)
        assignSteps(EditRules::integerPadSteps(q->text(), target, limit));
    if (q->text().indexOf(u'-') > 0)
        assignText(EditRules::minusToFront(q->text()));
    if (editType != etFloat)
        return;
    if (editPrecision > 0) {
        decimalChar = currentDecimalChar();
        assignSteps(EditRules::decimalSteps(q->text(), editPrecision, decimalChar, limit));
    }
    if (editAlign == etAlignValue && target > 0)
        assignSteps(EditRules::floatPadSteps(q->text(), target, limit));
}

void TEditNPrivate::DateCheck()
{
    Q_Q(TEditN);
    const QDate today = Clock::instance()->today();
    const EditRules::CompletedDate done = EditRules::completeDate(q->text(), dateSepChar, today);
    QDate date = done.date;
    if (date.isValid()) {
        assignText(done.text);
    } else {
        showMessage(q, QStringLiteral("Date incorrect"));
        date = today;
    }
    valueDate = double(EditRules::dayNumber(date));
    valueFloat = valueDate;
    valueInteger = qint32(EditRules::dayNumber(date));
}

void TEditNPrivate::TimeCheck()
{
    Q_Q(TEditN);
    const QTime now = Clock::instance()->now().time();
    const EditRules::CompletedTime done
        = EditRules::completeTime(q->text(), timeSepChar, timeSeconds, now);
    if (done.seconds >= 0) {
        assignText(done.text);
        valueTime = done.seconds / 86400.0;
    } else {
        showMessage(q, QStringLiteral("Time incorrect"));
        assignText(EditRules::timeText(now, timeSepChar, timeSeconds));
        // The text shows whole seconds, and so does the value.
        valueTime = QTime(0, 0).secsTo(now) / 86400.0;
    }
    valueFloat = valueTime;
}

// ---------------------------------------------------------------- hint

bool TEditN::TextFits(const QString &text) const
{
    // Room lost to the border: none without a frame, 4 pixels for the flat single
    // border, 6 for the 3-D one.
    const int border = !hasFrame() ? 0 : (d_func()->ctl3D ? 6 : 4);
    return QFontMetrics(font()).horizontalAdvance(text) <= width() - border;
}

bool TEditN::ShowTextHint(const QPoint &)
{
    THintController *hints = THintController::instance();
    const QString s = text();
    if (!hints || TextFits(s))
        return false;
    hints->setFont(font());
    const int w = QFontMetrics(hints->font()).horizontalAdvance(s);
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    int left = origin.x();
    int top = origin.y();
    int right = mapToGlobal(QPoint(w + 5, 0)).x();
    int bottom = top + height() - 4;
    if (hasFrame() && d_func()->ctl3D) {
        --top;
        --left;
        bottom -= 3;
    } else if (!hasFrame()) {
        top -= 2;
        left -= 2;
        right -= 2;
    }
    hints->ActivateHint(QRect(left, top, right - left, bottom - top), s);
    return true;
}
