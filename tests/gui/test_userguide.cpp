/*
 * Checks the user guide as a finished document: its text, its pictures and its PDF. Each test
 * builds a guide of its own with BuildUserGuide() and needs no archive or open window. The
 * expected paragraphs come from the same functions that supply the program's help texts, so
 * rewording one needs no change here, but dropping it from the guide fails.
 */
#include "app/helptexts.h"
#include "app/userguide.h"
#include "support/guitest.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextDocument>

class TestUserGuide : public QObject
{
    Q_OBJECT
private slots:
    void holdsTheHelpTextsInChapters();
    void picturesShowTheWindows();
    void writesAPdf();
};

void TestUserGuide::holdsTheHelpTextsInChapters()
{
    const auto guide = BuildUserGuide();
    const QString text = guide->toPlainText();
    for (const char* title : {"Uno sguardo a Velmora", "Accesso e password", "Applicazione Schedario Articoli",
                              "Applicazione Stampa etichette su fogli A4", "Esportazione archivio in Microsoft Excel",
                              "Informazioni e assistenza"})
        QVERIFY2(text.contains(QString::fromUtf8(title)), title);
    QVERIFY(text.contains(QStringLiteral("Versione " VELMORA_VERSION)));
    QStringList paragraphs = ProductIntroParagraphs() + RegisterHelp().paragraphs + LabelSheetHelp().paragraphs +
                             TableExportHelp().paragraphs + SharingParagraphs() + SharedFolderParagraphs();
    paragraphs << PasswordParagraph() << PasswordLimitsParagraphs() << SpreadsheetExportParagraph();
    for (const QString& paragraph : paragraphs)
        QVERIFY2(text.contains(paragraph), qPrintable(paragraph));
}

void TestUserGuide::picturesShowTheWindows()
{
    const auto guide = BuildUserGuide();
    const struct
    {
        const char* name;
        QSize size;
    } pictures[] = {
        {"finestra://tfrmpassword", {395, 460}},
        {"finestra://tfrmcambiapassword", {416, 408}},
        {"finestra://tfrmavvio", {1024, 740}},
        {"finestra://tfrminfo", {477, 599}},
    };
    for (const auto& p : pictures) {
        // A name the document does not know yields a null image, which the check below reports by
        // that name.
        const QImage image =
            guide->resource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(p.name))).value<QImage>();
        QVERIFY2(!image.isNull(), p.name);
        QCOMPARE(image.size(), p.size);
        // A rendered window, not an empty rectangle: more than a handful of colours.
        QSet<QRgb> colours;
        // Every seventh pixel each way is enough: a picture of 395 by 460 still gives 57 by 66
        // samples.
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() > 20, p.name);
    }
}

void TestUserGuide::writesAPdf()
{
    QTemporaryDir folder;
    const auto guide = BuildUserGuide();
    const QString path = folder.filePath(QStringLiteral("Guida.pdf"));
    QString error;
    QVERIFY(WriteUserGuidePdf(*guide, path, &error));
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // "/Type /Page" is also the beginning of "/Type /Pages", the nodes of the page tree, so those
    // are taken off: 6 hits with 1 node make 5 pages.
    const qsizetype pages = bytes.count("/Type /Page") - bytes.count("/Type /Pages");
    QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));

    // The folder "manca" does not exist, so writing must fail, and the error has to name the file.
    QVERIFY(!WriteUserGuidePdf(*guide, folder.filePath(QStringLiteral("manca/Guida.pdf")), &error));
    QVERIFY(error.contains(QStringLiteral("Guida.pdf")));
}

VELMORA_GUI_TEST_MAIN(TestUserGuide)
#include "test_userguide.moc"
