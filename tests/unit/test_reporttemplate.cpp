#include "archive/schedastampata.h"
#include "labels/foglioetichette.h"
#include "report/templateloader.h"
#include "support/archivebuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QRectF rectOf(const ReportTemplate& t, const QString& name)
{
    const ReportObject* object = t.find(name);
    EXPECT_NE(object, nullptr) << name.toStdString();
    return object ? object->rect : QRectF();
}

QString labelObject(const char* prefix, int k)
{
    return QStringLiteral("%1_E%2").arg(QLatin1String(prefix)).arg(k);
}

TEST(ModelloFoglioEtichette, EveryLabelSitsInsideItsCutLinesAndKeepsTextOffTheSymbol)
{
    const ReportTemplate sheet = ModelloFoglioEtichette();
    const QRectF page(0, 0, 794, 1123);
    for (int k = 1; k <= EtichettePerFoglio; ++k) {
        SCOPED_TRACE(k);
        const QRectF top = rectOf(sheet, labelObject("Taglio", k) + QStringLiteral("_Sopra"));
        const QRectF bottom = rectOf(sheet, labelObject("Taglio", k) + QStringLiteral("_Sotto"));
        const QRectF left = rectOf(sheet, labelObject("Taglio", k) + QStringLiteral("_Sinistra"));
        const QRectF right = rectOf(sheet, labelObject("Taglio", k) + QStringLiteral("_Destra"));
        EXPECT_EQ(top.width(), 346);
        EXPECT_EQ(left.height(), 140);
        const QRectF inside(left.left(), top.top(), right.left() - left.left(), bottom.top() - top.top());
        EXPECT_TRUE(page.contains(inside));

        const QRectF symbol = rectOf(sheet, labelObject("bmpCodiceQR", k));
        EXPECT_EQ(symbol.size(), QSizeF(120, 121));
        EXPECT_TRUE(inside.contains(symbol));
        double previousTop = 0;
        for (int n = 1; n <= 6; ++n) {
            const QString name = QStringLiteral("txtRigo%1_E%2").arg(n, 2, 10, QLatin1Char('0')).arg(k);
            const ReportObject* line = sheet.find(name);
            ASSERT_NE(line, nullptr) << name.toStdString();
            EXPECT_EQ(line->rect.size(), QSizeF(198, 18));
            EXPECT_TRUE(inside.contains(line->rect)) << name.toStdString();
            EXPECT_FALSE(line->rect.intersects(symbol)) << name.toStdString();
            EXPECT_GT(line->rect.top(), previousTop);
            previousTop = line->rect.top();
            EXPECT_EQ(line->points, n == 1 || n == 6 ? 9 : 8);
            EXPECT_EQ(line->bold, n == 1 || n == 6);
            EXPECT_FALSE(line->wordWrap);
            EXPECT_EQ(line->text, QLatin1Char('[') + name + QLatin1Char(']'));
        }
        // Labels side by side share their row.
        const QRectF partner = rectOf(sheet, labelObject("bmpCodiceQR", k % 2 ? k + 1 : k - 1));
        EXPECT_EQ(symbol.top(), partner.top());
    }
    const ReportObject* description = sheet.find(QStringLiteral("txtDescrizione"));
    ASSERT_NE(description, nullptr);
    EXPECT_TRUE(description->wordWrap);
    EXPECT_EQ(description->rect, QRectF(34, 987, 681, 49));
    EXPECT_TRUE(QRectF(25, 978, 703, 66).contains(description->rect));
    EXPECT_EQ(sheet.page.margins, QMarginsF());
    EXPECT_FALSE(sheet.page.landscape);
}

TEST(ModelloSchedaArticolo, HasAValueBoxBesideEachCaption)
{
    const ReportTemplate card = ModelloSchedaArticolo();
    EXPECT_EQ(card.title, QStringLiteral("Scheda articolo in magazzino"));
    // Caption, value: the caption sits on the left at the value's height.
    const std::pair<const char*, const char*> rows[] = {
        // clang-format off
        {"txtCampo01", "txtCodice"}, {"txtCampo02", "txtTipologia"}, {"txtCampo03", "txtMarca"},
        {"txtCampo05", "txtCollocazione"}, {"txtCampo06", "txtFornitore"}, {"txtCampo07", "txtCodFisc"},
        {"txtCampo08", "txtIva"}, {"txtCampo09", "txtTel"}, {"txtCampo10", "txtCel"},
        {"txtCampo11", "txtEmail"}, {"txtCampo12", "txtPec"}, {"txtCampo13", "txtGiacenza"},
        {"txtCampo14", "txtUM"}, {"txtCampo15", "txtCosto"}, {"txtCampo16", "txtValore"},
        // clang-format on
        {"txtCampo04", "txtDescrizione"},
        {"txtCampo21", "txtNote"},
    };
    for (const auto& [caption, value] : rows) {
        const QRectF c = rectOf(card, QString::fromLatin1(caption));
        const QRectF v = rectOf(card, QString::fromLatin1(value));
        EXPECT_EQ(c.top(), v.top()) << value;
        EXPECT_LT(c.right(), v.left()) << value;
        EXPECT_EQ(v.size(), QSizeF(504, 18)) << value;
    }
    for (Campo campo : CampiStampati) {
        const QString name = QString::fromLatin1(InfoCampo(campo).box);
        const ReportObject* value = card.find(name);
        ASSERT_NE(value, nullptr) << InfoCampo(campo).box;
        EXPECT_EQ(value->text, QLatin1Char('[') + name + QLatin1Char(']'));
    }
    EXPECT_EQ(card.find(QStringLiteral("txtAvviso")), nullptr);
    EXPECT_EQ(rectOf(card, QStringLiteral("bmpCodiceQR")), QRectF(37, 648, 120, 121));
}

TEST(ParseReportTemplate, RefusesMalformedTemplatesNamingTheFault)
{
    const struct
    {
        const char* json;
        const char* mentions;
    } cases[] = {
        {"{", "JSON"},
        {"[]", "oggetto JSON"},
        // clang-format off
        {R"({"page":{"paper":"A3"},"objects":[]})", "A3"},
        {R"({"page":{"orientation":"sideways"},"objects":[]})", "sideways"},
        {R"({"objects":[{"kind":"line","rect":[0,0,1,0]}]})", "nome"},
        {R"({"objects":[{"name":"a","kind":"circle","rect":[0,0,1,1]}]})", "circle"},
        {R"({"objects":[{"name":"a","kind":"text"}]})", "a: \"rect\""},
        {R"({"objects":[{"name":"a","kind":"text","rect":[0,0,"1",1]}]})", "a: \"rect\""},
        {R"({"objects":[{"name":"a","kind":"text","rect":[0,0,-5,1]}]})", "negative"},
        {R"({"objects":[{"name":"a","kind":"text","rect":[0,0,5,1],"points":0}]})", "points"},
        {R"({"objects":[{"name":"a","kind":"text","rect":[0,0,5,1],"bold":"yes"}]})", "bold"},
        {R"({"objects":[{"name":"a","kind":"text","rect":[0,0,5,1],"align":"justify"}]})", "justify"},
        {R"({"objects":[{"name":"a","kind":"text","rect":[0,0,5,1],"fill":"red"}]})", "red"},
        {R"({"objects":[{"name":"a","kind":"line","rect":[0,0,5,0],"lineWidth":0}]})", "lineWidth"},
        {R"({"objects":[{"name":"a","kind":"line","rect":[0,0,5,0]},{"name":"a","kind":"line","rect":[0,0,5,0]}]})",
         // clang-format on
         "ripetuto"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(ParseReportTemplate(QByteArray(c.json), &error)) << c.json;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.mentions))) << c.json << " -> " << error.toStdString();
    }
    QString error;
    EXPECT_FALSE(LoadReportTemplate(QStringLiteral(":/templates/nessuno.json"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nessuno.json")));
}

TEST(ReportTemplate, FindSetTextAndLoadPicture)
{
    std::optional<ReportTemplate> t = ParseReportTemplate(R"({"title":"Prova","objects":[
        {"name":"testo","kind":"text","rect":[0,0,50,18],"text":"[testo]","fill":"#A6CAF0","frame":true},
        {"name":"figura","kind":"picture","rect":[0,20,120,121],"placeholder":":/templates/segnaposto_vuoto.svg"},
        {"name":"riga","kind":"line","rect":[0,0,100,0]}]})",
                                                          nullptr);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->find(QStringLiteral("testo"))->fill, 0xA6CAF0u);
    EXPECT_TRUE(t->find(QStringLiteral("testo"))->frame);
    EXPECT_EQ(t->find(QStringLiteral("nessuno")), nullptr);

    EXPECT_TRUE(t->setText(QStringLiteral("testo"), QStringLiteral("nuovo")));
    EXPECT_EQ(t->find(QStringLiteral("testo"))->text, QStringLiteral("nuovo"));
    EXPECT_FALSE(t->setText(QStringLiteral("figura"), QStringLiteral("x")));
    EXPECT_FALSE(t->setText(QStringLiteral("nessuno"), QStringLiteral("x")));

    QTemporaryDir dir;
    const QString bitmap = dir.filePath(QStringLiteral("CodiceQR.bmp"));
    QFile file(bitmap);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BM-picture-bytes");
    file.close();
    EXPECT_TRUE(t->loadPicture(QStringLiteral("figura"), bitmap));
    EXPECT_EQ(t->find(QStringLiteral("figura"))->picture, QByteArray("BM-picture-bytes"));
    // A file that is gone, or an object that is no picture, leaves everything as it was.
    EXPECT_FALSE(t->loadPicture(QStringLiteral("figura"), dir.filePath(QStringLiteral("manca.bmp"))));
    EXPECT_EQ(t->find(QStringLiteral("figura"))->picture, QByteArray("BM-picture-bytes"));
    EXPECT_FALSE(t->loadPicture(QStringLiteral("testo"), bitmap));
    EXPECT_FALSE(t->loadPicture(QStringLiteral("nessuno"), bitmap));
}

TEST(CompilaFoglioEtichette, FillsTwelveLabelsAndTheDescriptionWithTrimmedTexts)
{
    EtichettaTesti testi{{QStringLiteral("  Uno "), QStringLiteral("Due"), QString(), QStringLiteral("\tQuattro"),
                          QStringLiteral("Cinque  "), QStringLiteral(" ")},
                         QStringLiteral("  Vite M4 inox  ")};
    const auto symbol = std::make_shared<const PrintedSymbol>();
    ReportTemplate sheet = ModelloFoglioEtichette();
    CompilaFoglioEtichette(sheet, testi, symbol);
    const char* expected[] = {"Uno", "Due", "", "Quattro", "Cinque", ""};
    for (int k = 1; k <= EtichettePerFoglio; ++k) {
        EXPECT_EQ(sheet.find(labelObject("bmpCodiceQR", k))->symbol, symbol) << k;
        for (int n = 1; n <= 6; ++n) {
            const QString name = QStringLiteral("txtRigo%1_E%2").arg(n, 2, 10, QLatin1Char('0')).arg(k);
            EXPECT_EQ(sheet.find(name)->text.toStdString(), expected[n - 1]) << name.toStdString();
        }
    }
    EXPECT_EQ(sheet.find(QStringLiteral("txtDescrizione"))->text, QStringLiteral("Vite M4 inox"));
}

TEST(CompilaSchedaArticolo, EachFieldGoesToItsOwnBoxTrimmed)
{
    TSchedaArticolo scheda;
    for (const CampoInfo& info : CampiScheda())
        scheda.setText(static_cast<Campo>(&info - CampiScheda().data()),
                       QStringLiteral("  ") + QString::fromLatin1(info.nome) + QStringLiteral(" "));
    const TestiScheda testi = TestiDaScheda(scheda);

    ReportTemplate card = ModelloSchedaArticolo();
    CompilaSchedaArticolo(card, testi, nullptr);
    for (Campo campo : CampiStampati) {
        const CampoInfo& info = InfoCampo(campo);
        EXPECT_EQ(card.find(QString::fromLatin1(info.box))->text, QString::fromLatin1(info.nome)) << info.box;
    }
    EXPECT_FALSE(card.find(QStringLiteral("bmpCodiceQR"))->symbol);
    EXPECT_EQ(card.find(QStringLiteral("txtCampo13"))->text, QStringLiteral("Giacenza:"));
}

} // namespace
