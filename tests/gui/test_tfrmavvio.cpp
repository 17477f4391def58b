/*
 * Drives the launcher window through its real widgets and checks its layout, which pictures react
 * to clicks, the switch to the two applications and the requests to end the program. Each test
 * builds its own TestContext, which records the addresses opened, the messages shown and the
 * termination requests, so nothing leaves the test process. Widgets are looked up by object name,
 * so a renamed picture fails here. In the navigation test plain widgets stand for the application
 * windows and are reached through the link callbacks of the context.
 */
#include "app/tfrmavvio.h"
#include "support/guitest.h"
#include "support/testcontext.h"

#include "config/velmora_config.h"
#include "platform/clickablepicture.h"

#include <QSignalSpy>

class TestTfrmAvvio : public QObject
{
    Q_OBJECT
private slots:
    void panelStaysCentred_data();
    void panelStaysCentred();
    void picturesAreClickableWhereTheyShouldBe();
    void opensTheApplicationsOneAtATime();
    void webSiteOpensThroughTheShell();
    void exitAndCloseBoxEndTheProgram();
};

void TestTfrmAvvio::panelStaysCentred_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("panel");
    // The expected position is half the window less half the 994 x 692 panel, which is 497 and
    // 346: here (303, 154).
    QTest::newRow("large") << QSize(1600, 1000) << QPoint(800 - 497, 500 - 346);
    // Each half is truncated: 1281 / 2 gives 640 and 1023 / 2 gives 511, so the panel lands at
    // (143, 165).
    QTest::newRow("odd") << QSize(1281, 1023) << QPoint(640 - 497, 511 - 346);
    QTest::newRow("smaller than the panel") << QSize(800, 500) << QPoint(400 - 497, 250 - 346);
    // Tells two roundings apart. Halving first gives 300 - 497 = -197, while (601 - 994) / 2 would
    // truncate towards zero and give -196.
    QTest::newRow("odd and smaller") << QSize(601, 301) << QPoint(300 - 497, 150 - 346);
}

void TestTfrmAvvio::panelStaysCentred()
{
    QFETCH(QSize, window);
    QFETCH(QPoint, panel);
    TestContext t;
    TfrmAvvio launcher(t.ctx);
    // The launcher starts maximized, so it goes back to the normal state before a size of our own
    // can hold.
    launcher.setWindowState(Qt::WindowNoState);
    launcher.show();
    launcher.resize(window);
    // The window system may apply the resize later, so wait for it before reading the panel's
    // position.
    QTRY_COMPARE(launcher.size(), window);
    auto* container = launcher.findChild<QWidget*>(QStringLiteral("panContainer"));
    QVERIFY(container);
    QCOMPARE(container->size(), QSize(994, 692));
    QCOMPARE(container->pos(), panel);
}

void TestTfrmAvvio::picturesAreClickableWhereTheyShouldBe()
{
    TestContext t;
    TfrmAvvio launcher(t.ctx);
    QCOMPARE(launcher.windowTitle(), QStringLiteral(" Velmora"));
    QVERIFY(launcher.windowState() & Qt::WindowMaximized);
    const struct
    {
        const char* name;
        QRect geometry;
        bool clickable;
    } pictures[] = {
        // clang-format off
        {"icoTitolo", {52, 32, 889, 48}, false}, {"barTop", {16, 90, 961, 22}, false},
        {"appArticoli", {64, 144, 368, 368}, true}, {"btnArticoli", {24, 520, 442, 79}, true},
        {"appEtichette", {554, 144, 368, 368}, true}, {"btnEtichette", {524, 520, 442, 79}, true},
        {"btnInfo", {16, 20, 30, 30}, true}, {"btnGuida", {948, 22, 29, 28}, true},
        {"btnCopyright", {16, 648, 23, 22}, true}, {"btnTermina", {960, 648, 17, 18}, true},
        // clang-format on
        {"barBottom", {16, 616, 961, 22}, true},
    };
    for (const auto& p : pictures) {
        auto* picture = launcher.findChild<ClickablePicture*>(QString::fromLatin1(p.name));
        QVERIFY2(picture, p.name);
        QCOMPARE(picture->geometry(), p.geometry);
        QCOMPARE(picture->isClickable(), p.clickable);
        // The cursor is checked just for clickable pictures; the table says nothing about the
        // cursor of the other two.
        if (p.clickable)
            QCOMPARE(picture->cursor().shape(), Qt::PointingHandCursor);
    }
}

void TestTfrmAvvio::opensTheApplicationsOneAtATime()
{
    TestContext t;
    auto* launcher = t.windows.create<TfrmAvvio>(WindowRegistry::Role::MainLevel, t.ctx);
    auto* registerWindow = t.windows.create<QWidget>(WindowRegistry::Role::MainLevel);
    // The callback refers to the context itself, so it may run only while t exists; the window
    // pointer is copied.
    t.ctx.links.showRegister = [&t, registerWindow] { t.windows.showMainLevel(registerWindow); };
    auto* labelWindow = t.windows.create<QWidget>(WindowRegistry::Role::MainLevel);
    t.ctx.links.showLabelSheet = [&t, labelWindow] { t.windows.showMainLevel(labelWindow); };

    t.windows.showMainLevel(launcher);
    QVERIFY(launcher->isVisible());

    QTest::mouseClick(launcher->findChild<QWidget*>(QStringLiteral("appArticoli")), Qt::LeftButton);
    QVERIFY(registerWindow->isVisible());
    QVERIFY(!launcher->isVisible());

    t.windows.showMainLevel(launcher);
    // Bringing the launcher back must also hide the application left open, since one main window
    // shows at a time.
    QVERIFY(!registerWindow->isVisible());
    QTest::mouseClick(launcher->findChild<QWidget*>(QStringLiteral("btnEtichette")), Qt::LeftButton);
    QVERIFY(labelWindow->isVisible());
    QVERIFY(!launcher->isVisible());
    QVERIFY(!registerWindow->isVisible());
}

void TestTfrmAvvio::webSiteOpensThroughTheShell()
{
    TestContext t;
    TfrmAvvio launcher(t.ctx);
    launcher.show();
    QTest::mouseClick(launcher.findChild<QWidget*>(QStringLiteral("barBottom")), Qt::LeftButton);
    // A failed comparison leaves the test here, so first() is not reached on an empty list.
    QCOMPARE(t.shell.opened.size(), 1);
    QCOMPARE(t.shell.opened.first(), QUrl(QString::fromUtf8(velmora::config::kWebSite)));
    QCOMPARE(t.messages.shown.size(), 0);
}

void TestTfrmAvvio::exitAndCloseBoxEndTheProgram()
{
    TestContext t;
    TfrmAvvio launcher(t.ctx);
    launcher.show();
    QTest::mouseClick(launcher.findChild<QWidget*>(QStringLiteral("btnTermina")), Qt::LeftButton);
    QCOMPARE(t.terminateRequests, 1);
    // The first request was merely counted and the launcher still exists, so its close box must
    // add a second one.
    launcher.close();
    QCOMPARE(t.terminateRequests, 2);
    QVERIFY(t.messages.shown.isEmpty()); // no confirmation is asked
}

VELMORA_GUI_TEST_MAIN(TestTfrmAvvio)
#include "test_tfrmavvio.moc"
