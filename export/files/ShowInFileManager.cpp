#include "export/files/ShowInFileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace mimora {

namespace {

using Cannot = std::function<void(const QString &folder)>;

void OpenFolderOf(const QString &filePath, const Cannot &cannot)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    // False when the desktop has nothing that opens a folder (no xdg-open, say).
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)) && cannot)
        cannot(folder);
}

} // namespace

void ShowInFileManager(const QString &filePath, const Cannot &cannot)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        OpenFolderOf(filePath, cannot);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // A URI proper: a Chinese file name goes percent-encoded.
    call << QStringList{QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded)} << QString();
    // Asynchronous: starting a file manager through D-Bus activation can take seconds.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [filePath, cannot](QDBusPendingCallWatcher *finished) {
                         if (finished->isError())
                             OpenFolderOf(filePath, cannot);
                         finished->deleteLater();
                     });
}

} // namespace mimora
