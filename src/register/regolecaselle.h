#pragma once
#include "archive/schedaarticolo.h"

#include <array>

class QWidget;

// What can be typed into a box of the article card.
enum class Digitazione
{
    Libera,
    Cifre,
    SenzaSpazi,
    CodiceFiscale,
    Importo
};

// What happens, after the highlight goes, when the focus leaves a box.
enum class Uscita
{
    SoloColore,
    VuotoAZero,
    NormalizzaImporto
};

// The entry rules of one box of the card: the box is named after its field.
struct RegolaCasella
{
    Campo campo;
    const char* invio; // control that Enter moves the focus to
    bool consumaInvio; // false: the Enter key also reaches the box, like any other key
    Digitazione digitazione;
    Uscita uscita;
};

// The rules of the 24 boxes, in field order.
const std::array<RegolaCasella, NumeroCampi>& RegoleCaselle();

// Attaches to the boxes of form, found by name, their highlight, maximum length (the field's
// capacity in characters), Enter target, typing filter and leave rule.
void AttachRegoleCaselle(QWidget* form);
