#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>

#include "platform/Application.h"

// The forms' pixel positions assume metric-compatible faces.
TEST(Polices, LesPolicesDesFormesSeResolventEnLiberationSans)
{
    for (const char* nom : {"MS Sans Serif", "Arial"}) {
        QFont police(QString::fromLatin1(nom));
        police.setPixelSize(11);
        EXPECT_EQ(QFontInfo(police).family(), QStringLiteral("Liberation Sans")) << nom;
    }
}

// Nobody answers a box on the platform the suites and a headless server run
// on; the suites themselves stand in for an operator.
TEST(Operateur, PersonneNeRepondSurLaPlateformeSansEcran)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen")) << "the suites run offscreen";
    EXPECT_TRUE(orvane::platform::OperateurPresent()) << "the suites' own answer";
    const orvane::platform::FonctionOperateurPresent suites = orvane::platform::RemplacerOperateurPresent({});
    EXPECT_FALSE(orvane::platform::OperateurPresent());
    orvane::platform::RemplacerOperateurPresent(suites);
    EXPECT_TRUE(orvane::platform::OperateurPresent());
}

TEST(Operateur, UnMessageSurLErreurStandardTientEnUneLigne)
{
    testing::internal::CaptureStderr();
    orvane::platform::MessageSurErreurStandard(QStringLiteral("ServeurOrvane"),
                                               QStringLiteral("Le fichier de contrôle est occupé."));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ServeurOrvane: Le fichier de contrôle est occupé.\n");
}
