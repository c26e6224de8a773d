/*
 * MontrerMessage runs a replaceable function held in a function-local static; by default it shows
 * a modal QMessageBox over the active window. RemplacerBoiteSimple swaps that function and returns
 * the old one.
 */
#include "platform/BoiteSimple.h"

#include "platform/Application.h"
#include "platform/Formes.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace orvane::platform {

namespace {

void boiteQt(const QString& texte)
{
    // The text is written to standard error before the box opens, since exec blocks.
    if (!OperateurPresent())
        MessageSurErreurStandard(QCoreApplication::applicationName(), texte);
    QMessageBox boite(QMessageBox::NoIcon, TitreApplication(), texte, QMessageBox::Ok, QApplication::activeWindow());
    // The text is shown as given, never read as markup.
    boite.setTextFormat(Qt::PlainText);
    GarderEtatNormal(&boite);
    boite.exec();
}

FonctionBoiteSimple& fonctionCourante()
{
    static FonctionBoiteSimple fonction = boiteQt;
    return fonction;
}

} // namespace

void MontrerMessage(const QString& texte)
{
    fonctionCourante()(texte);
}

FonctionBoiteSimple RemplacerBoiteSimple(FonctionBoiteSimple fonction)
{
    FonctionBoiteSimple precedente = std::move(fonctionCourante());
    // An empty function puts boiteQt back, so MontrerMessage always has something to call.
    fonctionCourante() = fonction ? std::move(fonction) : FonctionBoiteSimple(boiteQt);
    return precedente;
}

} // namespace orvane::platform
