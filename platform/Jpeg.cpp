#include "platform/Jpeg.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace orvane::platform {

namespace {

constexpr JDIMENSION CoteMaximal = 16384;

// libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back to the decoder, which then frees everything it made.
// Warnings (a truncated stream, corrupt data) are counted, and any warning
// fails the decoding: a half-grey picture is no picture.
struct GestionErreurs {
    jpeg_error_mgr publique;
    std::jmp_buf retour;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void sortieSurErreur(j_common_ptr info)
{
    auto* gestion = reinterpret_cast<GestionErreurs*>(info->err);
    (*info->err->format_message)(info, gestion->message);
    std::longjmp(gestion->retour, 1);
}

extern "C" void messageSurAvertissement(j_common_ptr info, int niveau)
{
    auto* gestion = reinterpret_cast<GestionErreurs*>(info->err);
    if (niveau < 0) {
        if (info->err->num_warnings == 0)
            (*info->err->format_message)(info, gestion->message);
        ++info->err->num_warnings;
    }
}

void signaler(QString* erreur, const QString& texte)
{
    if (erreur != nullptr)
        *erreur = texte;
}

// Kept apart from DecoderJpeg so that no object with a destructor lives
// between setjmp and longjmp.
bool decoder(const unsigned char* octets, unsigned long taille, QImage& sortie, QString* erreur)
{
    jpeg_decompress_struct info;
    GestionErreurs gestion;
    info.err = jpeg_std_error(&gestion.publique);
    gestion.publique.error_exit = sortieSurErreur;
    gestion.publique.emit_message = messageSurAvertissement;
    gestion.message[0] = '\0';

    // Only plain data lives across the jump; the image is made after the
    // header has been read and assigned to the caller only on success.
    QImage* volatile image = nullptr;
    if (setjmp(gestion.retour) != 0) {
        jpeg_destroy_decompress(&info);
        delete image;
        signaler(erreur, QStringLiteral("JPEG illisible : %1").arg(QString::fromLocal8Bit(gestion.message)));
        return false;
    }

    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, octets, taille);
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > CoteMaximal ||
        info.image_height > CoteMaximal) {
        jpeg_destroy_decompress(&info);
        signaler(erreur, QStringLiteral("JPEG de taille refusée : %1 x %2").arg(info.image_width).arg(info.image_height));
        return false;
    }
    info.out_color_space = JCS_EXT_BGRX; // the byte order of a little-endian QImage::Format_RGB32
    jpeg_start_decompress(&info);

    image = new QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                       QImage::Format_RGB32);
    if (image->isNull()) {
        jpeg_destroy_decompress(&info);
        delete image;
        signaler(erreur, QStringLiteral("JPEG : mémoire insuffisante"));
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW ligne = image->scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &ligne, 1);
    }
    jpeg_finish_decompress(&info);
    const long avertissements = gestion.publique.num_warnings;
    jpeg_destroy_decompress(&info);

    if (avertissements > 0) {
        delete image;
        signaler(erreur, QStringLiteral("JPEG endommagé : %1").arg(QString::fromLocal8Bit(gestion.message)));
        return false;
    }
    sortie = *image;
    delete image;
    return true;
}

} // namespace

bool DecoderJpeg(const QByteArray& donnees, QImage& image, QString* erreur)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "JCS_EXT_BGRX matches Format_RGB32 on little-endian machines");
    if (donnees.isEmpty()) {
        signaler(erreur, QStringLiteral("JPEG vide"));
        return false;
    }
    return decoder(reinterpret_cast<const unsigned char*>(donnees.constData()),
                   static_cast<unsigned long>(donnees.size()), image, erreur);
}

bool ChargerJpeg(const QString& chemin, QImage& image, QString* erreur)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly)) {
        signaler(erreur, QStringLiteral("%1 : %2").arg(chemin, fichier.errorString()));
        return false;
    }
    return DecoderJpeg(fichier.readAll(), image, erreur);
}

} // namespace orvane::platform
