#pragma once

#include "controls/EditRules.h"

#include <QLineEdit>
#include <memory>

class TEditNPrivate;

// The single-line text box of every window. Its value type filters what is typed,
// keeps ValueInteger/ValueFloat in step with the text on every change and checks
// and formats the text when the box loses the focus (numbers padded and given
// their decimals, dates and times completed from what was typed). Background and
// text colours follow the focus and the application's overwrite mode; a chosen
// character (Enter by default) moves on like Tab; Esc puts back the text the box
// had on entry; a box too narrow for its text shows it in the hint controller.
//
// Colours are colour values of platform/SysColor.h (0x00BBGGRR, red in the low
// byte). The text rules themselves (filters, values, padding, date and time
// completion, the byte limit) are controls/EditRules.h; lengths count bytes of the
// text in code page 936. Dates and times are days since 30 December 1899, the
// fraction being the time of day.
//
// A read-only box stays unchangeable by every route: typing, Delete, cut, paste and
// the context menu alike.
class TEditN : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(quint32 Color READ Color WRITE setColor)
    Q_PROPERTY(quint32 ColorOnFocus READ ColorOnFocus WRITE setColorOnFocus)
    Q_PROPERTY(quint32 ColorOnNotFocus READ ColorOnNotFocus WRITE setColorOnNotFocus)
    Q_PROPERTY(quint32 FontColorOnFocus READ FontColorOnFocus WRITE setFontColorOnFocus)
    Q_PROPERTY(quint32 FontColorOnNotFocus READ FontColorOnNotFocus WRITE setFontColorOnNotFocus)
    Q_PROPERTY(quint32 FontColorOnOverWrite READ FontColorOnOverWrite WRITE setFontColorOnOverWrite)
    Q_PROPERTY(QColor FontColor READ FontColor)
    Q_PROPERTY(EditRules::TEditTypes EditType READ EditType WRITE setEditType)
    Q_PROPERTY(char EditKeyByTab READ EditKeyByTab WRITE setEditKeyByTab)
    Q_PROPERTY(EditRules::TEditAlign EditAlign READ EditAlign WRITE setEditAlign)
    Q_PROPERTY(int EditLengthAlign READ EditLengthAlign WRITE setEditLengthAlign)
    Q_PROPERTY(int EditPrecision READ EditPrecision WRITE setEditPrecision)
    Q_PROPERTY(double ValueFloat READ ValueFloat WRITE setValueFloat)
    Q_PROPERTY(qint32 ValueInteger READ ValueInteger WRITE setValueInteger)
    Q_PROPERTY(double ValueDate READ ValueDate WRITE setValueDate)
    Q_PROPERTY(double ValueTime READ ValueTime WRITE setValueTime)
    Q_PROPERTY(bool TimeSeconds READ TimeSeconds WRITE setTimeSeconds)
    Q_PROPERTY(bool FirstCharUpper READ FirstCharUpper WRITE setFirstCharUpper)
    Q_PROPERTY(QString FirstCharUpList READ FirstCharUpList WRITE setFirstCharUpList)
    Q_PROPERTY(int WidthOnFocus READ WidthOnFocus WRITE setWidthOnFocus)
    Q_PROPERTY(bool TextHint READ TextHint WRITE setTextHint)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE setCtl3D)
    Q_PROPERTY(QChar DecimalChar READ DecimalChar)
    Q_PROPERTY(QChar DateSepChar READ DateSepChar WRITE setDateSepChar)
    Q_PROPERTY(QChar TimeSepChar READ TimeSepChar WRITE setTimeSepChar)
    // Replaces the edit's own character limit, which the box leaves unlimited.
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(QString SavedText READ SavedText)
public:
    explicit TEditN(QWidget *parent = nullptr);
    ~TEditN() override;

    // Colour values (platform/SysColor.h). The box's background shows Color, which
    // follows the focus: ColorOnFocus while entered, ColorOnNotFocus otherwise.
    quint32 Color() const;
    void setColor(quint32 value);
    quint32 ColorOnFocus() const;
    void setColorOnFocus(quint32 value);
    quint32 ColorOnNotFocus() const;
    void setColorOnNotFocus(quint32 value);
    quint32 FontColorOnFocus() const;
    void setFontColorOnFocus(quint32 value);
    quint32 FontColorOnNotFocus() const;
    void setFontColorOnNotFocus(quint32 value);
    quint32 FontColorOnOverWrite() const;
    void setFontColorOnOverWrite(quint32 value);
    // The text colour now shown; invalid until the box first sets one (the font's own).
    QColor FontColor() const;

    TEditTypes EditType() const;
    void setEditType(TEditTypes type);
    char EditKeyByTab() const;
    void setEditKeyByTab(char key);
    TEditAlign EditAlign() const;
    void setEditAlign(TEditAlign align);
    int EditLengthAlign() const;
    void setEditLengthAlign(int length);
    int EditPrecision() const;
    void setEditPrecision(int precision);

    double ValueFloat() const;
    void setValueFloat(double value);
    qint32 ValueInteger() const;
    void setValueInteger(qint32 value);
    double ValueDate() const;
    void setValueDate(double value);
    double ValueTime() const;
    void setValueTime(double value);
    bool TimeSeconds() const;
    void setTimeSeconds(bool on);

    bool FirstCharUpper() const;
    void setFirstCharUpper(bool on);
    QString FirstCharUpList() const;
    void setFirstCharUpList(const QString &list);
    int WidthOnFocus() const;
    void setWidthOnFocus(int width);
    bool TextHint() const;
    void setTextHint(bool on);
    // The 3-D look of a framed box; the program's boxes are flat (a framed box
    // without it has a single flat border). Only the hint geometry reads it.
    bool Ctl3D() const;
    void setCtl3D(bool on);

    // Separators taken from the locale at construction; the date and time checks
    // build their texts with them.
    QChar DecimalChar() const;
    QChar DateSepChar() const;
    void setDateSepChar(QChar c);
    QChar TimeSepChar() const;
    void setTimeSepChar(QChar c);

    // The length limit in code-page-936 bytes for what is typed, pasted or composed
    // (32767 or less than 1: no limit). A text assigned by the program is never cut.
    int maxLength() const;
    void setMaxLength(int length);

    // The text the box had when it last received the focus while editable.
    QString SavedText() const;

    // Overwrite mode is the application's Insert-key state, not the box's own.
    static bool IsOverwriteMode();

    // Shows the whole text in the hint controller when it does not fit the box;
    // true when the hint is shown. The point is not used: the hint covers the box.
    virtual bool ShowTextHint(const QPoint &point);
    // True when the text fits the box's width in the box's font.
    bool TextFits(const QString &text) const;

signals:
    void OnEnter(QObject *sender);
    void OnExit(QObject *sender);
    void OnChange(QObject *sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    Q_DECLARE_PRIVATE_D(m_d, TEditN)
    std::unique_ptr<TEditNPrivate> m_d;
};
