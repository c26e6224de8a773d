#include "platform/MarqueurInstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

namespace orvane::platform {

std::function<void(RetourFenetre)> SurDemandeServie;

namespace {

constexpr QByteArrayView Demande = "ramener\n";
constexpr QByteArrayView Reponse = "fait\n";

// A later copy waits this long for the first one, then ends all the same:
// a first copy busy in a long operation must not keep it alive.
constexpr int AttenteReponseMs = 2000;

// sun_path holds 108 bytes; the runtime directory takes its share.
constexpr qsizetype LongueurNomMaximale = 64;

// Held by the first copy for its whole run: the lock file is the marker, the
// server the way in for later copies. A child of the application object, so
// that it goes (and the lock file with it) before the application does.
class Marqueur : public QObject {
public:
    Marqueur(const QString& cheminVerrou, QObject* parent) : QObject(parent), verrou_(cheminVerrou) {}

    QLockFile& Verrou() { return verrou_; }

    bool Ecouter(const QString& cheminSocket)
    {
        // The lock is ours, so no copy runs: a socket file still there was
        // left by a copy that died, and would make listen() fail.
        QLocalServer::removeServer(cheminSocket);
        serveur_.setSocketOptions(QLocalServer::UserAccessOption);
        if (!serveur_.listen(cheminSocket))
            return false;
        connect(&serveur_, &QLocalServer::newConnection, this, &Marqueur::Accepter);
        return true;
    }

private:
    void Accepter()
    {
        while (QLocalSocket* socket = serveur_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Lire(socket); });
        }
    }

    void Lire(QLocalSocket* socket)
    {
        if (!socket->canReadLine()) {
            // Anything longer than the one request we know is not a request.
            if (socket->bytesAvailable() > Demande.size())
                socket->abort();
            return;
        }
        const QByteArray ligne = socket->readLine(Demande.size() + 1);
        if (ligne != Demande) {
            socket->abort();
            return;
        }
        const RetourFenetre retour = RamenerApplication();
        socket->write(Reponse.data(), Reponse.size());
        socket->disconnectFromServer();
        if (SurDemandeServie)
            SurDemandeServie(retour);
    }

    QLockFile verrou_;
    QLocalServer serveur_;
};

QPointer<Marqueur> MarqueurCourant;

void Demander(const QString& cheminSocket)
{
    QLocalSocket socket;
    socket.connectToServer(cheminSocket);
    if (!socket.waitForConnected(AttenteReponseMs))
        return;
    socket.write(Demande.data(), Demande.size());
    if (!socket.waitForBytesWritten(AttenteReponseMs))
        return;
    // The answer only says the request was read; what is in it does not matter.
    socket.waitForReadyRead(AttenteReponseMs);
    socket.disconnectFromServer();
}

bool FenetreDeLApplication(const QWidget* fenetre)
{
    if (!fenetre->isWindow() || fenetre->isHidden())
        return false;
    const Qt::WindowType type = fenetre->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

} // namespace

QString NomMarqueur(const QString& titre)
{
    QString nom;
    for (const char octet : titre.toUtf8()) {
        const auto c = static_cast<unsigned char>(octet);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            nom += QLatin1Char(octet);
        else
            nom += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    if (nom.isEmpty())
        nom = QStringLiteral("%");
    if (nom.size() > LongueurNomMaximale) {
        // Still one name per title: the hash tells long titles apart.
        const QByteArray empreinte = QCryptographicHash::hash(titre.toUtf8(), QCryptographicHash::Sha256).toHex();
        nom = nom.left(LongueurNomMaximale - 33) + u'~' + QString::fromLatin1(empreinte.left(32));
    }
    return nom;
}

EtatMarqueur PrendreMarqueurInstance(const QString& titre)
{
    if (!QCoreApplication::instance())
        return EtatMarqueur::Indisponible;
    if (MarqueurCourant)
        return EtatMarqueur::Premier;

    // Empty when the runtime directory is missing, or is not ours and private.
    const QString repertoire = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (repertoire.isEmpty() || !QDir(repertoire).exists())
        return EtatMarqueur::Indisponible;

    const QString base = repertoire + QStringLiteral("/orvane-") + NomMarqueur(titre);
    const QString cheminSocket = base + QStringLiteral(".socket");

    auto* marqueur = new Marqueur(base + QStringLiteral(".lock"), QCoreApplication::instance());
    // Only a dead holder makes the lock stale, never its age: the first copy
    // may run for months.
    marqueur->Verrou().setStaleLockTime(0);
    if (marqueur->Verrou().tryLock(0)) {
        // Without the socket later copies cannot reach us, but they still see
        // the marker and end: being alone matters more than being found.
        marqueur->Ecouter(cheminSocket);
        MarqueurCourant = marqueur;
        return EtatMarqueur::Premier;
    }
    const QLockFile::LockError erreur = marqueur->Verrou().error();
    delete marqueur;
    if (erreur != QLockFile::LockFailedError)
        return EtatMarqueur::Indisponible;
    Demander(cheminSocket);
    return EtatMarqueur::DejaLance;
}

RetourFenetre RamenerApplication()
{
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application)
        return RetourFenetre::AucuneFenetre;

    QList<QWidget*> fenetres;
    for (QWidget* fenetre : QApplication::topLevelWidgets()) {
        if (FenetreDeLApplication(fenetre))
            fenetres << fenetre;
    }
    if (fenetres.isEmpty())
        return RetourFenetre::AucuneFenetre;

    bool restauree = false;
    for (QWidget* fenetre : fenetres) {
        if (fenetre->isMinimized()) {
            fenetre->showNormal();
            restauree = true;
        }
    }
    if (restauree)
        return RetourFenetre::Restauree;

    QWidget* cible = QApplication::activeModalWidget();
    if (!cible)
        cible = QApplication::activeWindow();
    if (!cible)
        cible = fenetres.first();
    cible->raise();
    cible->activateWindow();
    return RetourFenetre::PremierPlan;
}

} // namespace orvane::platform
