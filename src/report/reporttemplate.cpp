/*
 * Finds the objects of a print-out template by name and fills them in. Each setter checks the
 * object's kind before storing, so a wrong name or kind returns false and changes nothing.
 */
#include "report/reporttemplate.h"

#include <QFile>

ReportObject* ReportTemplate::find(const QString& name)
{
    for (ReportObject& object : objects) {
        // With duplicate names the first object wins. The pointer goes into the vector, so adding
        // or removing objects can invalidate it.
        if (object.name == name)
            return &object;
    }
    return nullptr;
}

const ReportObject* ReportTemplate::find(const QString& name) const
{
    return const_cast<ReportTemplate*>(this)->find(name);
}

bool ReportTemplate::setText(const QString& name, const QString& text)
{
    ReportObject* object = find(name);
    if (!object || object->kind != ReportObjectKind::Text)
        return false;
    object->text = text;
    return true;
}

bool ReportTemplate::loadPicture(const QString& name, const QString& filePath)
{
    ReportObject* object = find(name);
    if (!object || object->kind != ReportObjectKind::Picture)
        return false;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    // An empty file counts as unreadable.
    if (file.error() != QFileDevice::NoError || bytes.isEmpty())
        return false;
    object->picture = std::move(bytes);
    return true;
}

bool ReportTemplate::setSymbol(const QString& name, PrintedSymbolPtr symbol)
{
    ReportObject* object = find(name);
    if (!object || object->kind != ReportObjectKind::Picture)
        return false;
    // A null symbol is accepted too and removes the one set before.
    object->symbol = std::move(symbol);
    return true;
}
