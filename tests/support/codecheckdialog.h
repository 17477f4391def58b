#pragma once
#include "support/testcontext.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// A code-check dialog (fiscal code, VAT number) on a test context of its own, with its code box
// and its check button found by name.
template <typename Dialog>
class CodeCheckDialog
{
public:
    explicit CodeCheckDialog(const char* buttonName) : m_buttonName(QString::fromLatin1(buttonName)) {}

    QLineEdit* box() { return dialog.template findChild<QLineEdit*>(QStringLiteral("txtCodice")); }
    QPushButton* button() { return dialog.template findChild<QPushButton*>(m_buttonName); }

    // Shows the dialog and waits until it is on screen.
    [[nodiscard]] bool show()
    {
        dialog.show();
        return QTest::qWaitForWindowExposed(&dialog);
    }
    // The same, then puts the focus in the code box, as a user about to type does.
    [[nodiscard]] bool showWithFocusInTheBox()
    {
        if (!show())
            return false;
        box()->setFocus();
        return true;
    }

    // A code taken from a card, checked: the dialog shown with the code in its box (in capitals,
    // the button enabled), then the button clicked, which gives one message. The caller checks
    // QTest::currentTestFailed() before reading the message.
    void checkPresetCode(const QString& preset)
    {
        dialog.setCode(preset);
        QVERIFY(show());
        QCOMPARE(box()->text(), preset.toUpper());
        QVERIFY(button()->isEnabled());
        QTest::mouseClick(button(), Qt::LeftButton);
        QCOMPARE(t.messages.shown.size(), 1);
    }

    TestContext t;
    Dialog dialog{t.ctx};

private:
    QString m_buttonName;
};
