#include <gtest/gtest.h>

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
