#include "platform/programfolder.h"

#include <QDir>
#include <QFileInfo>

QString ProgramFolderOf(const QString& executablePath)
{
    return WithTrailingSeparator(QFileInfo(executablePath).absolutePath());
}

QString WithTrailingSeparator(const QString& folder)
{
    QString result = QDir::fromNativeSeparators(folder);
    if (!result.endsWith(u'/'))
        result += u'/';
    return result;
}
