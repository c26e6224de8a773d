#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/BoiteSimple.h"
#include "support/Attente.h"
#include "support/Modale.h"

#include <QMessageBox>

using namespace orvane::platform;

TEST(BoiteSimple, LaFonctionRemplaceeRecoitLeTexte)
{
    QStringList recus;
    RemplacerBoiteSimple([&recus](const QString& t) { recus << t; });
    MontrerMessage(QStringLiteral("Utilisateur non existant."));
    const FonctionBoiteSimple enregistreur = RemplacerBoiteSimple({});
    EXPECT_EQ(recus, QStringList{QStringLiteral("Utilisateur non existant.")});
    EXPECT_TRUE(static_cast<bool>(enregistreur));
}

namespace {

struct BoiteVue {
    bool montree = false;
    QString texte;
    Qt::TextFormat format = Qt::AutoText;
    QString titre;
    // Minimised by a window manager, it came back.
    bool revenue = false;
};

// Shows the text in the real box and closes the box once it is up, after
// minimising it as a window manager may when asked; under a watchdog.
BoiteVue MontrerEtFermer(const QString& texte, bool minimiser = false)
{
    BoiteVue vue;
    const orvane::test::RepondeurModal repondeur(
        "the message box", QMessageBox::staticMetaObject, [&vue, minimiser](QWidget* fenetre) {
            auto* boite = static_cast<QMessageBox*>(fenetre);
            vue = {true, boite->text(), boite->textFormat(), boite->windowTitle(), false};
            if (minimiser) {
                boite->setWindowState(Qt::WindowMinimized);
                vue.revenue = orvane::test::Attendre(
                    [boite] { return boite->windowState() == Qt::WindowNoState && boite->isVisible(); });
            }
            boite->accept();
        });
    MontrerMessage(texte);
    return vue;
}

} // namespace

// The class library's box: the application title as its caption, not the
// executable's name as it stands.
TEST(BoiteSimple, LaLegendeEstLeTitreDeLApplication)
{
    const BoiteVue vue = MontrerEtFermer(QStringLiteral("Utilisateur non existant."));
    EXPECT_EQ(vue.titre.toStdString(), TitreApplication().toStdString());
    EXPECT_NE(vue.titre.toStdString(), QCoreApplication::applicationName().toStdString());
}

// Nobody may leave the program blocked behind a box out of sight.
TEST(BoiteSimple, MinimiseeElleRevient)
{
    EXPECT_TRUE(MontrerEtFermer(QStringLiteral("Mot de passe incorrect."), true).revenue);
}

TEST(BoiteSimple, LaBoiteQtMontreLeTexteTelQuel)
{
    const BoiteVue vue = MontrerEtFermer(QStringLiteral("<b>Mot de passe</b> incorrect."));
    EXPECT_TRUE(vue.montree);
    EXPECT_EQ(vue.texte, QStringLiteral("<b>Mot de passe</b> incorrect."));
    EXPECT_EQ(vue.format, Qt::PlainText);
}

// Where nobody can answer it, the box's text also goes to standard error;
// the box is still shown.
TEST(BoiteSimple, SansOperateurLeTexteVaAussiSurLErreurStandard)
{
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        const FonctionOperateurPresent suites = RemplacerOperateurPresent([present] { return present; });
        testing::internal::CaptureStderr();
        const BoiteVue vue = MontrerEtFermer(QStringLiteral("Mot de passe incorrect."));
        const std::string sortie = testing::internal::GetCapturedStderr();
        RemplacerOperateurPresent(suites);
        EXPECT_TRUE(vue.montree);
        // Qt's own warnings may follow.
        const std::string ligne = QCoreApplication::applicationName().toStdString() + ": Mot de passe incorrect.\n";
        EXPECT_EQ(sortie.find(ligne), present ? std::string::npos : 0) << sortie;
    }
}
