#include "report/reportrenderer.h"

#include "platform/printercanvas.h"
#include "report/symbolpainter.h"

#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace {

constexpr double PointsPerUnit = 72.0 / ReportUnitsPerInch;

// Maps template units onto device pixels of one canvas.
struct Placement
{
    QPointF origin;
    double scale;

    QRectF rect(const QRectF& units) const { return QRectF(origin + units.topLeft() * scale, units.size() * scale); }
};

void drawLine(QPainter& painter, const Placement& at, const ReportObject& object)
{
    QPen pen(ColorFromRgb(object.color), object.lineWidth * at.scale, Qt::SolidLine, Qt::SquareCap);
    painter.setPen(pen);
    const QRectF r = at.rect(object.rect);
    painter.drawLine(r.topLeft(), r.topLeft() + QPointF(r.width(), r.height()));
}

void drawText(QPainter& painter, const Placement& at, const ReportObject& object)
{
    const QRectF box = at.rect(object.rect);
    if (object.fill)
        painter.fillRect(box, ColorFromRgb(*object.fill));
    if (object.frame) {
        painter.setPen(QPen(ColorFromRgb(object.color), object.lineWidth * at.scale));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
    }
    if (object.text.isEmpty())
        return;

    // Points are resolved against the device's logical resolution; correct for a canvas whose
    // pixels are finer or coarser than that.
    QFont font(object.fontFamily);
    const int deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 72;
    font.setPointSizeF(object.points * at.scale * ReportUnitsPerInch / deviceDpi);
    font.setBold(object.bold);
    painter.setFont(font);
    painter.setPen(ColorFromRgb(object.color));

    int flags = Qt::AlignTop;
    flags |= object.align == ReportAlign::Center  ? Qt::AlignHCenter
             : object.align == ReportAlign::Right ? Qt::AlignRight
                                                  : Qt::AlignLeft;
    flags |= object.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;

    // Whatever does not fit is cut at the box's edges.
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawText(box, flags, object.text);
    painter.restore();
}

// Scaled to fit the frame keeping its proportions, from the frame's top-left corner.
QRectF fitted(const QRectF& frame, const QSizeF& size)
{
    if (size.isEmpty())
        return {};
    const QSizeF scaled = size.scaled(frame.size(), Qt::KeepAspectRatio);
    return QRectF(frame.topLeft(), scaled);
}

// Pictures decoded and scaled once per page: the twelve labels of a sheet share one.
class PictureCache
{
public:
    // The picture scaled to size device pixels, every source pixel a sharp block, so that
    // symbol modules keep clean edges in any viewer or printer.
    QImage scaled(const QByteArray& bytes, const QSizeF& frame)
    {
        Entry& entry = m_entries[bytes];
        if (!entry.decoded) {
            entry.decoded = true;
            entry.image.loadFromData(bytes);
        }
        if (entry.image.isNull())
            return {};
        const QSize size = entry.image.size().scaled(frame.toSize(), Qt::KeepAspectRatio);
        if (entry.scaled.size() != size)
            entry.scaled = entry.image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        return entry.scaled;
    }

private:
    struct Entry
    {
        bool decoded = false;
        QImage image;
        QImage scaled;
    };
    QHash<QByteArray, Entry> m_entries;
};

void drawPicture(QPainter& painter, const Placement& at, const ReportObject& object, PictureCache& pictures)
{
    const QRectF frame = at.rect(object.rect);
    if (object.symbol) {
        PaintPrintedSymbol(painter, frame, *object.symbol);
        return;
    }
    const QImage image = object.picture.isEmpty() ? QImage() : pictures.scaled(object.picture, frame.size());
    if (!image.isNull()) {
        // On whole device pixels, so no edge is blended with the page.
        const QPointF corner(std::round(frame.left()), std::round(frame.top()));
        painter.drawImage(QRectF(corner, image.size()), image);
        return;
    }
    if (object.placeholder.isEmpty())
        return;
    QSvgRenderer svg(object.placeholder);
    if (svg.isValid()) {
        svg.render(&painter, fitted(frame, svg.defaultSize()));
        return;
    }
    const QImage placeholder(object.placeholder);
    if (!placeholder.isNull())
        painter.drawImage(fitted(frame, placeholder.size()), placeholder);
}

} // namespace

QPageLayout ReportPageLayout(const ReportTemplate& report)
{
    const QMarginsF& m = report.page.margins;
    QPageLayout layout(QPageSize(QPageSize::A4), report.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(m.left() * PointsPerUnit, m.top() * PointsPerUnit, m.right() * PointsPerUnit,
                                 m.bottom() * PointsPerUnit),
                       QPageLayout::Point);
    // Objects are placed from the sheet's corner; the margins only tell the printer what to spare.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

void RenderReportPage(const ReportTemplate& report, PageCanvas& canvas)
{
    QPainter& painter = canvas.painter();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const Placement at{canvas.paperRect().topLeft(), canvas.dpi() / ReportUnitsPerInch};
    PictureCache pictures;
    for (const ReportObject& object : report.objects) {
        switch (object.kind) {
        case ReportObjectKind::Line:
            drawLine(painter, at, object);
            break;
        case ReportObjectKind::Text:
            drawText(painter, at, object);
            break;
        case ReportObjectKind::Picture:
            drawPicture(painter, at, object, pictures);
            break;
        }
    }
    painter.restore();
}

PaintJob ReportJob(const ReportTemplate& report)
{
    return [report](PageCanvas& canvas) { RenderReportPage(report, canvas); };
}

PaintJob ReportPagesJob(int count, std::function<ReportTemplate(int page)> page)
{
    return [count, page = std::move(page)](PageCanvas& canvas) {
        for (int i = 0; i < count; ++i) {
            if (i > 0 && !canvas.newPage())
                return;
            RenderReportPage(page(i), canvas);
        }
    };
}

void PreviewReport(ReportSink& sink, QWidget* parent, const ReportTemplate& report)
{
    sink.preview(parent, report.title, ReportPageLayout(report), ReportJob(report));
}

bool RenderReportToPdf(const QString& path, const ReportTemplate& report, QString* error)
{
    return RenderJobToPdf(path, ReportPageLayout(report), ReportJob(report), error);
}
