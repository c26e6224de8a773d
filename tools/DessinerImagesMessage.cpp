// Draws the message box's own pictures and button glyphs and writes them
// into a directory (the resources folder):
//   MessageAlerte.jpg, MessageConfirmation.jpg, MessageConseil.jpg,
//   MessageInformation.jpg: 494 x 232, baseline colour JPEG;
//   FeuVert.bmp, FeuRouge.bmp, FeuOrange.bmp: 18 x 19, 8 bits per pixel, two
//   9 x 19 faces (enabled, disabled) on the transparent colour $C3C3C3.
//
// The box writes on the pictures: the program's name in grey at the top
// left, the message in dark blue in the middle, the type word in white at
// the bottom left, and the button captions at the bottom right, white on
// "Alerte" and "Confirmation", black on the other two. Each picture keeps
// those areas light or dark to match.
//
// Usage: DessinerImagesMessage <directory>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QList>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int Largeur = 494;
constexpr int Hauteur = 232;

struct Theme {
    const char* fichier;
    QColor fonce;   // the bottom band
    QColor moyen;   // the emblem
    QColor clair;   // the tint of the light area
    bool bandeEntiere; // the band runs under the buttons (white captions)
    char symbole;
};

void dessinerEmbleme(QPainter& p, const Theme& t)
{
    const QRectF cercle(14, 44, 68, 68);
    QRadialGradient degrade(cercle.center() - QPointF(12, 12), 60);
    degrade.setColorAt(0, t.moyen.lighter(150));
    degrade.setColorAt(1, t.moyen);
    p.setPen(QPen(t.fonce, 2));
    p.setBrush(degrade);
    if (t.symbole == '!') {
        QPainterPath triangle;
        triangle.moveTo(48, 42);
        triangle.lineTo(84, 110);
        triangle.lineTo(12, 110);
        triangle.closeSubpath();
        p.drawPath(triangle);
    } else {
        p.drawEllipse(cercle);
    }
    QFont police(QStringLiteral("Liberation Serif"));
    police.setPixelSize(t.symbole == '!' ? 46 : 52);
    police.setBold(true);
    p.setFont(police);
    p.setPen(Qt::white);
    const QRectF zone = t.symbole == '!' ? QRectF(12, 58, 72, 52) : cercle;
    QString texte = QString(QChar::fromLatin1(t.symbole));
    if (t.symbole == '*') {
        // An idea: a small bulb drawn rather than a letter.
        p.setBrush(QColor(255, 244, 170));
        p.setPen(QPen(Qt::white, 2));
        p.drawEllipse(QRectF(36, 54, 24, 26));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(42, 82, 12, 10));
        return;
    }
    p.drawText(zone, Qt::AlignCenter, texte);
}

QImage dessinerFond(const Theme& t)
{
    QImage image(Largeur, Hauteur, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);

    // The light area: the name at the top, the message in the middle.
    QLinearGradient ciel(0, 0, 0, Hauteur);
    ciel.setColorAt(0, Qt::white);
    ciel.setColorAt(0.75, t.clair);
    p.fillRect(image.rect(), ciel);

    // A faint panel behind the message.
    p.setPen(QPen(t.clair.darker(115), 1));
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawRoundedRect(QRectF(90.5, 34.5, 390, 124), 10, 10);

    dessinerEmbleme(p, t);

    // The dark band of the type word, and of the buttons where their
    // captions are white.
    QPainterPath bande;
    if (t.bandeEntiere) {
        bande.addRect(0, 176, Largeur, Hauteur - 176);
    } else {
        bande.moveTo(0, 176);
        // Clear of a row of three buttons (from x = 235).
        bande.lineTo(206, 176);
        bande.cubicTo(226, 176, 212, Hauteur, 232, Hauteur);
        bande.lineTo(0, Hauteur);
        bande.closeSubpath();
    }
    QLinearGradient nuit(0, 176, 0, Hauteur);
    nuit.setColorAt(0, t.fonce.lighter(125));
    nuit.setColorAt(1, t.fonce.darker(130));
    p.setPen(Qt::NoPen);
    p.setBrush(nuit);
    p.drawPath(bande);
    p.setPen(QPen(t.moyen.lighter(160), 2));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(0, 175), QPointF(t.bandeEntiere ? Largeur : 206, 175));
    return image;
}

// One face of a traffic light, 9 x 19, on the transparent colour.
void dessinerFeu(QImage& image, int x0, int allume, const QColor& couleur, bool inactif)
{
    const QRgb fond = qRgb(0xC3, 0xC3, 0xC3);
    const QRgb boitier = inactif ? qRgb(0x80, 0x80, 0x80) : qRgb(0x30, 0x30, 0x30);
    for (int y = 1; y <= 17; ++y)
        for (int x = 1; x <= 7; ++x) {
            const bool coin = (y == 1 || y == 17) && (x == 1 || x == 7);
            image.setPixel(x0 + x, y, coin ? fond : boitier);
        }
    for (int lampe = 0; lampe < 3; ++lampe) {
        const int cy = 4 + lampe * 5;
        QRgb c;
        if (inactif)
            c = lampe == allume ? qRgb(0xFF, 0xFF, 0xFF) : qRgb(0xC3, 0xC3, 0xC3);
        else
            c = lampe == allume ? couleur.rgb() : qRgb(0x60, 0x60, 0x60);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                if ((dx == -2 || dx == 2) && dy != 0)
                    continue;
                image.setPixel(x0 + 4 + dx, cy + dy, c);
            }
        image.setPixel(x0 + 4, cy - 2, c);
        image.setPixel(x0 + 4, cy + 2, c);
    }
    if (!inactif) {
        // A glint on the lit lamp.
        const int cy = 4 + allume * 5;
        image.setPixel(x0 + 3, cy - 1, couleur.lighter(160).rgb());
    }
}

QImage dessinerGlyphe(int allume, const QColor& couleur)
{
    QImage image(18, 19, QImage::Format_RGB32);
    image.fill(qRgb(0xC3, 0xC3, 0xC3));
    dessinerFeu(image, 0, allume, couleur, false);
    dessinerFeu(image, 9, allume, couleur, true);
    return image;
}

// An 8-bit palette BMP, written by hand: Qt's writer picks 4 bits for a
// picture of few colours.
bool ecrireBmp8(const QImage& image, const QString& chemin)
{
    QList<QRgb> palette;
    QByteArray pixels;
    const int pas = (image.width() + 3) / 4 * 4;
    for (int y = image.height() - 1; y >= 0; --y) {
        QByteArray ligne(pas, '\0');
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y) | 0xFF000000u;
            qsizetype index = palette.indexOf(c);
            if (index < 0) {
                palette.append(c);
                index = palette.size() - 1;
            }
            ligne[x] = static_cast<char>(index);
        }
        pixels += ligne;
    }
    if (palette.size() > 256)
        return false;
    QByteArray fichier;
    auto mot = [&fichier](quint32 v, int octets) {
        for (int i = 0; i < octets; ++i)
            fichier.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const quint32 debut = 14 + 40 + 256 * 4;
    fichier += "BM";
    mot(debut + static_cast<quint32>(pixels.size()), 4);
    mot(0, 4);
    mot(debut, 4);
    mot(40, 4);
    mot(static_cast<quint32>(image.width()), 4);
    mot(static_cast<quint32>(image.height()), 4);
    mot(1, 2);
    mot(8, 2);
    mot(0, 4);
    mot(static_cast<quint32>(pixels.size()), 4);
    mot(3780, 4);
    mot(3780, 4);
    mot(256, 4);
    mot(0, 4);
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < palette.size() ? palette[i] : 0;
        mot(static_cast<quint32>(qBlue(c) | (qGreen(c) << 8) | (qRed(c) << 16)), 4);
    }
    fichier += pixels;
    QFile sortie(chemin);
    if (!sortie.open(QIODevice::WriteOnly) || sortie.write(fichier) != fichier.size()) {
        QTextStream(stderr) << chemin << ": " << sortie.errorString() << "\n";
        return false;
    }
    return true;
}

bool ecrire(const QImage& image, const QString& chemin, const char* format)
{
    QImageWriter ecrivain(chemin, format);
    if (qstrcmp(format, "jpg") == 0) {
        ecrivain.setQuality(92);
        ecrivain.setOptimizedWrite(false);
        ecrivain.setProgressiveScanWrite(false);
    }
    if (!ecrivain.write(image)) {
        QTextStream(stderr) << chemin << ": " << ecrivain.errorString() << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: DessinerImagesMessage <directory>\n";
        return 2;
    }
    const QDir dossier(QString::fromLocal8Bit(argv[1]));
    if (!dossier.exists()) {
        QTextStream(stderr) << dossier.path() << ": no such directory\n";
        return 1;
    }

    const Theme themes[] = {
        {"MessageAlerte.jpg", QColor(0x7A, 0x12, 0x12), QColor(0xC8, 0x32, 0x28), QColor(0xFB, 0xE6, 0xE2), true, '!'},
        {"MessageConfirmation.jpg", QColor(0x15, 0x2C, 0x60), QColor(0x2E, 0x5C, 0xB0), QColor(0xE3, 0xEB, 0xFA), true, '?'},
        {"MessageConseil.jpg", QColor(0x1E, 0x55, 0x2A), QColor(0x3C, 0x96, 0x4E), QColor(0xE6, 0xF5, 0xE6), false, '*'},
        {"MessageInformation.jpg", QColor(0x12, 0x4A, 0x60), QColor(0x2A, 0x86, 0xA8), QColor(0xE2, 0xF2, 0xF8), false, 'i'},
    };
    bool ok = true;
    for (const Theme& t : themes)
        ok = ecrire(dessinerFond(t), dossier.filePath(QString::fromLatin1(t.fichier)), "jpg") && ok;

    ok = ecrireBmp8(dessinerGlyphe(2, QColor(0x20, 0xD0, 0x30)), dossier.filePath(QStringLiteral("FeuVert.bmp"))) && ok;
    ok = ecrireBmp8(dessinerGlyphe(0, QColor(0xF0, 0x20, 0x20)), dossier.filePath(QStringLiteral("FeuRouge.bmp"))) && ok;
    ok = ecrireBmp8(dessinerGlyphe(1, QColor(0xFF, 0x98, 0x10)), dossier.filePath(QStringLiteral("FeuOrange.bmp"))) && ok;
    return ok ? 0 : 1;
}
