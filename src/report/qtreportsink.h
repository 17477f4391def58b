#pragma once
#include "platform/reportsink.h"

class Messages;

// The report sink of the program: the preview window and the print dialog.
class QtReportSink final : public ReportSink
{
public:
    explicit QtReportSink(Messages& messages) : m_messages(messages) {}

    void preview(QWidget* parent, const QString& title, const QPageLayout& layout, const PaintJob& job) override;
    bool print(QWidget* parent, const QString& title, const QPageLayout& layout, const PaintJob& job) override;

private:
    Messages& m_messages;
};
