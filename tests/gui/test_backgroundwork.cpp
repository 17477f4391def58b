#include "platform/backgroundwork.h"
#include "support/guitest.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <stdexcept>
#include <thread>

// Long work on a thread of its own under the progress window: the window's thread goes on, the
// user can stop the work, and its failure reaches the caller.
class TestBackgroundWork : public QObject
{
    Q_OBJECT
private slots:
    void windowThreadGoesOnWhileTheWorkRuns();
    void annullaStopsTheWork();
    void failureOfTheWorkIsThrownToTheCaller();
};

namespace {

// Work that runs until it is told to stop, or gives up after a while so a broken test ends.
void untilStopped(const WorkProgress& progress)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (progress(1, 2) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

} // namespace

void TestBackgroundWork::windowThreadGoesOnWhileTheWorkRuns()
{
    QWidget window;
    window.show();
    // The timer fires on the window's thread only if that thread is free; then the work ends.
    std::atomic<bool> timerFired{false};
    QTimer::singleShot(0, [&] { timerFired = true; });
    const bool stopped =
        RunWithProgress(&window, QStringLiteral("Prova"), QStringLiteral("Lavoro…"), [&](const WorkProgress& progress) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!timerFired && std::chrono::steady_clock::now() < deadline)
                progress(0, 1);
        });
    QVERIFY(timerFired);
    QVERIFY(!stopped);
}

void TestBackgroundWork::annullaStopsTheWork()
{
    QWidget window;
    window.show();
    QTimer clicker;
    connect(&clicker, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->objectName() == QStringLiteral("frmAvanzamento") && dialog->isVisible()) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Prova"));
            QCOMPARE(dialog->labelText(), QStringLiteral("Lavoro…"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        }
    });
    clicker.start(10);
    const bool stopped = RunWithProgress(&window, QStringLiteral("Prova"), QStringLiteral("Lavoro…"), untilStopped, 0);
    QVERIFY(stopped);
}

void TestBackgroundWork::failureOfTheWorkIsThrownToTheCaller()
{
    QWidget window;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             RunWithProgress(&window, QStringLiteral("Prova"), QStringLiteral("Lavoro…"),
                                             [](const WorkProgress&) { throw std::runtime_error("guasto"); }));
}

VELMORA_GUI_TEST_MAIN(TestBackgroundWork)
#include "test_backgroundwork.moc"
