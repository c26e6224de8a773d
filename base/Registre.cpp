/*
 * Holds the program's single TRegistre and the product key built by InitRegistre; the Registration
 * functions append "Registration" to that key and do nothing until the object exists.
 */
#include "base/Registre.h"

namespace orvane {

std::unique_ptr<TRegistre> ObjetRegistre;
QString CleProduit;

namespace {

QString CleRegistration() { return CleProduit + QStringLiteral("Registration"); }

} // namespace

void InitRegistre(TypeRemplirVersion RemplirVersion)
{
    ObjetRegistre = std::make_unique<TRegistre>();
    TypeVersion version;
    // Without RemplirVersion the key is built from the values a new TypeVersion starts with; with
    // Nom X, version 3 and sous-version 2 it ends in X\3.2\.
    if (RemplirVersion)
        RemplirVersion(version);
    CleProduit = QStringLiteral("Software\\Kestrova\\") + version.Nom + u'\\' + QString::number(version.NumeroVersion)
                 + u'.' + QString::number(version.SousVersion) + u'\\';
}

void EcrireRegistration(const QString& Nom, const QString& Valeur)
{
    if (!ObjetRegistre)
        return;
    ObjetRegistre->EcrireValeurMachine(CleRegistration(), Nom, Valeur);
}

void LireRegistration(const QString& Nom, QString& Valeur)
{
    Valeur.clear();
    if (!ObjetRegistre)
        return;
    ObjetRegistre->LireValeurMachine(CleRegistration(), Nom, Valeur);
    // An empty machine value counts as absent, so the user root is tried for it as well.
    if (Valeur.isEmpty())
        ObjetRegistre->LireValeurUtilisateur(CleRegistration(), Nom, Valeur);
}

void ReinitialiserRegistre()
{
    ObjetRegistre.reset();
    CleProduit.clear();
}

} // namespace orvane
