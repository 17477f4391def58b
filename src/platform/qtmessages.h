/*
 * Declares the Messages implementation built on Qt message boxes: three methods only inform, while
 * confirm returns the user's yes or no.
 */
#pragma once
#include "platform/messages.h"

class QtMessages final : public Messages
{
public:
    void warning(QWidget* parent, const QString& caption, const QString& text) override;
    void information(QWidget* parent, const QString& caption, const QString& text) override;
    void plain(QWidget* parent, const QString& caption, const QString& text) override;
    bool confirm(QWidget* parent, const QString& caption, const QString& text) override;
};
