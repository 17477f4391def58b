/*
 * Compares a file's stamp with a stored one on a timer and shows the bar when they differ. Nothing
 * is polled until watchFromNow() stores the first stamp and starts the timer, so the window calls
 * it before reading its data.
 */
#include "platform/changedelsewherebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

ChangedElsewhereBar::ChangedElsewhereBar(QWidget* window, const QString& path, std::function<void()> refresh)
    : QFrame(window), m_path(path), m_refresh(std::move(refresh)), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("panDatiCambiati"));
    setStyleSheet(QStringLiteral("QFrame#panDatiCambiati { background: #FFF4C2; border-bottom: 1px solid #C8A800; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 3, 8, 3);
    auto* text = new QLabel(QStringLiteral("Dati cambiati da un'altra postazione —"), this);
    text->setObjectName(QStringLiteral("lblDatiCambiati"));
    auto* refreshButton = new QPushButton(QStringLiteral("Aggiorna"), this);
    refreshButton->setObjectName(QStringLiteral("btnAggiorna"));
    layout->addWidget(text);
    layout->addWidget(refreshButton);
    layout->addStretch(1);
    connect(refreshButton, &QPushButton::clicked, this, &ChangedElsewhereBar::btnAggiornaClick);
    m_timer->setInterval(kInterval);
    connect(m_timer, &QTimer::timeout, this, &ChangedElsewhereBar::poll);
    hide();
}

void ChangedElsewhereBar::watchFromNow()
{
    hide();
    // Taken before the data are read: a write that lands during the reading then shows up as a
    // change at the next poll.
    m_stamp = StampOf(m_path);
    m_timer->start();
}

void ChangedElsewhereBar::stopWatching()
{
    hide();
    m_timer->stop();
}

void ChangedElsewhereBar::poll()
{
    // The stored stamp stays as it is here, so the bar remains until the data are read again or
    // watching stops.
    if (isVisible() || StampOf(m_path) == m_stamp)
        return;
    // No layout of the window places the bar, so it takes the window's current width each time it
    // appears, and raise() puts it above the other controls.
    setGeometry(0, 0, parentWidget()->width(), sizeHint().height());
    raise();
    show();
}

void ChangedElsewhereBar::btnAggiornaClick()
{
    watchFromNow();
    m_refresh();
}
