// Draws the three pictures of a row list's creation row and writes them as
// BMP files into the directory given as the only argument (resources/):
//   CREATIONGAUCHE.bmp  8 x 14, a navy triangle pointing right (left end of the row)
//   CREATIONDROITE.bmp  8 x 14, the same triangle pointing left (right end of the row)
//   CREATIONPLUS.bmp   18 x 13, a green sheet with a white plus sign outlined in black
// The background is silver ($C0C0C0), the colour the list takes as transparent.
// Run it again only to change the pictures; the files are committed.

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

namespace {

const QColor Argent(0xC0, 0xC0, 0xC0);
const QColor Marine(0x00, 0x00, 0x80);
const QColor Vert(0x00, 0x80, 0x00);
const QColor Noir(0x00, 0x00, 0x00);
const QColor Blanc(0xFF, 0xFF, 0xFF);

QImage ImageVide(int largeur, int hauteur)
{
    QImage image(largeur, hauteur, QImage::Format_RGB32);
    image.fill(Argent);
    return image;
}

// Column x of the triangle covers rows x .. 13 - x: a base 10 pixels high at
// x = 2 narrowing to a 2-pixel tip at x = 6, centred in the 14 rows.
QImage TriangleVersLaDroite()
{
    QImage image = ImageVide(8, 14);
    for (int x = 2; x <= 6; ++x)
        for (int y = x; y <= 13 - x; ++y)
            image.setPixelColor(x, y, Marine);
    return image;
}

QImage Plus()
{
    QImage image = ImageVide(18, 13);

    // The sheet: a black outline, green inside, its top right corner folded
    // down along the diagonal, the flap drawn as a small black square.
    const int droite = 10, bas = 12, pli = 3;
    for (int y = 0; y <= bas; ++y) {
        for (int x = 0; x <= droite; ++x) {
            const int k = x - (droite - pli);
            if (k > y)
                continue;
            const bool trait = x == 0 || x == droite || y == 0 || y == bas || k == y
                               || (k == 0 && y <= pli) || (y == pli && k >= 0);
            image.setPixelColor(x, y, trait ? Noir : Vert);
        }
    }

    // The plus sign: two-pixel white arms, then every pixel touching the
    // white one gets the black outline.
    auto blanc = [](int x, int y) {
        const bool vertical = (x == 13 || x == 14) && y >= 6 && y <= 11;
        const bool horizontal = (y == 8 || y == 9) && x >= 11 && x <= 16;
        return vertical || horizontal;
    };
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (blanc(x, y)) {
                image.setPixelColor(x, y, Blanc);
                continue;
            }
            bool voisin = false;
            for (int dy = -1; dy <= 1 && !voisin; ++dy)
                for (int dx = -1; dx <= 1 && !voisin; ++dx)
                    voisin = blanc(x + dx, y + dy);
            if (voisin)
                image.setPixelColor(x, y, Noir);
        }
    }
    return image;
}

bool Ecrire(const QImage& image, const QDir& dossier, const char* nom)
{
    const QString chemin = dossier.filePath(QString::fromLatin1(nom));
    if (image.save(chemin, "BMP"))
        return true;
    std::fprintf(stderr, "impossible d'écrire %s\n", qPrintable(chemin));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage : %s <dossier des ressources>\n", argv[0]);
        return 2;
    }
    const QDir dossier(QString::fromLocal8Bit(argv[1]));
    const QImage gauche = TriangleVersLaDroite();
    const bool ok = Ecrire(gauche, dossier, "CREATIONGAUCHE.bmp")
                    && Ecrire(gauche.mirrored(true, false), dossier, "CREATIONDROITE.bmp")
                    && Ecrire(Plus(), dossier, "CREATIONPLUS.bmp");
    return ok ? 0 : 1;
}
