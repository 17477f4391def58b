#pragma once

#include <cstdint>
#include <vector>

struct Rgb
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

// A plain 24-bit picture in memory, rows top to bottom.
class RgbImage
{
public:
    RgbImage(int width, int height, Rgb fill);

    int width() const { return m_width; }
    int height() const { return m_height; }
    Rgb pixel(int x, int y) const { return m_pixels[index(x, y)]; }
    void setPixel(int x, int y, Rgb colour) { m_pixels[index(x, y)] = colour; }

    // Fills [left, right) × [top, bottom), clipped to the picture.
    void fillRect(int left, int top, int right, int bottom, Rgb colour);

private:
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
    }

    int m_width;
    int m_height;
    std::vector<Rgb> m_pixels;
};
