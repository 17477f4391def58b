/*
 * Builds a picture filled with one colour and paints clipped rectangles into it row by row.
 */
#include "qr/rgbimage.h"

#include <algorithm>

// Negative sizes become 0. The pixel count reads m_width and m_height, so both must stay declared
// before m_pixels.
RgbImage::RgbImage(int width, int height, Rgb fill)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), fill)
{}

void RgbImage::fillRect(int left, int top, int right, int bottom, Rgb colour)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, m_width);
    bottom = std::min(bottom, m_height);
    // A rectangle clipped to no width would hand std::fill a reversed range; one without height
    // just skips the loop.
    if (left >= right)
        return;
    for (int y = top; y < bottom; ++y)
        std::fill(m_pixels.begin() + static_cast<std::ptrdiff_t>(index(left, y)),
                  m_pixels.begin() + static_cast<std::ptrdiff_t>(index(right, y)), colour);
}
