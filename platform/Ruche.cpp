#include "platform/Ruche.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringDecoder>
#include <QStringList>
#include <QStringTokenizer>

namespace orvane::platform::Ruche {

namespace {

QString RepertoireConfigurationSysteme()
{
    const QStringList repertoires = qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts);
    for (const QString& repertoire : repertoires) {
        if (QDir::isAbsolutePath(repertoire))
            return repertoire;
    }
    return QStringLiteral("/etc/xdg");
}

QString RepertoireConfigurationUtilisateur()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

// Registry names may hold characters that QSettings gives a meaning to ('/'
// separates groups, '\' is folded into '/'), and the registry's unnamed value
// has an empty name, which QSettings cannot store. Those are written as %XX,
// '%' itself included, and the unnamed value as "@" ('@' in a name is %40).
QString EncoderNom(const QString& nom)
{
    if (nom.isEmpty())
        return QStringLiteral("@");
    QString encode;
    encode.reserve(nom.size());
    for (const QChar c : nom) {
        switch (c.unicode()) {
        case u'%': encode += QStringLiteral("%25"); break;
        case u'/': encode += QStringLiteral("%2F"); break;
        case u'\\': encode += QStringLiteral("%5C"); break;
        case u'@': encode += QStringLiteral("%40"); break;
        default: encode += c;
        }
    }
    return encode;
}

// A key path "A\B\C" as its components; empty components (doubled or outer
// backslashes) name nothing and are dropped.
QStringList Composantes(const QString& chemin)
{
    QStringList composantes;
    for (const QString& partie : chemin.split(u'\\', Qt::SkipEmptyParts))
        composantes << EncoderNom(partie);
    return composantes;
}

// The registry ignores letter case in key and value names; an existing entry
// keeps the spelling it was made with.
QString Trouver(const QStringList& existants, const QString& nom)
{
    if (existants.contains(nom))
        return nom;
    for (const QString& existant : existants) {
        if (existant.compare(nom, Qt::CaseInsensitive) == 0)
            return existant;
    }
    return {};
}

// QSettings reads whatever it is given and keeps what it understood; saving
// would then replace a file it did not understand (a damaged hive, some other
// file named by mistake) with our one value. Its own format error is no guard
// either: it is reported only by the first parse of a file in the process,
// later instances being served from its cache. So the hive is checked here:
// text, and every line a section, an entry or a comment.
bool Illisible(const QSettings& ruche)
{
    if (ruche.status() != QSettings::NoError)
        return true;
    QFile fichier(ruche.fileName());
    if (!fichier.exists())
        return false;
    if (!fichier.open(QIODevice::ReadOnly))
        return true;
    const QByteArray contenu = fichier.readAll();
    if (contenu.contains('\0'))
        return true;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texte = utf8.decode(contenu);
    if (utf8.hasError())
        return true;
    for (QStringView ligne : QStringTokenizer(texte, u'\n')) {
        ligne = ligne.trimmed();
        if (ligne.isEmpty() || ligne.startsWith(u';') || ligne.startsWith(u'#'))
            continue;
        if (ligne.startsWith(u'[') ? !ligne.endsWith(u']') : !ligne.contains(u'='))
            return true;
    }
    return false;
}

} // namespace

QString Emplacement(Racine racine)
{
    const char* variable = racine == Racine::Machine ? "ORVANE_REGISTRY_MACHINE" : "ORVANE_REGISTRY_USER";
    const QString fixe = qEnvironmentVariable(variable);
    if (!fixe.isEmpty())
        return fixe;
    const QString repertoire =
        racine == Racine::Machine ? RepertoireConfigurationSysteme() : RepertoireConfigurationUtilisateur();
    return repertoire + QStringLiteral("/orvane/registre.ini");
}

Resultat Ecrire(Racine racine, const QString& chemin, const QString& nom, const QString& valeur)
{
    QSettings ruche(Emplacement(racine), QSettings::IniFormat);
    if (Illisible(ruche))
        return Resultat::RucheIllisible;

    for (const QString& composante : Composantes(chemin)) {
        const QString existante = Trouver(ruche.childGroups(), composante);
        ruche.beginGroup(existante.isEmpty() ? composante : existante);
    }
    const QString cle = EncoderNom(nom);
    const QString existante = Trouver(ruche.childKeys(), cle);
    ruche.setValue(existante.isEmpty() ? cle : existante, valeur);

    // Saved through a temporary file renamed over the hive, so a failed save
    // leaves the old hive whole; status() is the only report of it.
    ruche.setAtomicSyncRequired(true);
    ruche.sync();
    return ruche.status() == QSettings::NoError ? Resultat::Ok : Resultat::EcritureImpossible;
}

Resultat Lire(Racine racine, const QString& chemin, const QString& nom, QString& valeur)
{
    valeur.clear();
    QSettings ruche(Emplacement(racine), QSettings::IniFormat);
    if (Illisible(ruche))
        return Resultat::RucheIllisible;

    for (const QString& composante : Composantes(chemin)) {
        const QString existante = Trouver(ruche.childGroups(), composante);
        if (existante.isEmpty())
            return Resultat::CleAbsente;
        ruche.beginGroup(existante);
    }
    const QString cle = Trouver(ruche.childKeys(), EncoderNom(nom));
    if (cle.isEmpty())
        return Resultat::ValeurAbsente;

    // A hand-edited hive may hold lists ("a, b"), byte arrays or variants.
    const QVariant lue = ruche.value(cle);
    if (lue.typeId() != QMetaType::QString)
        return Resultat::PasUneChaine;
    valeur = lue.toString();
    return Resultat::Ok;
}

} // namespace orvane::platform::Ruche
