#include "base/Outils.h"

#include <filesystem>
#include <system_error>

#include <QFile>

#include "platform/MarqueurInstance.h"

namespace orvane {

namespace {

bool Blanc(QChar c) { return c == u' ' || c == u'\t'; }

} // namespace

bool DejaLance()
{
    return platform::PrendreMarqueurInstance(TitreApplication()) == platform::EtatMarqueur::DejaLance;
}

void SupprimerBlancsGauche(QString& S)
{
    qsizetype debut = 0;
    while (debut < S.size() && Blanc(S.at(debut)))
        ++debut;
    S.remove(0, debut);
}

void SupprimerBlancsDroite(QString& S)
{
    qsizetype fin = S.size();
    while (fin > 0 && Blanc(S.at(fin - 1)))
        --fin;
    S.truncate(fin);
}

bool CheminExiste(const QString& Chemin)
{
    const qsizetype separateur = Chemin.lastIndexOf(u'/');
    const QString nom = Chemin.mid(separateur + 1);
    if (nom.isEmpty())
        return true;
    // Hidden entries do not count, as on the system this rule comes from.
    if (nom.startsWith(u'.') && nom != QStringLiteral(".") && nom != QStringLiteral(".."))
        return false;

    // Only the last component is looked up in its directory; the names are
    // compared exactly, as this file system compares them.
    const QString repertoire = separateur < 0 ? QStringLiteral(".") : Chemin.left(separateur + 1);
    const std::filesystem::path dossier(QFile::encodeName(repertoire).toStdString());
    std::error_code erreur;
    if (!std::filesystem::is_directory(dossier, erreur))
        return false;
    if (nom == QStringLiteral(".") || nom == QStringLiteral(".."))
        return true;
    const std::string cherche = QFile::encodeName(nom).toStdString();
    std::filesystem::directory_iterator entree(dossier, erreur);
    for (; !erreur && entree != std::filesystem::directory_iterator(); entree.increment(erreur)) {
        if (entree->path().filename().native() == cherche)
            return true;
    }
    return false;
}

void Traduction(const QString& Cle, const QString& TexteParDefaut, QString& Resultat)
{
    Q_UNUSED(Cle);
    Resultat = TexteParDefaut;
}

} // namespace orvane
