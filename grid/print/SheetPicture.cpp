/*
 * Gives a recorded sheet the printer's size and resolution: metric() answers width, height,
 * millimetres and every dpi query from the constructor's values and leaves the rest to QPicture.
 */
#include "grid/print/SheetPicture.h"

TSheetPicture::TSheetPicture(int dpi, int width, int height, double widthMM, double heightMM)
    : m_dpi(dpi)
    , m_width(width)
    , m_height(height)
    , m_widthMM(widthMM)
    , m_heightMM(heightMM)
{
}

int TSheetPicture::metric(PaintDeviceMetric m) const
{
    switch (m) {
    case PdmWidth:
        return m_width;
    case PdmHeight:
        return m_height;
    // Millimetres are kept as doubles and rounded only here, where the answer must be whole.
    case PdmWidthMM:
        return qRound(m_widthMM);
    case PdmHeightMM:
        return qRound(m_heightMM);
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    default:
        return QPicture::metric(m);
    }
}
