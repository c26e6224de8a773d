#include "platform/Jpeg.h"

namespace orvane::platform {

bool DecoderJpeg(const QByteArray&, QImage&, QString* erreur)
{
    if (erreur)
        *erreur = QStringLiteral("not yet");
    return false;
}

bool ChargerJpeg(const QString&, QImage&, QString* erreur)
{
    if (erreur)
        *erreur = QStringLiteral("not yet");
    return false;
}

} // namespace orvane::platform
