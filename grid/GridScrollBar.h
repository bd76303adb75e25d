#pragma once

#include <QRect>
#include <QScrollBar>

#include <optional>

// A record grid's row scroll bar. The view sets a new range after every row added to
// its data set, and a scroll bar repaints itself on every range change, although in a
// long list one row more seldom moves the handle by a pixel. Ours repaints on a range
// or step change only when what it shows changes: the handle, and whether the value
// stands at either end. Every other change repaints as before.
class TGridScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit TGridScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Look
    {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look &) const = default;
    };
    Look look() const;

    std::optional<Look> m_painted; // what the last paint showed
};
