#pragma once
#include <QImage>
#include <QRectF>
#include <cmath>

// Looks at a rendered page in template units (1/96 inch): where the ink is.
class PageInk
{
public:
    PageInk(const QImage& page, double dpi) : m_page(page), m_scale(dpi / 96.0) {}

    // The pixels of an area given in units, kept inside the page.
    QRect pixels(const QRectF& units) const
    {
        const QRect r(int(std::floor(units.left() * m_scale)), int(std::floor(units.top() * m_scale)),
                      int(std::ceil(units.width() * m_scale)), int(std::ceil(units.height() * m_scale)));
        return r.intersected(m_page.rect());
    }

    // Bounding box, in units, of the dark pixels inside the area; empty when there are none.
    QRectF inkIn(const QRectF& units, int darkBelow = 160) const
    {
        const QRect area = pixels(units);
        int left = area.right() + 1, right = area.left() - 1, top = area.bottom() + 1, bottom = area.top() - 1;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(m_page.constScanLine(y));
            for (int x = area.left(); x <= area.right(); ++x) {
                if (qGray(line[x]) < darkBelow) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        if (right < left)
            return {};
        return QRectF(left / m_scale, top / m_scale, (right - left + 1) / m_scale, (bottom - top + 1) / m_scale);
    }

    bool blank(const QRectF& units) const { return inkIn(units).isEmpty(); }

    // The part of the page inside the area, at the page's resolution.
    QImage crop(const QRectF& units) const { return m_page.copy(pixels(units)); }

    double scale() const { return m_scale; }

private:
    const QImage& m_page;
    double m_scale;
};
