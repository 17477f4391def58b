// The item models of the list windows checked by Qt's own model tester through every change they
// make: a model that breaks the rules of its views (rows reported wrongly, data outside the
// rows) fails here before a view shows it.
#include "support/guitest.h"
#include "transfer/importproblemmodel.h"
#include "views/cardlinemodel.h"

#include <QAbstractItemModelTester>

class TestItemModels : public QObject
{
    Q_OBJECT
private slots:
    void cardLines();
    void importProblems();
};

void TestItemModels::cardLines()
{
    CardLineModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setLines({{QStringLiteral("A-1 Trapano"), 3}, {QStringLiteral("B-2 Vite"), 1}});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("B-2 Vite"));
    QCOMPARE(model.positionAt(0), 3);
    QCOMPARE(model.positionAt(2), 0);
    model.setLines({{QStringLiteral("C-3 Lampada"), 2}});
    QCOMPARE(model.rowCount(), 1);
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    model.clear();
}

void TestItemModels::importProblems()
{
    ImportProblemModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const int columns = model.columnCount();
    QVERIFY(columns > 0);
    ImportProblem empty;
    empty.row = 2;
    empty.field = Campo::Codice;
    empty.dropsRow = true;
    empty.kind = ImportProblemKind::EmptyCode;
    ImportProblem same;
    same.row = 5;
    same.kind = ImportProblemKind::SameCodeAs;
    same.number = 3;
    model.setProblems({empty, same});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("codice articolo vuoto: riga non importata"));
    QCOMPARE(model.index(1, 2).data(Qt::ToolTipRole).toString(), QStringLiteral("stesso codice della riga 3"));
    QCOMPARE(model.columnCount(), columns);
    for (int column = 0; column < columns; ++column)
        QVERIFY(model.headerData(column, Qt::Horizontal).isValid());
    model.setProblems({});
    QCOMPARE(model.rowCount(), 0);
}

VELMORA_GUI_TEST_MAIN(TestItemModels)
#include "test_itemmodels.moc"
