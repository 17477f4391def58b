#pragma once
#include "platform/filestamp.h"

#include <QFrame>
#include <functional>

class QTimer;

// The bar "Dati cambiati da un'altra postazione — Aggiorna" across the top of a window that
// shows data read from a file another workstation may write: every two seconds the file's
// stamp is compared with the one taken when the data were read; when it differs the bar shows,
// and "Aggiorna" reads the data again.
class ChangedElsewhereBar : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kInterval = 2000; // ms

    // refresh reads the window's data again (the bar calls watchFromNow() before it).
    ChangedElsewhereBar(QWidget* window, const QString& path, std::function<void()> refresh);

    // The window is about to read its data: changes from now on count. Hides the bar.
    void watchFromNow();
    // The window shows no data of the file: nothing to say.
    void stopWatching();

public slots:
    void poll();
    void btnAggiornaClick();

private:
    QString m_path;
    std::function<void()> m_refresh;
    FileStamp m_stamp;
    QTimer* m_timer;
};
