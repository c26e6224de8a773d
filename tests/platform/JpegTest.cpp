/*
 * Checks DecoderJpeg on a resource image and on damaged or empty streams, and ChargerJpeg on a
 * path that does not exist.
 */
#include <gtest/gtest.h>

#include "platform/Jpeg.h"

#include <QFile>

using namespace orvane::platform;

namespace {

// Reads a file from the resources folder beside the test sources. A file that cannot be opened is
// reported with its name as a non-fatal failure, and the case goes on with whatever readAll
// returns.
QByteArray lire(const char* nom)
{
    QFile f(QStringLiteral(ORVANE_TEST_SOURCE "/../resources/") + QLatin1String(nom));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nom;
    return f.readAll();
}

} // namespace

TEST(Jpeg, DecodeUneImageDeLaBoiteDeMessage)
{
    QImage image;
    QString erreur;
    ASSERT_TRUE(DecoderJpeg(lire("MessageAlerte.jpg"), image, &erreur)) << erreur.toStdString();
    EXPECT_EQ(image.size(), QSize(494, 232));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    // The top left corner is drawn white; JPEG keeps it close.
    EXPECT_GT(qRed(image.pixel(0, 0)), 240);
    EXPECT_GT(qBlue(image.pixel(0, 0)), 240);
}

TEST(Jpeg, UnFluxAbimeEstRefuseSansToucherLImage)
{
    const QByteArray bon = lire("MessageConseil.jpg");
    QByteArray enorme = bon;
    // The frame header (SOF0): height and width follow its length and precision.
    const qsizetype sof = enorme.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    // Bytes 5 and 6 after the marker hold the height, high byte first, so 0x4E20 sets it to 20000
    // rows. The test expects that frame to be refused.
    enorme[sof + 5] = char(0x4E);
    enorme[sof + 6] = char(0x20);

    const QByteArray cas[] = {
        QByteArray(),
        QByteArray("pas une image"),
        bon.left(bon.size() / 2),
        enorme,
    };
    for (const QByteArray& donnees : cas) {
        // The image starts as 3×3 so the check below can show that a refused stream leaves it as
        // it was.
        QImage image(3, 3, QImage::Format_RGB32);
        QString erreur;
        EXPECT_FALSE(DecoderJpeg(donnees, image, &erreur)) << donnees.size();
        EXPECT_FALSE(erreur.isEmpty());
        EXPECT_EQ(image.size(), QSize(3, 3));
    }
    QImage image;
    EXPECT_FALSE(ChargerJpeg(QStringLiteral("/nonexistent.jpg"), image));
}
