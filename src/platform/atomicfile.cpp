#include "platform/atomicfile.h"

#include <QDir>
#include <QSaveFile>

bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    if (!ok && error)
        *error = QDir::toNativeSeparators(path) + QStringLiteral(": ") + file.errorString();
    return ok;
}
