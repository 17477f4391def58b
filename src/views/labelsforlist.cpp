/*
 * Hands the card positions to the linked label print, or warns and stops when there are none.
 */
#include "views/labelsforlist.h"

#include "platform/appcontext.h"
#include "views/findnext.h"

void PrintLabelsForList(AppContext& ctx, QWidget* parent, const std::vector<int>& positions)
{
    if (positions.empty()) {
        WarnEmptyList(*ctx.messages, parent);
        return;
    }
    ctx.links.printLabels(parent, positions);
}
