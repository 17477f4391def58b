#pragma once
#include "archive/schedaarticolo.h"

#include <QString>
#include <initializer_list>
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
