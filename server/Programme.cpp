#include "server/Programme.h"

#include "base/Outils.h"
#include "base/Registre.h"
#include "components/FicSaisi.h"
#include "components/VCLDialogue.h"
#include "connections/NetCtrls.h"
#include "connections/Netuser.h"
#include "platform/Application.h"
#include "server/EcrServr.h"
#include "server/Identites.h"
#include "server/SrvSelec.h"

#include <QDir>
#include <QEventLoop>

#include <memory>

namespace orvane {

QString RepertoireServeur;

QString MessageEchecReseau(TypeEchecReseau Echec, const QString& FichierControle)
{
    const QString Fichier = QStringLiteral("Le fichier de contrôle « ") + QDir::toNativeSeparators(FichierControle) +
                            QStringLiteral(" »");
    switch (Echec) {
    case TypeEchecReseau::Endommage:
        return Fichier + QStringLiteral(" est endommagé : son en-tête annonce plus d'enregistrements qu'il n'en "
                                        "contient.");
    case TypeEchecReseau::Occupe:
        return Fichier + QStringLiteral(" est occupé par un autre programme.");
    case TypeEchecReseau::Aucun:
    case TypeEchecReseau::Installation:
        break;
    }
    return QStringLiteral("Orvane n'est pas installé correctement !");
}

QString RepertoireDeLExecutable(const QString& CheminExecutable)
{
    const qsizetype Separateur = CheminExecutable.lastIndexOf(QLatin1Char('/'));
    return Separateur < 0 ? QString() : CheminExecutable.left(Separateur);
}

int ExecuterProgramme(const QString& CheminExecutable)
{
    if (DejaLance())
        return SortieNormale;
    return ServirCommeSeuleCopie(CheminExecutable);
}

int ServirCommeSeuleCopie(const QString& CheminExecutable)
{
    NomApplication = QStringLiteral("ServeurOrvane");
    SurVersionServeur = VersionServeur;
    InitRegistre(VersionProduit);
    RepertoireServeur = RepertoireDeLExecutable(CheminExecutable);

    if (!LancerReseau(true, RepertoireServeur, QString::fromLatin1(NomFichierControle), LireMotDePasseDefaut())) {
        const QString Message = MessageEchecReseau(EchecReseau, NomFichierReseau);
        // The run ends after this message: nobody to answer it means
        // nothing to wait for.
        if (platform::OperateurPresent())
            AfficherMessage(true, Message, QString(), tmAlerte, {bmOK});
        else
            platform::MessageSurErreurStandard(NomApplication, Message);
        return SortieEchecReseau;
    }

    auto Ecran = std::make_unique<TEcranAccueil>();
    EcranAccueil = Ecran.get();
    auto Saisies = std::make_unique<TFicheSaisies>();
    FicheSaisies = Saisies.get();
    // The pick list is made once and stays hidden until the administration
    // uses it.
    auto Selection = std::make_unique<TSrvFicheSelection>();
    SrvFicheSelection = Selection.get();
    QEventLoop Boucle;
    QObject::connect(Ecran.get(), &TEcranAccueil::Fermee, &Boucle, &QEventLoop::quit);
    Ecran->show();
    Boucle.exec();
    SrvFicheSelection = nullptr;
    FicheSaisies = nullptr;
    EcranAccueil = nullptr;
    return SortieNormale;
}

} // namespace orvane
