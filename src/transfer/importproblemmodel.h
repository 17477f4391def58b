#pragma once
#include "transfer/csvimport.h"

#include <QAbstractTableModel>

// The problems of an import preview, one line each: row, field, problem. Rows that are not
// imported are tinted red, warnings yellow. An optional closing line (grey, untinted) says what
// the list leaves out.
class ImportProblemModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setProblems(std::vector<ImportProblem> problems, QString closingLine = {});

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<ImportProblem> m_problems;
    QString m_closingLine;
};
