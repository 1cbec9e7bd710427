/*
 * Provides the program-wide services. TApp can install an unhandled-exception sink that appends a
 * time-stamped line to an error file, falling back to the user's state folder and then to the
 * warning log. It also allows one running instance per user, using a lock file and a local server
 * in the user's runtime folder. A second start fails to take the lock, sends kActivateMessage and
 * reports true. The first instance turns each message from the same user into ActivationRequested
 * or MessageReceived.
 */
#include "core/app.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <filesystem>

#include "core/folders.h"
#include "core/output_file.h"
#include "core/product.h"
#include "core/text_utils.h"
#include "core/unhandled_exception.h"

Q_LOGGING_CATEGORY(lcCore, "quorvane.core", QtWarningMsg)

namespace {
constexpr int kConnectTimeoutMs = 1000;
constexpr int kMessageLimit = 4096;

std::string ExecutablePath() {
    std::error_code ec;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    // "" when /proc/self/exe cannot be read, for example without procfs; callers then use their
    // defaults.
    return ec ? std::string() : path.string();
}

// The peer of a local socket runs as this user.
bool PeerIsSameUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    const int fd = static_cast<int>(socket.socketDescriptor());
    // SO_PEERCRED asks the kernel for the connecting process's credentials. If they cannot be
    // read, the peer is treated as another user and dropped.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return false;
    }
    return credentials.uid == getuid();
}
}  // namespace

std::string UnhandledExceptionLine(const QDateTime& when, const std::string& className,
                                   const std::string& message) {
    return when.toString("MM/dd/yy, hh:mm:ss:zzz,").toStdString() + "  Error Class: " + className +
           "," + "  Error Message: " + message;
}

std::string ExeBaseName(const std::string& defaultName) {
    const std::string name = std::filesystem::path(ExecutablePath()).filename().string();
    const auto dot = name.find('.');
    // The name is cut at its first dot, so "tool.bin.x" gives "tool". A name with no dot,
    // including the empty one when the path is unknown, gives defaultName.
    return dot == std::string::npos ? defaultName : name.substr(0, dot);
}

std::string GetVersionInfoString(int keyIndex, const std::string& fileName) {
    // Any non-blank fileName yields "": only the running program's own values are served.
    if (!Trim(fileName).empty()) {
        return {};
    }
    switch (keyIndex) {
        case 3:
            return Product().InternalName;
        case 7:
            return Product().ProductName;
        default:
            return {};
    }
}

TApp::TApp(bool freeAfterLogging, bool hookExceptions, QObject* parent)
    : QObject(parent),
      freeAfterLogging_(freeAfterLogging),
      errorFolder_(ProductDataFolder(Product().ProductName)) {
    if (hookExceptions) {
        // The sink captures this; the destructor removes it again so that it never calls into a
        // destroyed TApp.
        SetUnhandledExceptionSink([this](const std::string& className, const std::string& message) {
            LogUnhandledException(className, message);
        });
    }
    // The application name is set only when a QCoreApplication already exists.
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::setApplicationName(QString::fromStdString(GetVersionInfoString(7, "")));
    }
}

TApp::~TApp() {
    SetUnhandledExceptionSink(nullptr);
}

std::string TApp::InstanceName() const {
    return Product().ProductName + "12345";
}

QString TApp::ServerName() const {
    const std::string folder = UserRuntimeFolder(Product().ProductName);
    return folder.empty() ? QString() : QString::fromStdString(folder + "/" + InstanceName());
}

bool TApp::CheckPreviousInstance(bool /*openSecurity*/) {
    const QString serverName = ServerName();
    if (serverName.isEmpty()) {
        qCWarning(lcCore,
                  "No private runtime folder: a second instance of the program is not prevented");
        return false;
    }
    auto lock = std::make_unique<QLockFile>(serverName + ".lock");
    // tryLock(0) returns at once instead of waiting for the lock.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        SendToRunningInstance(kActivateMessage);
        // true is returned even when the message could not be delivered, because the lock alone
        // shows another instance runs.
        return true;
    }
    // The lock is kept in a member so that it stays held for as long as this TApp and its server
    // live.
    lock_ = std::move(lock);
    // Only this user may connect; a stale socket of a crashed run is replaced.
    QLocalServer::removeServer(serverName);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, &TApp::OnNewConnection);
    server_->listen(serverName);
    return false;
}

bool TApp::SendToRunningInstance(const QByteArray& message) const {
    const QString serverName = ServerName();
    if (serverName.isEmpty()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        return false;
    }
    socket.write(message);
    const bool sent = socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    return sent;
}

void TApp::OnNewConnection() {
    // One newConnection signal can cover several waiting clients, so all pending connections are
    // drained.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // The socket deletes itself on disconnect, which also happens after abort for a rejected
        // peer.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsSameUser(*socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Whatever has arrived by readyRead is taken as one message, cut to kMessageLimit
            // bytes. Only an exact "activate" raises ActivationRequested.
            const QByteArray message = socket->readAll().left(kMessageLimit);
            if (message == kActivateMessage) {
                emit ActivationRequested();
            } else {
                emit MessageReceived(message);
            }
        });
    }
}

std::string TApp::ErrorFileName() const {
    const std::string exe = ExecutablePath();
    // Example: "/usr/bin/tool" becomes "tool.err" in the chosen folder. Without an executable
    // path, InternalName is used; without any folder, no file is named.
    const std::string name = exe.empty() ? Product().InternalName : exe;
    const std::string folder =
        errorFolder_.empty() ? UserStateFolder(Product().ProductName) : errorFolder_;
    if (folder.empty() || name.empty()) {
        return "";
    }
    return folder + "/" + std::filesystem::path(name).filename().replace_extension(".err").string();
}

std::string AppendErrorLine(const std::string& errorFile, const std::string& fallbackFolder,
                            const std::string& line) {
    // Tried rather than asked: root passes every permission check, and a read-only mount
    // or a full disk fails only when written.
    if (errorFile.empty()) {
        return "";
    }
    // AppendLine answering 1 is taken as a successful write.
    if (AppendLine(errorFile, line, "") == 1) {
        return errorFile;
    }
    if (fallbackFolder.empty()) {
        return "";
    }
    const std::string fallback =
        fallbackFolder + "/" + std::filesystem::path(errorFile).filename().string();
    return AppendLine(fallback, line, "") == 1 ? fallback : "";
}

void TApp::LogUnhandledException(const std::string& className, const std::string& message) {
    const std::string line =
        UnhandledExceptionLine(QDateTime::currentDateTime(), className, message);
    // The fallback is the user's state folder; only when both files fail does the line go to the
    // warning log.
    if (AppendErrorLine(ErrorFileName(), UserStateFolder(Product().ProductName), line).empty()) {
        // The last place left where the line can still be seen.
        qCWarning(lcCore, "%s", line.c_str());
    }
}
