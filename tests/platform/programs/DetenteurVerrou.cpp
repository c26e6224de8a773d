// Holds a file the way another program of the network would, for the tests of
// the share locks: DetenteurVerrou <file> <exclusif|partage> <ms>
// Prints "pris" once the file is held (or "occupe", "absent", "pas un fichier",
// "refuse"), holds
// it for <ms> milliseconds, or until a line arrives on its input when <ms> is
// negative, then closes it and ends.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include <QString>

#include "platform/FichierVerrouille.h"

using orvane::platform::FichierVerrouille;

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: DetenteurVerrou <file> <exclusif|partage> <ms>\n");
        return 2;
    }
    const auto partage = std::strcmp(argv[2], "exclusif") == 0 ? FichierVerrouille::Partage::Exclusif
                                                                : FichierVerrouille::Partage::Partage;
    const long duree = std::strtol(argv[3], nullptr, 10);

    FichierVerrouille::Ouverture ouverture = FichierVerrouille::Ouvrir(
        QString::fromLocal8Bit(argv[1]), FichierVerrouille::Acces::LectureEcriture, partage);
    switch (ouverture.resultat) {
    case FichierVerrouille::Resultat::Ouvert: std::puts("pris"); break;
    case FichierVerrouille::Resultat::Occupe: std::puts("occupe"); break;
    case FichierVerrouille::Resultat::Absent: std::puts("absent"); break;
    case FichierVerrouille::Resultat::PasUnFichierOrdinaire: std::puts("pas un fichier"); break;
    case FichierVerrouille::Resultat::Refuse: std::puts("refuse"); break;
    }
    std::fflush(stdout);
    if (!ouverture.fichier)
        return 1;

    if (duree < 0) {
        std::string ligne;
        std::getline(std::cin, ligne);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(duree));
    }
    return 0;
}
