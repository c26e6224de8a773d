#include <gtest/gtest.h>

#include <QFontInfo>

// The forms' pixel positions assume metric-compatible faces.
TEST(Polices, LesPolicesDesFormesSeResolventEnLiberationSans)
{
    for (const char* nom : {"MS Sans Serif", "Arial"}) {
        QFont police(QString::fromLatin1(nom));
        police.setPixelSize(11);
        EXPECT_EQ(QFontInfo(police).family(), QStringLiteral("Liberation Sans")) << nom;
    }
}
