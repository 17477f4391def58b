#pragma once
#include "platform/appsetup.h"

#include <QApplication>
#include <QTest>

// main() of a window test: offscreen platform, the program's application set-up, one test class.
#define VELMORA_GUI_TEST_MAIN(TestClass)                                                                               \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                                       \
        QApplication app(argc, argv);                                                                                  \
        SetUpApplication(app);                                                                                         \
        QApplication::setQuitOnLastWindowClosed(false);                                                                \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
