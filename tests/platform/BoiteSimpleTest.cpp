#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/BoiteSimple.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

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
};

// Shows the text in the real box and closes the box once it is up; a
// watchdog fails the test instead of hanging.
BoiteVue MontrerEtFermer(const QString& texte)
{
    BoiteVue vue;
    QTimer::singleShot(0, [&vue] {
        if (auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            vue = {true, boite->text(), boite->textFormat(), boite->windowTitle()};
            boite->accept();
        }
    });
    QTimer garde;
    garde.setSingleShot(true);
    QObject::connect(&garde, &QTimer::timeout, [] {
        ADD_FAILURE() << "the message box stayed open";
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    garde.start(5000);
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
