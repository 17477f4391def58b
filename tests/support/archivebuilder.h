#pragma once
#include "archive/schedaarticolo.h"

#include <QString>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

// Builds fixture archives: cards from (field, text) pairs, written as one file.
class ArchiveBuilder
{
public:
    using Fields = std::initializer_list<std::pair<Campo, QString>>;

    static TSchedaArticolo card(Fields fields);
    // A complete, realistic card numbered n (code "ART-000n", stock, cost, value, lines...).
    static TSchedaArticolo sampleCard(int n);
    // A card whose every byte follows from (serial, version): the code names both and every
    // other field is filled to its capacity with a letter of the pair, so a card made of two
    // writes never passes stampOf.
    static TSchedaArticolo stampedCard(int serial, int version);
    // The (serial, version) of a whole stamped card; nothing for a card made of two writes.
    static std::optional<std::pair<int, int>> stampOf(const TSchedaArticolo& card);

    ArchiveBuilder& add(Fields fields);
    ArchiveBuilder& add(const TSchedaArticolo& card);
    ArchiveBuilder& addSamples(int count);
    // Raw bytes appended after the cards (a partial record, for instance).
    ArchiveBuilder& tail(const QByteArray& bytes);

    // Writes "Schedario_Articoli.edb" into folder (with trailing separator).
    void write(const QString& folder) const;

private:
    std::vector<TSchedaArticolo> m_cards;
    QByteArray m_tail;
};
