/*
 * Does one search step on a list view: it ensures a line is selected, folds the typed text,
 * compares it with the key left by the previous call and lets FindNextLine choose the row to
 * select and show. A search moves on only if the caller passes the same rememberedKey string each
 * time.
 */
#include "views/findnext.h"
#include "platform/messages.h"
#include "views/cardlinemodel.h"
#include "views/findline.h"

#include <QListView>

void WarnEmptyList(Messages& messages, QWidget* parent)
{
    messages.warning(parent, QStringLiteral("Operazione non applicabile"),
                     QStringLiteral("Attenzione: la lista non contiene nessuna voce."));
}

void FindNextInList(QListView* list, const QString& typed, QString& rememberedKey, Messages& messages)
{
    QAbstractItemModel* model = list->model();
    if (!model || model->rowCount() == 0) {
        WarnEmptyList(messages, list->window());
        return;
    }
    if (!list->currentIndex().isValid() || !list->selectionModel()->isSelected(list->currentIndex()))
        list->setCurrentIndex(model->index(0, 0));

    const QString key = FoldFindKey(typed);
    const bool repeated = key == rememberedKey;
    const int selected = list->currentIndex().row();
    int found;
    if (auto* cards = qobject_cast<CardLineModel*>(model)) {
        found = FindNextLine(cards->lines(), selected, key, repeated);
    } else {
        // Other models have no ready lines, so the text of column 0 is copied out row by row.
        QStringList lines;
        for (int row = 0; row < model->rowCount(); ++row)
            lines << model->index(row, 0).data().toString();
        found = FindNextLine(lines, selected, key, repeated);
    }
    if (found >= 0) {
        const QModelIndex index = model->index(found, 0);
        list->setCurrentIndex(index);
        list->scrollTo(index);
    }
    // Kept even when nothing matched.
    rememberedKey = key;
}
