#pragma once

#include <QPicture>

// A recorded sheet of paper. It reports a printer's resolution and printable area, so
// that fonts chosen on it measure as they will on paper.
class TSheetPicture : public QPicture
{
public:
    TSheetPicture(int dpi, int width, int height, double widthMM, double heightMM);

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    int m_dpi;
    int m_width;
    int m_height;
    double m_widthMM;
    double m_heightMM;
};
