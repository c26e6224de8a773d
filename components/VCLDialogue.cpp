#include "components/VCLDialogue.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace orvane {

QString NomApplication = QFileInfo(QCoreApplication::applicationFilePath()).fileName();

int RegleResultat(int r, TZokMsgButtons Boutons)
{
    if (r == platform::mrCancel && !Boutons.Contient(bmAnnuler)) {
        if (Boutons.Contient(bmNon))
            return platform::mrNo;
        if (Boutons.Contient(bmOK))
            return platform::mrOk;
        if (Boutons.Contient(bmOui))
            return platform::mrYes;
    }
    return r;
}

int AfficherMessage(bool Afficher, const QString&, const QString&, TZokMsgType, TZokMsgButtons Boutons,
                    const platform::TNotifyEvent&, const platform::TNotifyEvent&, int)
{
    if (!Afficher)
        return Boutons.Contient(bmOK) ? platform::mrOk : platform::mrYes;
    return RegleResultat(platform::mrCancel, Boutons);
}

} // namespace orvane
