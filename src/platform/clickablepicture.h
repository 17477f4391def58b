#pragma once
#include <QWidget>

class QSvgRenderer;

// A picture (SVG or bitmap from the resources) drawn to fill the control. When clickable it
// shows the hand cursor and emits clicked() on a left-button release inside it.
class ClickablePicture : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)
    Q_PROPERTY(bool clickable READ isClickable WRITE setClickable)
    Q_PROPERTY(bool tiled READ isTiled WRITE setTiled)
public:
    explicit ClickablePicture(QWidget* parent = nullptr);
    ~ClickablePicture() override;

    QString picture() const { return m_picture; }
    void setPicture(const QString& resourcePath);
    bool isClickable() const { return m_clickable; }
    void setClickable(bool clickable);
    bool isTiled() const { return m_tiled; }
    void setTiled(bool tiled);

signals:
    void clicked();
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_picture;
    QSvgRenderer* m_svg = nullptr;
    QPixmap* m_pixmap = nullptr;
    bool m_clickable = false;
    bool m_tiled = false;
};
