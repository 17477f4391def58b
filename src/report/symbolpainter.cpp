#include "report/symbolpainter.h"

#include "platform/darkruns.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

QColor ColorFromRgb(unsigned value)
{
    const auto channel = [value](int shift) { return static_cast<int>((value >> shift) & 0xFFu); };
    return QColor::fromRgb(channel(16), channel(8), channel(0));
}

void PaintPrintedSymbol(QPainter& painter, const QRectF& frame, const PrintedSymbol& symbol)
{
    const QSizeF picture = QSizeF(symbol.pictureWidth, symbol.pictureHeight).scaled(frame.size(), Qt::KeepAspectRatio);
    if (picture.isEmpty())
        return;

    painter.save();
    // Whole device pixels: the transform (a printer's margins, a calibration offset) is applied
    // here, once, and the modules are laid out on the device's own pixel grid.
    const QRectF onDevice = painter.deviceTransform().mapRect(QRectF(frame.topLeft(), picture));
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRect area(qRound(onDevice.left()), qRound(onDevice.top()), qRound(onDevice.width()),
                     qRound(onDevice.height()));
    painter.fillRect(area, ColorFromRgb(symbol.background));

    const int total = symbol.size + 2 * symbol.quietZone;
    if (symbol.size > 0 && !area.isEmpty()) {
        const int module = std::max(1, std::min(area.width(), area.height()) / total);
        const int left = area.left() + symbol.quietZone * module;
        const int top = area.top() + symbol.quietZone * module;
        // One rectangle per run of dark modules. On a raster device each is filled directly; on
        // vector devices they form one path, so no hairline shows where two runs meet.
        const bool raster = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
        const QColor dark = ColorFromRgb(symbol.foreground);
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        ForEachDarkRun(symbol.modules, symbol.size, [&](int row, int first, int count) {
            const QRect run(left + first * module, top + row * module, count * module, module);
            if (raster)
                painter.fillRect(run, dark);
            else
                path.addRect(run);
        });
        if (!raster)
            painter.fillPath(path, dark);
    }
    painter.restore();
}
