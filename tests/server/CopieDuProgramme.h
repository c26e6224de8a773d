#pragma once

// The fixture of the tests that run the real program: the built executable
// copied into a scratch directory (its directory is where it keeps the
// control file), and the processes a test starts beside it (a display,
// workstations, a second copy), which end with the test.

#include "connections/NetCtrls.h"
#include "platform/FichierVerrouille.h"
#include "support/ProcessusDeTest.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <utility>

#ifndef ORVANE_SERVER_BINARY
#error "the end-to-end suites need the program: ORVANE_SERVER_BINARY"
#endif

namespace orvane::test {

// The program copied into a scratch directory, and the processes a test
// starts beside it, which end with the test.
class CopieDuProgramme : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dossier.isValid());
        Programme = Dossier.filePath(QStringLiteral("ServeurOrvane"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_SERVER_BINARY), Programme));
        QFile(Programme).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ControlFile = Dossier.filePath(QStringLiteral("Orvane.Aut"));
        // The instance marker lives in the user's runtime directory: one of
        // the test's own, so that no other copy on this machine counts.
        Runtime = Dossier.filePath(QStringLiteral("run"));
        ASSERT_TRUE(QDir().mkpath(Runtime));
        ::chmod(QFile::encodeName(Runtime).constData(), 0700);
    }

    void TearDown() override { Processus.Terminer(HasFailure()); }

    QProcess* Lancer(const QString& Chemin, const QStringList& Arguments, const QProcessEnvironment& Env,
                     QProcess::ProcessChannelMode Canaux = QProcess::SeparateChannels,
                     std::function<void()> Enfant = {})
    {
        return Processus.Lancer(Chemin, Arguments, Env, Canaux, std::move(Enfant));
    }

    // A workstation is another machine: registry hives of its own, no
    // display needed.
    QProcessEnvironment EnvPoste() const
    {
        QProcessEnvironment E = QProcessEnvironment::systemEnvironment();
        E.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        E.insert(QStringLiteral("ORVANE_REGISTRY_MACHINE"), Dossier.filePath(QStringLiteral("poste-machine.ini")));
        E.insert(QStringLiteral("ORVANE_REGISTRY_USER"), Dossier.filePath(QStringLiteral("poste-user.ini")));
        return E;
    }

    QProcess* LancerPoste(const QStringList& Arguments)
    {
        return Lancer(QStringLiteral(ORVANE_TEST_PROGRAMS "/PosteReseau"),
                      QStringList{QStringLiteral("--dir"), Dossier.path()} + Arguments, EnvPoste());
    }

    // Waits for a line of a process's output that starts with Debut.
    static QString AttendreLigne(QProcess* P, const QString& Debut, int Ms)
    {
        QDeadlineTimer Limite(Ms);
        QString Lu;
        while (!Limite.hasExpired()) {
            P->waitForReadyRead(100);
            Lu += QString::fromUtf8(P->readAllStandardOutput());
            for (const QString& Ligne : Lu.split(QLatin1Char('\n')))
                if (Ligne.startsWith(Debut))
                    return Ligne.trimmed();
            if (P->state() == QProcess::NotRunning && P->bytesAvailable() == 0)
                break;
        }
        return {};
    }

    template <typename Condition>
    static bool Attendre(Condition C, int Ms)
    {
        QDeadlineTimer Limite(Ms);
        while (!C()) {
            if (Limite.hasExpired())
                return false;
            QThread::msleep(100);
        }
        return true;
    }

    // The server's environment: the scratch runtime directory and registry
    // hives of its own.
    QProcessEnvironment EnvServeur() const
    {
        QProcessEnvironment E = QProcessEnvironment::systemEnvironment();
        E.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime);
        E.insert(QStringLiteral("ORVANE_REGISTRY_MACHINE"), Dossier.filePath(QStringLiteral("serveur-machine.ini")));
        E.insert(QStringLiteral("ORVANE_REGISTRY_USER"), Dossier.filePath(QStringLiteral("serveur-user.ini")));
        return E;
    }

    QByteArray LireControle() const
    {
        QFile F(ControlFile);
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    }

    // The control file's bytes, read as the programs read it: under its
    // lock, so that no write is seen half done; empty when the lock stayed
    // held for Ms.
    QByteArray LireSousVerrou(int Ms = 5000) const
    {
        QByteArray Octets;
        Attendre(
            [&] {
                auto O = platform::FichierVerrouille::Ouvrir(ControlFile, platform::FichierVerrouille::Acces::Lecture,
                                                             platform::FichierVerrouille::Partage::Exclusif);
                if (O.resultat != platform::FichierVerrouille::Resultat::Ouvert)
                    return false;
                Octets.resize(static_cast<qsizetype>(O.fichier->Taille()));
                return O.fichier->Lire(Octets.data(), Octets.size()) == Octets.size();
            },
            Ms);
        return Octets;
    }

    void EcrireControle(const QByteArray& Octets) const
    {
        QFile F(ControlFile);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(F.write(Octets), Octets.size());
    }

    // A control file without records, held by a workstation for longer than
    // the server waits for it; its bytes.
    QByteArray TenirUnFichierSansEnregistrement()
    {
        TypeEntete Entete{2, 2, 0, 0, 3, {}};
        EcrireControle(QByteArray(reinterpret_cast<const char*>(&Entete), sizeof Entete));
        QProcess* Verrou = LancerPoste({QStringLiteral("--tenir"), QStringLiteral("60000")});
        EXPECT_FALSE(AttendreLigne(Verrou, QStringLiteral("verrou"), 20000).isEmpty());
        return LireControle();
    }

    // A display of its own: Affichage names it.
    void DemarrerXvfb()
    {
        Affichage = test::DemarrerXvfb(Processus);
        ASSERT_FALSE(Affichage.isEmpty());
    }

    QTemporaryDir Dossier;
    QString Programme;
    QString ControlFile;
    QString Runtime;
    QString Affichage;
    ProcessusDeTest Processus;
};


} // namespace orvane::test
