/*
 * Appends messages of all four kinds to one list in call order and ignores the parent widget, so a
 * test can check the sequence as well as the texts.
 */
#include "support/fakemessages.h"

void FakeMessages::warning(QWidget*, const QString& caption, const QString& text)
{
    shown.push_back({Kind::Warning, caption, text});
}

void FakeMessages::information(QWidget*, const QString& caption, const QString& text)
{
    shown.push_back({Kind::Information, caption, text});
}

void FakeMessages::plain(QWidget*, const QString& caption, const QString& text)
{
    shown.push_back({Kind::Plain, caption, text});
}

bool FakeMessages::confirm(QWidget*, const QString& caption, const QString& text)
{
    shown.push_back({Kind::Confirm, caption, text});
    if (answers.empty())
        return false;
    // Oldest answer first: after answerNext(true) and answerNext(false), two questions get true,
    // then false.
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}
