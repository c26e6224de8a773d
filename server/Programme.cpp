/*
 * Runs the server process as a single copy. It names the application, installs the version
 * callback and the registry key, and takes its working directory from the executable path. It then
 * starts the network layer over the fixed control file. On failure it writes an operator message
 * and returns an error code. On success it builds the welcome screen, the entry form and the pick
 * list, publishes them through global pointers, and runs a local event loop until the welcome
 * screen closes. It clears those pointers before the windows are destroyed.
 */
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

#include <QEventLoop>

#include <csignal>
#include <cstdlib>
#include <memory>

namespace orvane {

QString RepertoireServeur;

QString MessageEchecReseau(TypeEchecReseau Echec, const QString& FichierControle, const QString& Cause)
{
    const QString Fichier = TexteEchecFichier(Echec, FichierControle, Cause);
    // These two causes show only the file's own text, with no installation line in front of it.
    if (Echec == TypeEchecReseau::Endommage || Echec == TypeEchecReseau::Occupe)
        return Fichier;
    const QString Installation = QStringLiteral("Orvane n'est pas installé correctement !");
    // An empty file text leaves the installation line alone, with no trailing newline.
    return Fichier.isEmpty() ? Installation : Installation + QLatin1Char('\n') + Fichier;
}

void PreparerProcessus()
{
    std::signal(SIGXFSZ, SIG_IGN);
    const auto Vide = [](const char* Variable) {
        const char* Valeur = std::getenv(Variable);
        return Valeur == nullptr || *Valeur == '\0';
    };
    // A variable set to an empty string counts as unset, so DISPLAY="" still falls back to
    // offscreen.
    if (Vide("DISPLAY") && Vide("WAYLAND_DISPLAY") && Vide("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

QString RepertoireDeLExecutable(const QString& CheminExecutable)
{
    const qsizetype Separateur = CheminExecutable.lastIndexOf(QLatin1Char('/'));
    // A bare name with no slash gives "", the same as "/srv" does.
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
    // The about box calls this callback to fill its name and version.
    SurVersionServeur = VersionServeur;
    InitRegistre(VersionProduit);
    RepertoireServeur = RepertoireDeLExecutable(CheminExecutable);

    if (!LancerReseau(true, RepertoireServeur, QString::fromLatin1(NomFichierControle), LireMotDePasseDefaut())) {
        const QString Message = MessageEchecReseau(EchecReseau, NomFichierReseau,
                                                   CauseEchecReseau(EchecReseau, ErreurReseau, NomFichierReseau));
        // Standard error keeps it for whoever started the server; the run
        // ends after it: nobody to answer the box means nothing to wait for.
        platform::MessageSurErreurStandard(NomApplication, Message);
        if (platform::OperateurPresent())
            AfficherMessage(true, Message, QString(), tmAlerte, {bmOK});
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
    // A local loop rather than the application's: it returns as soon as the welcome screen emits
    // Fermee.
    QEventLoop Boucle;
    QObject::connect(Ecran.get(), &TEcranAccueil::Fermee, &Boucle, &QEventLoop::quit);
    Ecran->show();
    Boucle.exec();
    // Cleared before the unique_ptrs leave scope, so no global points at a destroyed window.
    // Destruction then runs in reverse order: pick list, form, then screen.
    SrvFicheSelection = nullptr;
    FicheSaisies = nullptr;
    EcranAccueil = nullptr;
    return SortieNormale;
}

} // namespace orvane
