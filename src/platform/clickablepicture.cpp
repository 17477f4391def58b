/*
 * Holds the picture either as an SVG renderer or as a bitmap, chosen by setPicture() from the
 * path's ending, and paintEvent() draws whichever one loaded. With an empty path or a picture that
 * failed to load, nothing is drawn. The mouse handlers emit their signals first and then pass the
 * event to the base class.
 */
#include "platform/clickablepicture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

ClickablePicture::ClickablePicture(QWidget* parent) : QWidget(parent) {}

ClickablePicture::~ClickablePicture()
{
    // The pixmap is not a QObject and has no parent to delete it; the SVG renderer is a child of
    // this widget and goes with it.
    delete m_pixmap;
}

void ClickablePicture::setPicture(const QString& resourcePath)
{
    m_picture = resourcePath;
    // Both are released before the new choice, so at most one is ever set.
    delete m_svg;
    m_svg = nullptr;
    delete m_pixmap;
    m_pixmap = nullptr;
    if (resourcePath.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        m_svg = new QSvgRenderer(resourcePath, this);
    else if (!resourcePath.isEmpty())
        m_pixmap = new QPixmap(resourcePath);
    update();
}

void ClickablePicture::setClickable(bool clickable)
{
    m_clickable = clickable;
    if (clickable)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void ClickablePicture::setTiled(bool tiled)
{
    m_tiled = tiled;
    update();
}

void ClickablePicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_svg && m_svg->isValid()) {
        if (m_tiled) {
            // Tiles keep the SVG's own size: with a width of 100 and tiles of 40 they start at 0,
            // 40 and 80, and the last is cut at the edge.
            const QSize tile = m_svg->defaultSize();
            for (int y = 0; y < height(); y += tile.height())
                for (int x = 0; x < width(); x += tile.width())
                    m_svg->render(&painter, QRectF(QPointF(x, y), tile));
        } else {
            m_svg->render(&painter, rect());
        }
    } else if (m_pixmap && !m_pixmap->isNull()) {
        if (m_tiled)
            painter.drawTiledPixmap(rect(), *m_pixmap);
        else
            painter.drawPixmap(rect(), *m_pixmap);
    }
}

void ClickablePicture::mousePressEvent(QMouseEvent* event)
{
    if (m_clickable && event->button() == Qt::LeftButton)
        emit pressed();
    QWidget::mousePressEvent(event);
}

void ClickablePicture::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that took the press, so dragging off the picture before
    // letting go cancels the click.
    if (m_clickable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}
