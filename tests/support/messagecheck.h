#pragma once
#include "support/fakemessages.h"

#include <QTest>

// Compares the last message the program showed with the expected kind, caption and text.
#define VELMORA_COMPARE_LAST_MESSAGE(fake, expectedKind, expectedCaption, expectedText)                                \
    do {                                                                                                               \
        QVERIFY(!(fake).shown.isEmpty());                                                                              \
        QCOMPARE(int((fake).last().kind), int(expectedKind));                                                          \
        QCOMPARE((fake).last().caption, expectedCaption);                                                              \
        QCOMPARE((fake).last().text, expectedText);                                                                    \
    } while (false)
