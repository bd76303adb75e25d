/*
 * Skips the repaint after a range or step change when the handle rectangle and the at-minimum and
 * at-maximum flags match the last paint. paintEvent records that look and sliderChange compares
 * against it.
 */
#include "grid/GridScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

TGridScrollBar::TGridScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
}

TGridScrollBar::Look TGridScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return Look { style()->subControlRect(
                      QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
        value() == minimum(), value() == maximum() };
}

void TGridScrollBar::sliderChange(SliderChange change)
{
    // A value change always moves the handle; a range or step change often does not.
    if (change != SliderValueChange && change != SliderOrientationChange && m_painted
        && *m_painted == look())
        return;
    QScrollBar::sliderChange(change);
}

void TGridScrollBar::paintEvent(QPaintEvent *event)
{
    m_painted = look();
    QScrollBar::paintEvent(event);
}
