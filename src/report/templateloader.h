#pragma once
#include "report/reporttemplate.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Reads a template from its JSON description. On a malformed description returns nothing
// and sets error to an explanation naming the object at fault.
std::optional<ReportTemplate> ParseReportTemplate(const QByteArray& json, QString* error);

// Reads a template from a file or a resource (":/templates/...").
std::optional<ReportTemplate> LoadReportTemplate(const QString& path, QString* error);

// A template compiled into the program, parsed once per process and copied for every use; a
// broken one is a fault of the build and stops it.
ReportTemplate BuiltInTemplate(const QString& resourcePath);
