#pragma once
#include "archive/schedaarticolo.h"
#include "ledger/movement.h"

#include <QByteArrayView>
#include <functional>
#include <vector>

class PgConnection;

// Reading the cards and movements the server holds, as the caller's transaction sees them.

// The number of cards (positions 1..N).
int ServerCardCount(PgConnection& connection);
// Calls visit(position, card) for the cards from first on, in order, fetched a few thousand at a
// time; visit returns false to stop.
void ReadServerCards(PgConnection& connection, int first,
                     const std::function<bool(int, const TSchedaArticolo&)>& visit);
// A card from the bytes the server holds (exactly one record; anything else is cut or padded).
TSchedaArticolo CardFromBytes(QByteArrayView bytes);
QByteArrayView BytesOfCard(const TSchedaArticolo& card);
// Every movement, oldest first (by id).
std::vector<Movement> ReadServerMovements(PgConnection& connection);

// The columns of a movement, in the order MovementFromRow reads them: "SELECT <columns> FROM ...".
#define VELMORA_MOVEMENT_COLUMNS                                                                                       \
    "id, data, utente, computer, posizione, codice, descrizione, quantita, giacenza_prima, giacenza_dopo, "            \
    "costo_unitario, causale, nota"
class PgResult;
Movement MovementFromRow(const PgResult& rows, int row);
