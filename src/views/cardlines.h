#pragma once
#include "archive/archivio.h"

#include <QLocale>
#include <QString>
#include <functional>
#include <vector>

class DataStore;

// One line of a list window and the 1-based archive position of the card it summarises, so a
// double-click reads exactly that card even when two cards give the same line.
struct CardLine
{
    QString text;
    int position = 0;
};
using CardLines = std::vector<CardLine>;

// Sorts the lines once in the locale's alphabetical order; lines the collator holds equal are
// ordered by their text, identical lines by position.
void SortCardLines(CardLines& lines, const QLocale& locale = QLocale());

// Reads every card of the archive as last committed (see CommittedArchive) and appends
// FormatCardLine of each card that accept takes, with its position. An archive failure throws
// ArchivioError; the lines collected before it stay in out.
void CollectCardLines(const QString& programFolder, CardLines& out,
                      const std::function<bool(const TSchedaArticolo&)>& accept);

// The same from any home of the data (see DataStore); throws as the store does.
void CollectCardLines(DataStore& store, CardLines& out, const std::function<bool(const TSchedaArticolo&)>& accept);

// Collects the lines of the accepted cards (see CollectCardLines) and sorts them.
// An archive failure throws ArchivioError: a list cut short must not pass for the whole one.
void ReadSortedCardLines(const QString& programFolder, CardLines& out,
                         const std::function<bool(const TSchedaArticolo&)>& accept);
void ReadSortedCardLines(DataStore& store, CardLines& out, const std::function<bool(const TSchedaArticolo&)>& accept);

// The sorted lines of the cards at the given 1-based positions (the cards a scan found). An
// archive failure throws ArchivioError.
CardLines CardLinesAt(const QString& programFolder, const std::vector<int>& positions);
