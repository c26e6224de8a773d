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

TEST(BoiteSimple, LaBoiteQtMontreLeTexteTelQuel)
{
    QString montre;
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(boite, nullptr);
        montre = boite->text();
        format = boite->textFormat();
        boite->accept();
    });
    QTimer garde;
    garde.setSingleShot(true);
    QObject::connect(&garde, &QTimer::timeout, [] {
        ADD_FAILURE() << "the message box stayed open";
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    garde.start(5000);
    MontrerMessage(QStringLiteral("<b>Mot de passe</b> incorrect."));
    EXPECT_EQ(montre, QStringLiteral("<b>Mot de passe</b> incorrect."));
    EXPECT_EQ(format, Qt::PlainText);
}

// Where nobody can answer it, the box's text also goes to standard error;
// the box is still shown.
TEST(BoiteSimple, SansOperateurLeTexteVaAussiSurLErreurStandard)
{
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        const FonctionOperateurPresent suites = RemplacerOperateurPresent([present] { return present; });
        bool montree = false;
        QTimer::singleShot(0, [&] {
            if (auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                montree = true;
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
        testing::internal::CaptureStderr();
        MontrerMessage(QStringLiteral("Mot de passe incorrect."));
        const std::string sortie = testing::internal::GetCapturedStderr();
        RemplacerOperateurPresent(suites);
        EXPECT_TRUE(montree);
        // Qt's own warnings may follow.
        const std::string ligne = QCoreApplication::applicationName().toStdString() + ": Mot de passe incorrect.\n";
        EXPECT_EQ(sortie.find(ligne), present ? std::string::npos : 0) << sortie;
    }
}
