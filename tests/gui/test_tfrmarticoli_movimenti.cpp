// The register and the movement ledger: what a save records, and the below-minimum warning.
#include "archive/archivio.h"
#include "ledger/ledger.h"
#include "platform/colors.h"
#include "register/tfrmarticoli.h"
#include "support/archivebuilder.h"
#include "support/guitest.h"
#include "support/shownregister.h"
#include "support/testcontext.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using Kind = FakeMessages::Kind;

namespace {

TSchedaArticolo cardWith(const QString& code, const QString& stock, const QString& warning)
{
    return ArchiveBuilder::card({{Campo::Codice, code},
                                 {Campo::Tipologia, QStringLiteral("Vite")},
                                 {Campo::Marca, QStringLiteral("Inox")},
                                 {Campo::Descrizione, QStringLiteral("Vite ") + code},
                                 {Campo::Giacenza, stock},
                                 {Campo::Avviso, warning},
                                 {Campo::Costo, QStringLiteral("2,00")}});
}

struct Register
{
    explicit Register(std::initializer_list<TSchedaArticolo> cards)
    {
        ArchiveBuilder builder;
        for (const auto& c : cards)
            builder.add(c);
        builder.write(t.folder());
        window = ShowRegister(t);
    }
    QLineEdit* box(const char* name) const { return window->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QLabel* label(const char* name) const { return window->findChild<QLabel*>(QString::fromLatin1(name)); }
    void click(const char* name) const
    {
        QTest::mouseClick(window->findChild<QWidget*>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    TSchedaArticolo card(int p) const
    {
        Archivio a = ApriArchivio(t.folder());
        return LeggiScheda(a, p);
    }
    std::vector<Movement> history(int p) const { return Ledger::openForReading(t.folder()).history(p); }

    // Opens "+" or "-", fills the dialog with steps and applies it.
    void stockDialog(const char* command, const std::function<void(QWidget*)>& steps) const
    {
        bool ran = false;
        QTimer::singleShot(0, window, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ran = true;
                steps(modal);
                QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("btnApplica")), Qt::LeftButton);
            }
        });
        click(command);
        QVERIFY(ran);
    }

    TestContext t;
    TfrmArticoli* window = nullptr;
};

void typeInto(QWidget* dialog, const char* name, const QString& text)
{
    auto* box = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    box->clear();
    QTest::keyClicks(box, text);
}

} // namespace

class TestTfrmArticoliMovimenti : public QObject
{
    Q_OBJECT
private slots:
    void stockDialogsRecordTheirReasonAndNote();
    void stockTypedInTheBoxIsAnAdjustment();
    void newCardRecordsItsInitialStock();
    void belowMinimumWarning();
    void damagedLedgerRefusesOnlyStockChanges();
};

void TestTfrmArticoliMovimenti::stockDialogsRecordTheirReasonAndNote()
{
    Register r{cardWith(QStringLiteral("A-1"), QStringLiteral("10"), QStringLiteral("0"))};
    QVERIFY(r.window);
    r.click("cmdPrimo");

    // "+" with a chosen reason and a note, then "-" with its default reason: two movements.
    r.stockDialog("cmdAggiungi", [](QWidget* dialog) {
        QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("cmbCausale"))->currentText(),
                 QStringLiteral("Carico da fornitore"));
        typeInto(dialog, "txtQuant", QStringLiteral("5"));
        dialog->findChild<QComboBox*>(QStringLiteral("cmbCausale"))->setCurrentText(QStringLiteral("Reso"));
        typeInto(dialog, "txtNota", QStringLiteral("cliente Rossi"));
    });
    r.stockDialog("cmdSottrai", [](QWidget* dialog) { typeInto(dialog, "txtQuant", QStringLiteral("3")); });
    QCOMPARE(r.box("txtGiacenza")->text(), QStringLiteral("12"));
    QVERIFY(r.history(1).empty()); // nothing is recorded before the save

    r.click("btnSalva");
    QCOMPARE(r.t.messages.last().caption, QStringLiteral("Aggiornamento scheda completato"));
    QCOMPARE(r.card(1).text(Campo::Giacenza), QStringLiteral("12"));
    const auto history = r.history(1);
    QCOMPARE(history.size(), std::size_t(2));
    QCOMPARE(history[1].reason, QStringLiteral("Reso"));
    QCOMPARE(history[1].note, QStringLiteral("cliente Rossi"));
    QCOMPARE(history[1].quantity, 5);
    QCOMPARE(history[0].reason, QStringLiteral("Scarico per vendita"));
    QCOMPARE(history[0].quantity, -3);
    QCOMPARE(history[0].stockAfter, 12);

    // Saved once: saving again records nothing more.
    r.click("btnSalva");
    QCOMPARE(r.history(1).size(), std::size_t(2));
}

void TestTfrmArticoliMovimenti::stockTypedInTheBoxIsAnAdjustment()
{
    Register r{cardWith(QStringLiteral("A-1"), QStringLiteral("10"), QStringLiteral("0"))};
    QVERIFY(r.window);
    r.click("cmdPrimo");
    r.stockDialog("cmdAggiungi", [](QWidget* dialog) { typeInto(dialog, "txtQuant", QStringLiteral("5")); });
    r.box("txtGiacenza")->setText(QStringLiteral("4")); // typed over the dialog's result
    r.click("btnSalva");
    const auto history = r.history(1);
    QCOMPARE(history.size(), std::size_t(1));
    QCOMPARE(history[0].reason, QStringLiteral("Rettifica inventariale"));
    QCOMPARE(history[0].quantity, -6);
}

void TestTfrmArticoliMovimenti::newCardRecordsItsInitialStock()
{
    Register r{cardWith(QStringLiteral("A-1"), QStringLiteral("10"), QStringLiteral("0"))};
    QVERIFY(r.window);
    r.click("cmdPrimo");
    r.click("btnDuplica");
    r.box("txtGiacenza")->setText(QStringLiteral("7"));
    r.click("btnSalva");
    QCOMPARE(r.label("lblPosizione")->text(), QStringLiteral("2"));
    const auto history = r.history(2);
    QCOMPARE(history.size(), std::size_t(1));
    QCOMPARE(history[0].reason, QStringLiteral("Giacenza iniziale"));
    QCOMPARE(history[0].quantity, 7);
    QCOMPARE(history[0].code, QStringLiteral("A-1"));
    QVERIFY(r.history(1).empty());
}

void TestTfrmArticoliMovimenti::belowMinimumWarning()
{
    Register r{cardWith(QStringLiteral("A-1"), QStringLiteral("3"), QStringLiteral("5")),
               cardWith(QStringLiteral("B-2"), QStringLiteral("6"), QStringLiteral("5"))};
    QVERIFY(r.window);
    auto warned = [&] {
        const QColor box = r.box("txtGiacenza")->palette().color(QPalette::Base);
        const bool caption = r.label("lblGiacenza")->property("sottoscorta").toBool();
        if ((box == velmora::colors::BelowMinimum) != caption)
            qWarning() << "box and caption disagree";
        return caption && box == velmora::colors::BelowMinimum;
    };
    QLabel* info = r.label("lblInfo");

    r.click("cmdPrimo");
    QVERIFY(warned());
    QCOMPARE(info->text(), QStringLiteral("Sottoscorta: giacenza 3, avviso a 5"));
    QCOMPARE(r.label("lblGiacenza")->palette().color(QPalette::WindowText), QColor(0xC0, 0, 0));

    r.click("cmdAvanti");
    QVERIFY(!warned());
    QCOMPARE(info->text(), QString());

    // Live while the stock is edited: at the level it warns, above it does not.
    r.box("txtGiacenza")->setText(QStringLiteral("5"));
    QVERIFY(warned());
    QCOMPARE(info->text(), QStringLiteral("Sottoscorta: giacenza 5, avviso a 5"));
    r.box("txtAvviso")->setText(QStringLiteral("4"));
    QVERIFY(!warned());

    // A new card (0 and 0) is not in stock yet: no warning.
    r.click("btnNuovo");
    QVERIFY(!warned());
    QCOMPARE(info->text(), QString());
}

void TestTfrmArticoliMovimenti::damagedLedgerRefusesOnlyStockChanges()
{
    Register r{cardWith(QStringLiteral("A-1"), QStringLiteral("10"), QStringLiteral("0"))};
    QVERIFY(r.window);
    const QByteArray damaged = QByteArray("non è un database ").repeated(64);
    QFile file(Ledger::path(r.t.folder()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();

    r.click("cmdPrimo");
    r.box("txtNote")->setText(QStringLiteral("nota nuova"));
    r.click("btnSalva");
    QCOMPARE(r.t.messages.last().caption, QStringLiteral("Aggiornamento scheda completato"));
    QCOMPARE(r.card(1).text(Campo::Note), QStringLiteral("nota nuova"));

    r.box("txtGiacenza")->setText(QStringLiteral("11"));
    r.box("txtNote")->setText(QStringLiteral("altra nota"));
    r.click("btnSalva");
    QCOMPARE(r.t.messages.last().kind, Kind::Warning);
    QCOMPARE(r.t.messages.last().caption, QStringLiteral("Registro movimenti non disponibile"));
    QVERIFY(r.t.messages.last().text.startsWith(
        QStringLiteral("Attenzione: il registro dei movimenti di magazzino (Movimenti_Magazzino.db) è danneggiato")));
    QCOMPARE(r.card(1).text(Campo::Giacenza), QStringLiteral("10"));
    QCOMPARE(r.card(1).text(Campo::Note), QStringLiteral("nota nuova"));
    QCOMPARE(r.box("txtGiacenza")->text(), QStringLiteral("11")); // the user's edits stay on screen
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), damaged);
}

VELMORA_GUI_TEST_MAIN(TestTfrmArticoliMovimenti)
#include "test_tfrmarticoli_movimenti.moc"
