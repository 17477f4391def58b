#pragma once
#include <QString>

class QWidget;

// Modal messages to the user. Every window goes through this service so tests can read the
// exact Italian texts and answer confirmations.
class Messages
{
public:
    virtual ~Messages() = default;
    virtual void warning(QWidget* parent, const QString& caption, const QString& text) = 0;
    virtual void information(QWidget* parent, const QString& caption, const QString& text) = 0;
    virtual void plain(QWidget* parent, const QString& caption, const QString& text) = 0;
    // Yes/No question; true for Yes.
    virtual bool confirm(QWidget* parent, const QString& caption, const QString& text) = 0;
};

// The program's title: the caption of the messages that are about the program as a whole.
inline QString ApplicationTitle()
{
    return QStringLiteral("Velmora");
}
