/*
 * Stands in for message boxes in tests: answers are queued before the code under test asks, and
 * what it showed is read from the list afterwards.
 */
#pragma once
#include "platform/messages.h"

#include <QList>
#include <QString>
#include <deque>

// Records every message and answers Yes/No questions from a queue (No when it is empty).
class FakeMessages final : public Messages
{
public:
    enum class Kind
    {
        Warning,
        Information,
        Plain,
        Confirm
    };
    struct Shown
    {
        Kind kind;
        QString caption;
        QString text;
    };

    void warning(QWidget*, const QString& caption, const QString& text) override;
    void information(QWidget*, const QString& caption, const QString& text) override;
    void plain(QWidget*, const QString& caption, const QString& text) override;
    bool confirm(QWidget*, const QString& caption, const QString& text) override;

    void answerNext(bool yes) { answers.push_back(yes); }
    // Needs at least one recorded message, since back() on an empty list is undefined.
    const Shown& last() const { return shown.back(); }
    // Unused answers go too, so a leftover yes cannot answer a later question.
    void clear()
    {
        shown.clear();
        answers.clear();
    }

    QList<Shown> shown;
    std::deque<bool> answers;
};
