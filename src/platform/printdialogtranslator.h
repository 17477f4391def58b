#pragma once
#include <QTranslator>

// Italian for the texts of Qt's print and page-setup dialogs that Qt's own Italian catalogue
// lacks (double-sided printing, the page list, the advanced printer options and their
// conflicts). Installed after Qt's catalogue, it answers only for those texts.
class PrintDialogTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
};
