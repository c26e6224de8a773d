#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace orvane::platform {

// Decodes a JPEG picture with libjpeg into a 32-bit opaque image.
// A corrupt, truncated or over-large stream (more than 16384 pixels on a
// side) gives false, the reason in *erreur, and leaves image untouched.
bool DecoderJpeg(const QByteArray& donnees, QImage& image, QString* erreur = nullptr);
// The same from a file or a resource path (":/MessageAlerte.jpg").
bool ChargerJpeg(const QString& chemin, QImage& image, QString* erreur = nullptr);

} // namespace orvane::platform
